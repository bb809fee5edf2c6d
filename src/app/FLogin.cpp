/*
 * Implements the frameless login dialog: a combo with every user, a password field, OK and
 * Cancelar, a support button and a forgot-password link. BtnOkClick checks the password and the
 * user's expiry, rewrites a plain-text stored password when the database is not shared, then
 * accepts and emits aceito with the user code; any other close emits abandonado once from done.
 * LigarLoginPrincipal wires those two signals to showing or closing the main window. The link
 * looks up the recovery e-mail by the company CGC and opens the recovery dialog.
 */
#include "app/FLogin.h"

#include "app/UEmpresa.h"

#include "app/FMenuSNGPC.h"
#include "app/FRecuperaSenha.h"
#include "app/URecuperaSenha.h"
#include "app/UUsuarios.h"
#include "common/Dialogs.h"
#include "common/EnterMoveFocusFilter.h"
#include "common/Janelas.h"
#include "data/ServicosFabricante.h"
#include "data/UDatacliente.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace app {

namespace {
const QString kTitulo = QStringLiteral("Farmavigil");
}

Tfrm_LOGIN::Tfrm_LOGIN(data::TDatacliente& dm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), dm_(dm) {
    setObjectName(QStringLiteral("Tfrm_LOGIN"));
    setWindowTitle(kTitulo);
    setFixedSize(460, 330);

    auto* titulo = new QLabel(QStringLiteral("Farmavigil"), this);
    QFont f = titulo->font();
    f.setPointSize(22);
    f.setBold(true);
    titulo->setFont(f);
    auto* sub = new QLabel(QStringLiteral("SNGPC - Acesso ao Sistema"), this);

    usuarios_ = new QComboBox(this);
    usuarios_->setObjectName(QStringLiteral("cbxUsuario"));
    senha_ = new QLineEdit(this);
    senha_->setObjectName(QStringLiteral("edtSenha"));
    senha_->setEchoMode(QLineEdit::Password);
    senha_->setMaxLength(128);

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("btnOk"));
    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar_->setObjectName(QStringLiteral("btnCancelar"));
    suporte_ = new QPushButton(QStringLiteral("Solicitar Suporte "), this);
    suporte_->setObjectName(QStringLiteral("btnSuporte"));
    esqueceu_ = new QPushButton(QStringLiteral("Esqueceu a sua senha? (clique aqui)"), this);
    esqueceu_->setObjectName(QStringLiteral("lblEsqueceuSenha"));
    esqueceu_->setFlat(true);
    esqueceu_->setCursor(Qt::PointingHandCursor);
    esqueceu_->setStyleSheet(
        QStringLiteral("QPushButton { color: palette(link); text-decoration: underline; border: none; }"));
    // Auto-default lets Enter press whichever of these buttons has focus.
    for (QPushButton* b : {ok_, cancelar_, suporte_, esqueceu_}) b->setAutoDefault(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Usuário"), usuarios_);
    form->addRow(QStringLiteral("Senha"), senha_);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(suporte_);
    botoes->addStretch();
    botoes->addWidget(ok_);
    botoes->addWidget(cancelar_);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(32, 24, 32, 20);
    lay->addWidget(titulo);
    lay->addWidget(sub);
    lay->addSpacing(16);
    lay->addLayout(form);
    lay->addWidget(esqueceu_, 0, Qt::AlignRight);
    lay->addStretch();
    lay->addLayout(botoes);
    setTabOrder(usuarios_, senha_);
    setTabOrder(senha_, ok_);
    setTabOrder(ok_, cancelar_);

    connect(ok_, &QPushButton::clicked, this, &Tfrm_LOGIN::BtnOkClick);
    connect(cancelar_, &QPushButton::clicked, this, &Tfrm_LOGIN::BtnCancelarClick);
    connect(suporte_, &QPushButton::clicked, this, &Tfrm_LOGIN::BtnSuporteClick);
    connect(esqueceu_, &QPushButton::clicked, this, &Tfrm_LOGIN::LblEsqueceuSenhaClick);
    installEnterMoveFocus(this);

    // Every user, first row preselected.
    ListarTodosUsuarios(dm_);
    // Item text is column 1 of each row and item data column 0, read back by currentData() as the
    // user code.
    for (const QVariantList& r : PesquisarUsuarios(dm_, QString()))
        usuarios_->addItem(r.value(1).toString(), r.value(0));
    // With no users the combo has index -1, which BtnOkClick treats as no selection.
    usuarios_->setCurrentIndex(usuarios_->count() > 0 ? 0 : -1);
    senha_->setFocus();
}

