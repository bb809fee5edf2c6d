/*
 * Shows a modal prompt for the support password and checks the typed text against the one stored
 * in the configuration. TSenhaSuporte lays out a label, a masked field and the Ok and Cancelar
 * buttons. PedirSenhaSuporte runs it with exec, reads the field back through texto() and compares
 * it with the configured value.
 */
#include "app/FSenhaSuporte.h"

#include "common/Dialogs.h"
#include "data/Configuracao.h"
#include "data/ServicosFabricante.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

TSenhaSuporte::TSenhaSuporte(const QString& titulo, const QString& prompt, const QString& inicial, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("TSenhaSuporte"));
    setWindowTitle(titulo);
    auto* rotulo = new QLabel(prompt, this);
    senha_ = new QLineEdit(inicial, this);
    senha_->setObjectName(QStringLiteral("edtSenha"));
    senha_->setEchoMode(QLineEdit::Password);
    senha_->setMaxLength(255);
    // The initial text is selected, so the first key typed replaces it rather than adding to it.
    senha_->selectAll();
    ok_ = new QPushButton(QStringLiteral("Ok"), this);
    ok_->setObjectName(QStringLiteral("btnOk"));
    // Ok is the default button, so Enter in the field accepts the dialog; Cancelar has
    // auto-default turned off so it never takes Enter when it has focus.
    ok_->setDefault(true);
    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar_->setObjectName(QStringLiteral("btnCancelar"));
    cancelar_->setAutoDefault(false);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(ok_);
    botoes->addWidget(cancelar_);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(rotulo);
    lay->addWidget(senha_);
    lay->addLayout(botoes);
    setMinimumWidth(320);
    senha_->setFocus();
}

QString TSenhaSuporte::texto() const {
    return senha_->text();
}

bool PedirSenhaSuporte(QWidget* parent, const data::Configuracao& cfg, const QString& titulo, const QString& prompt,
                       const QString& inicial) {
    TSenhaSuporte janela(titulo, prompt, inicial, parent);
    if (janela.exec() != QDialog::Accepted) return false;
    // Both sides are lowered before comparing, so a configured "AbC" accepts "abc" or "ABC".
    const QString esperada = cfg.servico(data::servicos::SenhaSuporte).toLower();
    // An empty configured password never matches: with nothing configured, even an empty entry
    // gets the warning and false.
    if (esperada.isEmpty() || janela.texto().toLower() != esperada) {
        Dialogs::instance().warning(parent, titulo, QStringLiteral("Senha Incorreta!!!"));
        return false;
    }
    return true;
}

}  // namespace app
