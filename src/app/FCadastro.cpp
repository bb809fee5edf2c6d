#include "app/FCadastro.h"

#include "app/FSenhaSuporte.h"
#include "common/Janelas.h"
#include "common/Cnpj.h"
#include "common/Dialogs.h"
#include "common/Mascaras.h"
#include "common/Texto.h"
#include "data/UDatacliente.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

namespace {

const QString kTitulo = QStringLiteral("Dados da Empresa");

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
        connect(e, &QLineEdit::textEdited, this, [this] {
            editando_ = true;
            atualizarBotoes();
        });
    }
    campos_.value(QStringLiteral("SENHAANVISA"))->setEchoMode(QLineEdit::Password);
    campos_.value(QStringLiteral("NUMERORECEITABRANCA"))->setValidator(new QIntValidator(0, 999999999, this));
    connect(campos_.value(QStringLiteral("ESTADO")), &QLineEdit::textEdited, this, [this](const QString& t) {
        QLineEdit* e = campos_.value(QStringLiteral("ESTADO"));
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
    });

    auto* nota = new QLabel(QStringLiteral("* Campos com preenchimento obrigatório"), this);
    gravar_ = new QPushButton(QStringLiteral("Gravar"), this);
    gravar_->setObjectName(QStringLiteral("btnGravar"));
    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar_->setObjectName(QStringLiteral("btnCancelar"));
    auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
    fechar->setObjectName(QStringLiteral("btnFechar"));
    for (QPushButton* b : {gravar_, cancelar_, fechar}) b->setAutoDefault(false);
    connect(gravar_, &QPushButton::clicked, this, [this] { BtnGravarClick(); });
    connect(cancelar_, &QPushButton::clicked, this, &TCadastro::BtnCancelarClick);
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
    data::Consulta& padrao = dm_.cursor(QStringLiteral("TBPadrao"));
    padrao.abrir();
    codigo_ = padrao.valor(QStringLiteral("CODIGO"));
    for (auto it = campos_.begin(); it != campos_.end(); ++it) {
        const QVariant v = padrao.valor(it.key());
        it.value()->setText(v.isNull() ? QString() : v.toString());
    }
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

bool TCadastro::BtnGravarClick() {
    Dialogs& dlg = Dialogs::instance();
    auto texto = [this](const char* coluna) { return campos_.value(QLatin1String(coluna))->text(); };
    auto recusar = [&](const char* coluna, const QString& mensagem) {
        dlg.warning(this, kTitulo, mensagem);
        campos_.value(QLatin1String(coluna))->setFocus();
        return false;
    };
    const struct {
        const char* coluna;
        const char* mensagem;
    } obrigatorios[] = {
        {"RAZAOSOCIAL", "É obrigatório o preenchimento do Nome da Razão Social da Empresa!!!"},
        {"NOME", "É obrigatório o preenchimento do Nome Fantasia da Empresa!!!"},
        {"CGC", "É obrigatório o preenchimento do CNPJ da empresa!!!"},
        {"EMAILEMPRESA", "É obrigatório o preenchimento do E-mail!!!"},
        {"CPFRESPONSAVELANVISA", "É obrigatório o preenchimento do C.P.F. do Responsável Técnico!!!"},
        {"SENHAANVISA", "É obrigatório o preenchimento da senha da ANVISA!!!"},
    };
    for (const auto& o : obrigatorios)
        if (texto(o.coluna).trimmed().isEmpty()) return recusar(o.coluna, QString::fromUtf8(o.mensagem));
    QString cnpj = texto("CGC");
    cnpj.remove(QLatin1Char('.')).remove(QLatin1Char('/')).remove(QLatin1Char('-'));
    const QString erroCnpj = ValidaCnpj(cnpj.trimmed());
    if (!erroCnpj.isEmpty()) return recusar("CGC", erroCnpj);
    const QString erroCpf = ValidaCpf(texto("CPFRESPONSAVELANVISA").trimmed());
    if (!erroCpf.isEmpty()) return recusar("CPFRESPONSAVELANVISA", erroCpf);

    QVariantMap p;
    QStringList atribuicoes, colunas, marcas;
    for (auto it = campos_.begin(); it != campos_.end(); ++it) {
        QVariant v = it.value()->text();
        if (it.key() == QLatin1String("CGC")) v = FormataCnpj(ExtraiNumero(cnpj));
        if (it.key() == QLatin1String("CPFRESPONSAVELANVISA")) v = ExtraiNumero(it.value()->text());
        if (it.key() == QLatin1String("NUMERORECEITABRANCA"))
            v = it.value()->text().trimmed().isEmpty() ? QVariant() : QVariant(it.value()->text().toInt());
        p.insert(it.key(), v);
        atribuicoes << it.key() + QStringLiteral(" = :") + it.key();
        colunas << it.key();
        marcas << QLatin1Char(':') + it.key();
    }
    try {
        if (codigo_.isNull()) {
            p.insert(QStringLiteral("CODIGO"), dm_.ChaveNovoRegistro(QStringLiteral("TBPadrao")));
            dm_.Executar(QStringLiteral("INSERT INTO PADRAO (CODIGO, %1) VALUES (:CODIGO, %2)")
                             .arg(colunas.join(", "), marcas.join(", ")),
                         p);
        } else {
            p.insert(QStringLiteral("CODIGO"), codigo_);
            dm_.Executar(QStringLiteral("UPDATE PADRAO SET %1 WHERE CODIGO = :CODIGO").arg(atribuicoes.join(", ")), p);
        }
    } catch (const fb::Error& e) {
        dlg.error(this, kTitulo, e.message());
        return false;
    }
    carregar();
    return true;
}

void TCadastro::BtnCancelarClick() {
    carregar();
}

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
