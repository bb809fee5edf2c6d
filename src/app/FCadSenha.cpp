/*
 * Two password dialogs. TCadSenha takes a first password typed twice and only hands it back
 * through senha() after ValidarConfirmacaoSenha passes. TAlteraSenha re-reads the stored user on
 * each click, validates the current, new and confirmation fields together, and writes the new
 * password to the database. Any rejected attempt clears every field and refocuses the first one.
 */
#include "app/FCadSenha.h"

#include "app/URegrasUsuarios.h"
#include "app/UUsuarios.h"
#include "common/Dialogs.h"
#include "common/Janelas.h"
#include "data/UDatacliente.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

namespace {

// Every password field is masked and limited to 60 characters.
QLineEdit* novoCampoSenha(QWidget* pai, const char* nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(60);
    return e;
}

}  // namespace

TCadSenha::TCadSenha(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TCadSenha"));
    auto* texto = new QLabel(QStringLiteral("A senha para este funcionário ainda não foi cadastrada. Digite uma senha "
                                            "e repita no campo de confirmação."),
                             this);
    texto->setWordWrap(true);
    edtSenha_ = novoCampoSenha(this, "edtSenha");
    edtConfirmacao_ = novoCampoSenha(this, "edtConfirmacao");
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("btnOk"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Senha"), edtSenha_);
    form->addRow(QStringLiteral("Confirmação"), edtConfirmacao_);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(texto);
    lay->addLayout(form);
    lay->addWidget(ok_, 0, Qt::AlignRight);
    setMinimumWidth(380);
    connect(ok_, &QPushButton::clicked, this, &TCadSenha::BtnOkClick);
    PrepararJanela(this, QStringLiteral("Cadastro de Senha"));
}

void TCadSenha::BtnOkClick() {
    // A returned value means the pair was refused; its mensagem is shown and both fields start
    // over.
    if (const auto r = ValidarConfirmacaoSenha(edtSenha_->text(), edtConfirmacao_->text())) {
        Dialogs::instance().warning(this, windowTitle(), r->mensagem);
        edtSenha_->clear();
        edtConfirmacao_->clear();
        edtSenha_->setFocus();
        return;
    }
    // senha_ is set only here, so a dialog closed any other way leaves senha() empty.
    senha_ = edtSenha_->text();
    accept();
}

TAlteraSenha::TAlteraSenha(data::TDatacliente& dm, int codigoUsuario, QWidget* parent)
    : QDialog(parent), dm_(dm), usuario_(codigoUsuario) {
    setObjectName(QStringLiteral("TAlteraSenha"));
    atual_ = novoCampoSenha(this, "edtSenhaAtual");
    nova_ = novoCampoSenha(this, "edtNovaSenha");
    confirmacao_ = novoCampoSenha(this, "edtConfirmacao");
    alterar_ = new QPushButton(QStringLiteral("Alterar Senha"), this);
    alterar_->setObjectName(QStringLiteral("btnAlterarSenha"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Senha atual"), atual_);
    form->addRow(QStringLiteral("Nova senha"), nova_);
    form->addRow(QStringLiteral("Confirmação"), confirmacao_);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(alterar_, 0, Qt::AlignRight);
    setMinimumWidth(340);
    connect(alterar_, &QPushButton::clicked, this, &TAlteraSenha::BtnAlterarSenhaClick);
    PrepararJanela(this, QStringLiteral("Alteração de Senha"));
}

void TAlteraSenha::BtnAlterarSenhaClick() {
    // The user is read again on each click so the check of the current password uses what is
    // stored now.
    const auto usuario = LerUsuario(dm_, usuario_);
    if (const auto r = ValidarAlteracaoSenha(usuario, atual_->text(), nova_->text(), confirmacao_->text())) {
        Dialogs::instance().warning(this, windowTitle(), r->mensagem);
        atual_->clear();
        nova_->clear();
        confirmacao_->clear();
        atual_->setFocus();
        return;
    }
    // A failed write keeps the dialog open with the typed values, so the user can try again.
    try {
        GravarSenha(dm_, usuario_, nova_->text());
    } catch (const fb::Error& e) {
        Dialogs::instance().error(this, windowTitle(), QStringLiteral("Falha ao gravar a senha: ") + e.message());
        return;
    }
    Dialogs::instance().information(this, windowTitle(), QStringLiteral("Senha alterada com sucesso !!!"));
    accept();
}

}  // namespace app