void Tfrm_LOGIN::BtnOkClick() {
    Dialogs& dlg = Dialogs::instance();
    // An empty combo and a blank name both count as no selection.
    if (usuarios_->currentIndex() < 0 || usuarios_->currentText().trimmed().isEmpty()) {
        dlg.information(this, kTitulo, QStringLiteral("Nenhum usuário foi selecionado!!!"));
        return;
    }
    const int codigo = usuarios_->currentData().toInt();
    const auto usuario = LerUsuario(dm_, codigo);
    const QString digitada = senha_->text();
    // An unknown code and a wrong password get the same message, and the field is cleared for
    // retyping.
    if (!usuario || !SenhaConfere(usuario->senha, digitada)) {
        dlg.information(this, kTitulo, QStringLiteral("Senha Incorreta !!!"));
        senha_->clear();
        senha_->setFocus();
        return;
    }
    // Expiry is checked only after the password matches.
    if (UsuarioExpirado(usuario->expiracao, QDateTime::currentDateTime())) {
        dlg.warning(this, kTitulo, QStringLiteral("Tempo Limite do Usuário expirado !!!"));
        senha_->clear();
        senha_->setFocus();
        return;
    }
    // Disabling OK stops a second click from running the login again while it finishes.
    ok_->setEnabled(false);
    // A password still kept as text in a database of the program's own becomes its hash.
    const QString armazenada = usuario->senha.toString();
    // The typed password is written only when the stored text is non-empty, not already a hash,
    // and BancoCompartilhado is false; since it matched, it is the same password.
    if (!armazenada.isEmpty() && !EhHashSenha(armazenada) && !BancoCompartilhado(dm_))
        GravarSenha(dm_, codigo, digitada);
    // The users are listed again after the possible password write.
    ListarTodosUsuarios(dm_);
    codigo_ = codigo;
    // Senhacorreta must be set before accept(), because accept calls done, which emits abandonado
    // unless it is true.
    Senhacorreta = true;
    accept();
    // aceito is emitted after the dialog has closed.
    emit aceito(codigo_);
}

void Tfrm_LOGIN::BtnCancelarClick() {
    reject();
}

void Tfrm_LOGIN::done(int r) {
    QDialog::done(r);
    // avisado_ keeps abandonado from being emitted twice if done runs again.
    if (!Senhacorreta && !avisado_) {
        avisado_ = true;
        emit abandonado();
    }
}

void Tfrm_LOGIN::BtnSuporteClick() {
    // The support page comes from the configured services; a blank address opens nothing.
    const QString pagina =
        data::Configuracao(dm_.configuracao().pasta()).servico(data::servicos::PaginaSuporte).trimmed();
    if (!pagina.isEmpty()) QDesktopServices::openUrl(QUrl(pagina));
}

void Tfrm_LOGIN::LblEsqueceuSenhaClick() {
    Dialogs& dlg = Dialogs::instance();
    if (usuarios_->currentIndex() < 0) {
        dlg.information(this, kTitulo, QStringLiteral("Nenhum usuário foi selecionado!!!"));
        return;
    }
    const QString cgc = LerEmpresa(dm_).cgc;
    QString email;
    // The wait cursor is restored on both the error and the success path before any message
    // appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        email = BuscarEmailRecuperacao(data::Configuracao(dm_.configuracao().pasta()), cgc);
    } catch (const fb::Error& e) {
        QApplication::restoreOverrideCursor();
        dlg.error(this, kTitulo, QStringLiteral("Falha ao consultar o e-mail de recuperação da senha: ") + e.message());
        return;
    }
    QApplication::restoreOverrideCursor();
    if (email.isEmpty()) {
        dlg.information(
            this, kTitulo,
            QStringLiteral("Não foi encontrado nenhum email para a recuperação de senha vinculado ao CNPJ ") + cgc +
                QStringLiteral("!!!"));
        return;
    }
    {
        // The recovery dialog gets the selected user's code and name; the block ends it before
        // focus comes back here.
        Tfrm_RECUPERA_SENHA_LOGIN janela(dm_, email, usuarios_->currentData().toInt(), usuarios_->currentText(), this);
        janela.exec();
    }
    // The typed password must go to the login again.
    raise();
    activateWindow();
    senha_->setFocus();
}

void Tfrm_LOGIN::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PintarFundo(p, rect(), temaEscuro());
}

// The lambdas capture principal by reference but use it as their context object, so they are
// disconnected if principal is destroyed first.
void LigarLoginPrincipal(Tfrm_LOGIN& login, TF_MenuSNGPC& principal) {
    QObject::connect(&login, &Tfrm_LOGIN::aceito, &principal, [&principal](int codigo) {
        // The user code is set before the main window is shown.
        principal.CodigoUsuario = codigo;
        principal.show();
    });
    QObject::connect(&login, &Tfrm_LOGIN::abandonado, &principal, [&principal] { principal.close(); });
}

}  // namespace app
