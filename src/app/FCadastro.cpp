/*
 * Edits the single company record: one line edit per column in kCampos, held in campos_ by column
 * name. The fields are filled from and gathered into an Empresa through the member pointers of
 * camposEmpresa(). Only user edits set editando_, which enables Gravar and Cancelar. Loading from
 * the database clears it, and closing the window reloads, dropping unsaved edits. F10 shows the
 * ANVISA password only after the support password is given, and hides it again without asking.
 */
#include "app/FCadastro.h"

#include "app/FSenhaSuporte.h"
#include "app/URegrasEmpresa.h"
#include "common/Dialogs.h"
#include "common/Janelas.h"
#include "common/Mascaras.h"
#include "data/UDatacliente.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace app {

namespace {

const QString kTitulo = QStringLiteral("Dados da Empresa");

// A form row: the table column (also the key in campos_ and the suffix of the field's object
// name), its label and its maximum length. The rows appear in the order of kCampos, and an
// asterisk marks a required field.
struct Campo {
    const char* coluna;
    const char* legenda;
    int tamanho;
};

const Campo kCampos[] = {
    {"RAZAOSOCIAL", "Razão Social da Empresa *", 50},
    {"NOME", "Nome Fantasia *", 50},
    {"ENDERECO", "Endereço ", 50},
    {"BAIRRO", "Bairro ", 30},
    {"CIDADE", "Cidade ", 30},
    {"ESTADO", "Estado ", 2},
    {"CEP", "CEP ", 9},
    {"CGC", "CNPJ *", 18},
    {"TELEFONE", "Telefone", 15},
    {"EMAILEMPRESA", "E-Mail do Responsável Técnico na ANVISA *", 100},
    {"CPFRESPONSAVELANVISA", "C.P.F. do Responsável Técnico *", 14},
    {"SENHAANVISA", "Senha do Resp.Téc. ANVISA *", 50},
    {"NUMERORECEITABRANCA", "Número Sequencial da Receita Branca", 9},
};

}  // namespace

TCadastro::TCadastro(data::TDatacliente& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("TCadastro"));
    auto* grupo = new QGroupBox(QStringLiteral("Preencha corretamente os dados"), this);
    auto* form = new QFormLayout(grupo);
    for (const Campo& c : kCampos) {
        auto* e = new QLineEdit(grupo);
        const QString coluna = QLatin1String(c.coluna);
        e->setObjectName(QStringLiteral("edt") + coluna);
        e->setMaxLength(c.tamanho);
        form->addRow(QString::fromUtf8(c.legenda), e);
        campos_.insert(coluna, e);
        // textEdited fires on typing but not on setText, so loading values never enables the
        // buttons.
        connect(e, &QLineEdit::textEdited, this, [this] {
            editando_ = true;
            atualizarBotoes();
        });
    }
    // These lookups use columns listed in kCampos, so each finds its field.
    campos_.value(QStringLiteral("SENHAANVISA"))->setEchoMode(QLineEdit::Password);
    // The CEP mask shows its blanks as underscores.
    campos_.value(QStringLiteral("CEP"))->setInputMask(QLatin1String(MascaraCep) + QStringLiteral(";_"));
    QLineEdit* telefone = campos_.value(QStringLiteral("TELEFONE"));
    // Typing is limited to digits, parentheses, hyphens and spaces; FormataTelefone punctuates the
    // number when editing finishes.
    telefone->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9()\\- ]*")), telefone));
    connect(telefone, &QLineEdit::editingFinished, this,
            [telefone] { telefone->setText(FormataTelefone(telefone->text())); });
    // The upper bound 999999999 matches the field's nine characters.
    campos_.value(QStringLiteral("NUMERORECEITABRANCA"))->setValidator(new QIntValidator(0, 999999999, this));
    // The state is upper-cased as typed and the cursor is put back. setText does not emit
    // textEdited, so this does not re-enter itself.
    connect(campos_.value(QStringLiteral("ESTADO")), &QLineEdit::textEdited, this, [this](const QString& t) {
        QLineEdit* e = campos_.value(QStringLiteral("ESTADO"));
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
    });

    auto* nota = new QLabel(QStringLiteral("* Campos com preenchimento obrigatório"), this);
    gravar_ = new QPushButton(QStringLiteral("&Gravar"), this);
    gravar_->setObjectName(QStringLiteral("btnGravar"));
    cancelar_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar_->setObjectName(QStringLiteral("btnCancelar"));
    auto* fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    fechar->setObjectName(QStringLiteral("btnFechar"));
    // With no auto-default button, Enter in a field does not trigger Gravar.
    for (QPushButton* b : {gravar_, cancelar_, fechar}) b->setAutoDefault(false);
    connect(gravar_, &QPushButton::clicked, this, [this] { BtnGravarClick(); });
    connect(cancelar_, &QPushButton::clicked, this, &TCadastro::BtnCancelarClick);
    // Fechar goes through done(), which discards unsaved edits.
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(nota);
    botoes->addStretch();
    botoes->addWidget(gravar_);
    botoes->addWidget(cancelar_);
    botoes->addWidget(fechar);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(grupo);
    lay->addLayout(botoes);
    setMinimumWidth(640);

    PrepararJanela(this, kTitulo);
    carregar();
}

