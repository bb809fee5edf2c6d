/*
 * Builds the first-administrator dialog and saves its entries. Gravar runs BtnGravarClick, which
 * checks name, password and confirmation with ValidarPrimeiroAdministrador, creates the user with
 * CriarAdministrador and then accepts the dialog. The new user's code is kept in codigo_ and read
 * through codigoCriado(); it stays 0 when the dialog is cancelled or saving fails. A validation
 * failure or a database error leaves the dialog open so the entries can be corrected.
 */
#include "app/FPrimeiroAcesso.h"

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
const QString kTitulo = QStringLiteral("Primeiro Acesso - Cadastro do Administrador");
}

TPrimeiroAcesso::TPrimeiroAcesso(data::TDatacliente& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("TPrimeiroAcesso"));
    auto* texto = new QLabel(QStringLiteral("Este é o primeiro acesso ao sistema: ainda não existe nenhum usuário. "
                                            "Cadastre o usuário administrador, que terá todas as permissões."),
                             this);
    texto->setWordWrap(true);
    nome_ = new QLineEdit(this);
    nome_->setObjectName(QStringLiteral("edtNome"));
    nome_->setMaxLength(40);
    senha_ = new QLineEdit(this);
    senha_->setObjectName(QStringLiteral("edtSenha"));
    confirmacao_ = new QLineEdit(this);
    confirmacao_->setObjectName(QStringLiteral("edtConfirmacao"));
    // Both password entries hide what is typed and accept at most 60 characters, against 40 for
    // the name.
    for (QLineEdit* e : {senha_, confirmacao_}) {
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(60);
    }
    gravar_ = new QPushButton(QStringLiteral("Gravar"), this);
    gravar_->setObjectName(QStringLiteral("btnGravar"));
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("btnCancelar"));
    connect(gravar_, &QPushButton::clicked, this, [this] { BtnGravarClick(); });
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Nome"), nome_);
    form->addRow(QStringLiteral("Senha"), senha_);
    form->addRow(QStringLiteral("Confirmação"), confirmacao_);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(gravar_);
    botoes->addWidget(cancelar);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(texto);
    lay->addLayout(form);
    lay->addLayout(botoes);
    setMinimumWidth(420);
    PrepararJanela(this, kTitulo);
    nome_->setFocus();
}

bool TPrimeiroAcesso::BtnGravarClick() {
    Dialogs& dlg = Dialogs::instance();
    // The check yields a value only on failure; its campo says which entry gets the focus: "NOME"
    // goes to the name, anything else to the password.
    if (const auto r = ValidarPrimeiroAdministrador(nome_->text(), senha_->text(), confirmacao_->text())) {
        dlg.warning(this, kTitulo, r->mensagem);
        if (r->campo == QLatin1String("NOME")) {
            nome_->setFocus();
        } else {
            // A mismatch clears both entries; an empty password has nothing to clear.
            if (!senha_->text().isEmpty()) {
                senha_->clear();
                confirmacao_->clear();
            }
            senha_->setFocus();
        }
        return false;
    }
    try {
        // Only the name is trimmed; the password is passed exactly as typed, so leading or
        // trailing spaces are part of it.
        codigo_ = CriarAdministrador(dm_, nome_->text().trimmed(), senha_->text());
    } catch (const fb::Error& e) {
        // codigo_ is assigned only when CriarAdministrador returns, so after this error it keeps
        // its earlier value and the dialog stays open.
        dlg.error(this, kTitulo, QStringLiteral("Falha ao gravar o usuário: ") + e.message());
        return false;
    }
    accept();
    return true;
}

}  // namespace app
