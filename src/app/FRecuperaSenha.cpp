/*
 * Shows a four-digit confirmation code that the user must type back, then sends a new numeric
 * password by e-mail and stores it for the user given to the constructor. Each showing draws a
 * fresh code through the replaceable sorteio function. BtnEnviarSenhaClick, run by the button or
 * by Enter in the code field, checks in order: internet connection, empty entry, wrong code. It
 * then sends the mail, records the password and accepts the dialog. Every failure shows a message
 * and leaves the dialog open.
 */
#include "app/FRecuperaSenha.h"

#include "app/FErro.h"
#include "app/URecuperaSenha.h"
#include "app/UUsuarios.h"
#include "common/Dialogs.h"
#include "data/ServicosFabricante.h"
#include "data/UDatacliente.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace app {

// The default draw uses the global generator; bounded(limite) gives 0 to limite - 1, the range
// sorteio promises.
std::function<int(int)> Tfrm_RECUPERA_SENHA_LOGIN::sorteio = [](int limite) {
    return static_cast<int>(QRandomGenerator::global()->bounded(limite));
};

Tfrm_RECUPERA_SENHA_LOGIN::Tfrm_RECUPERA_SENHA_LOGIN(data::TDatacliente& dm, const QString& email, int codigoUsuario,
                                                     const QString& nomeUsuario, QWidget* parent)
    : QDialog(parent), EmailRecuperacao(email), dm_(dm), usuario_(codigoUsuario), nome_(nomeUsuario) {
    setObjectName(QStringLiteral("Tfrm_RECUPERA_SENHA_LOGIN"));
    setWindowTitle(QStringLiteral("Recuperação de Senha"));
    auto* destino = new QLabel(QStringLiteral("Envio da Nova Senha: ") + email, this);
    destino->setObjectName(QStringLiteral("lblEmail"));
    auto* explica = new QLabel(QStringLiteral("Digite o código de confirmação abaixo:"), this);
    lblCodigo_ = new QLabel(this);
    lblCodigo_->setObjectName(QStringLiteral("lblCodigo"));
    QFont f = lblCodigo_->font();
    f.setPointSize(20);
    f.setBold(true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    lblCodigo_->setFont(f);
    lblCodigo_->setAlignment(Qt::AlignCenter);
    edtCodigo_ = new QLineEdit(this);
    edtCodigo_->setObjectName(QStringLiteral("edtCodigo"));
    edtCodigo_->setMaxLength(4);
    edtCodigo_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), edtCodigo_));
    enviar_ = new QPushButton(QStringLiteral("Enviar Senha"), this);
    enviar_->setObjectName(QStringLiteral("btnEnviarSenha"));
    enviar_->setAutoDefault(false);
    auto* linha = new QHBoxLayout;
    linha->addWidget(edtCodigo_);
    linha->addWidget(enviar_);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(destino);
    lay->addWidget(explica);
    lay->addWidget(lblCodigo_);
    lay->addLayout(linha);
    setMinimumWidth(420);
    // Enter in the code field presses "Enviar Senha"; Esc closes the window.
    connect(edtCodigo_, &QLineEdit::returnPressed, this, &Tfrm_RECUPERA_SENHA_LOGIN::BtnEnviarSenhaClick);
    connect(enviar_, &QPushButton::clicked, this, &Tfrm_RECUPERA_SENHA_LOGIN::BtnEnviarSenhaClick);
}

void Tfrm_RECUPERA_SENHA_LOGIN::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // sorteio(8886) gives 0 to 8885, so the code runs from 1112 to 9997. It always has four digits
    // and fits the four-digit entry. A new code is drawn on every showing, so a code from an
    // earlier showing no longer matches.
    codigo_ = 1112 + sorteio(8886);
    lblCodigo_->setText(QString::number(codigo_));
    edtCodigo_->clear();
    edtCodigo_->setFocus();
}

void Tfrm_RECUPERA_SENHA_LOGIN::BtnEnviarSenhaClick() {
    const data::Configuracao cfg(dm_.configuracao().pasta());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The connection is tested before the typed code is looked at. The wait cursor is restored
    // before any message, so error boxes never show it.
    const bool conectado = InternetDisponivel(cfg.servico(data::servicos::TesteConexao));
    QApplication::restoreOverrideCursor();
    if (!conectado) {
        Tfrm_ERRO::Mostrar(
            this, QStringLiteral("PARA RECUPERAR A SENHA\rÉ NECESSÁRIO TER UMA  \rUMA CONEXÃO DE INTERNET ATIVA"));
        return;
    }
    const QString digitado = edtCodigo_->text().trimmed();
    if (digitado.isEmpty()) {
        Tfrm_ERRO::Mostrar(
            this, QStringLiteral("O CÓDIGO DE RECUPERAÇÃO\rNÃO PODE SER EM BRANCO \rPOR FAVOR VERIFIQUE NOVAMENTE"));
        return;
    }
    // The comparison is on text: with code 4521, only "4521" passes. The validator already limits
    // the entry to digits.
    if (digitado != QString::number(codigo_)) {
        Tfrm_ERRO::Mostrar(this, QStringLiteral("CÓDIGO DE RECUPERAÇÃO INCORRETO \rPOR FAVOR VERIFIQUE NOVAMENTE"));
        return;
    }
    // sorteio(100000) gives 0 to 99999, written without padding. A draw of 42 becomes the password
    // "42", so the new password has one to five digits.
    const QString nova = QString::number(sorteio(100000));
    // The new password is stored only once the mail server accepted the message, so a failed
    // sending leaves the old password in place.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        EnviarEmail(contaSmtp(cfg), EmailNovaSenha(EmailRecuperacao, nome_, nova));
        GravarSenha(dm_, usuario_, nova);
    } catch (const fb::Error& e) {
        // Each handler restores the cursor before its message box and returns without accepting,
        // so the dialog stays open for another try.
        QApplication::restoreOverrideCursor();
        Dialogs::instance().error(this, windowTitle(), e.message());
        return;
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        Dialogs::instance().error(this, windowTitle(), QString::fromUtf8(e.what()));
        return;
    }
    QApplication::restoreOverrideCursor();
    Tfrm_ERRO::Mostrar(this, QStringLiteral("EMAIL DE RECUPERAÇÃO DA SENHA DO FUNCIONÁRIO ENVIADO PARA:  ") +
                                 EmailRecuperacao + QStringLiteral("   - POR FAVOR CONFIRA A SUA CAIXA DE ENTRADA!"));
    // Reached only after both the sending and the recording returned without throwing.
    accept();
}

}  // namespace app