void TCadastro::carregar() {
    const Empresa e = LerEmpresa(dm_);
    codigo_ = e.codigo;
    // Every column named by camposEmpresa() must have a field in kCampos, since value() returns
    // null for any other.
    for (const CampoEmpresa& c : camposEmpresa()) campos_.value(QLatin1String(c.coluna))->setText(e.*c.membro);
    // Numbers stored bare by earlier versions are shown with their punctuation.
    campos_.value(QStringLiteral("TELEFONE"))->setText(FormataTelefone(e.telefone));
    editando_ = false;
    atualizarBotoes();
}

void TCadastro::atualizarBotoes() {
    gravar_->setEnabled(editando_);
    cancelar_->setEnabled(editando_);
}

bool TCadastro::senhaVisivel() const {
    return campos_.value(QStringLiteral("SENHAANVISA"))->echoMode() == QLineEdit::Normal;
}

// codigo_ comes from the last load, so the write goes to the record that was read.
Empresa TCadastro::empresaDosCampos() const {
    Empresa e;
    e.codigo = codigo_;
    for (const CampoEmpresa& c : camposEmpresa()) e.*c.membro = campos_.value(QLatin1String(c.coluna))->text();
    return e;
}

bool TCadastro::BtnGravarClick() {
    Dialogs& dlg = Dialogs::instance();
    const Empresa e = empresaDosCampos();
    // r->campo names the column at fault; an unknown name gives null and no field takes focus.
    if (const auto r = ValidarEmpresa(e)) {
        dlg.warning(this, kTitulo, r->mensagem);
        if (QLineEdit* campo = campos_.value(r->campo)) campo->setFocus();
        return false;
    }
    try {
        GravarEmpresa(dm_, e);
    } catch (const fb::Error& erro) {
        dlg.error(this, kTitulo, QStringLiteral("Falha ao gravar os dados da empresa: ") + erro.message());
        return false;
    }
    // Reloading after the save shows the stored values and disables the buttons again.
    carregar();
    return true;
}

void TCadastro::BtnCancelarClick() {
    carregar();
}

// Hiding the password needs nothing; showing it requires PedirSenhaSuporte to succeed.
void TCadastro::AlternarSenha() {
    QLineEdit* senha = campos_.value(QStringLiteral("SENHAANVISA"));
    if (senha->echoMode() == QLineEdit::Normal) {
        senha->setEchoMode(QLineEdit::Password);
        return;
    }
    if (PedirSenhaSuporte(this, data::Configuracao(dm_.configuracao().pasta()), QStringLiteral("Senha Trevalis System"),
                          QStringLiteral("Digite a senha TREVALIS SYSTEM")))
        senha->setEchoMode(QLineEdit::Normal);
}

void TCadastro::keyPressEvent(QKeyEvent* e) {
    // Only plain F10 toggles the password; every other key keeps the dialog's own handling.
    if (e->key() == Qt::Key_F10 && e->modifiers() == Qt::NoModifier) {
        AlternarSenha();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TCadastro::done(int r) {
    // Closing cancels any edit in progress without asking.
    if (editando_) carregar();
    QDialog::done(r);
}

}  // namespace app
