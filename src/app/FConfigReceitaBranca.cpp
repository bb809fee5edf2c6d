/*
 * Edits one value of the company row, the sequential white-prescription number, with Gravar and
 * Cancelar enabled only while the field has unsaved edits. carregar reads the row through
 * LerEmpresa, keeps its codigo for the later write and resets the editing state; both saving and
 * cancelling end in carregar. Closing with pending edits asks for confirmation in done.
 */
#include "app/FConfigReceitaBranca.h"

#include "app/UEmpresa.h"

#include "common/Dialogs.h"
#include "common/Janelas.h"
#include "data/UDatacliente.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

namespace {
const QString kTitulo = QStringLiteral("Configuração da Receita Branca");
}

TFrmConfigReceitaBranca::TFrmConfigReceitaBranca(data::TDatacliente& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("TFrmConfigReceitaBranca"));
    numero_ = new QLineEdit(this);
    numero_->setObjectName(QStringLiteral("edtNumeroReceitaBranca"));
    // Typing is limited to integers from 0 to 999999999.
    numero_->setValidator(new QIntValidator(0, 999999999, numero_));
    gravar_ = new QPushButton(QStringLiteral("&Gravar"), this);
    cancelar_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    fechar_ = new QPushButton(QStringLiteral("&Fechar"), this);
    gravar_->setObjectName(QStringLiteral("btnGravar"));
    cancelar_->setObjectName(QStringLiteral("btnCancelar"));
    fechar_->setObjectName(QStringLiteral("btnFechar"));
    // With auto-default off on every button, Enter in the field does not press Gravar.
    for (QPushButton* b : {gravar_, cancelar_, fechar_}) b->setAutoDefault(false);
    connect(gravar_, &QPushButton::clicked, this, [this] { BtnGravarClick(); });
    connect(cancelar_, &QPushButton::clicked, this, &TFrmConfigReceitaBranca::BtnCancelarClick);
    connect(fechar_, &QPushButton::clicked, this, &QDialog::reject);
    // textEdited fires only on user typing, not on the setText in carregar, so loading never marks
    // the dialog as edited.
    connect(numero_, &QLineEdit::textEdited, this, [this] {
        editando_ = true;
        gravar_->setEnabled(true);
        cancelar_->setEnabled(true);
    });
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Número Sequencial da Receita Branca"), numero_);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(gravar_);
    botoes->addWidget(cancelar_);
    botoes->addWidget(fechar_);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(botoes);
    PrepararJanela(this, kTitulo);
    carregar();
}

void TFrmConfigReceitaBranca::carregar() {
    const Empresa e = LerEmpresa(dm_);
    codigo_ = e.codigo;
    numero_->setText(e.numeroReceitaBranca);
    editando_ = false;
    gravar_->setEnabled(false);
    cancelar_->setEnabled(false);
}

bool TFrmConfigReceitaBranca::BtnGravarClick() {
    try {
        // codigo_ is the key read by the last carregar.
        GravarNumeroReceitaBranca(dm_, codigo_, numero_->text());
    } catch (const fb::Error& e) {
        Dialogs::instance().error(this, kTitulo, QStringLiteral("Falha ao gravar o número da receita: ") + e.message());
        return false;
    }
    // Reloading shows the stored value and disables both buttons again.
    carregar();
    return true;
}

void TFrmConfigReceitaBranca::BtnCancelarClick() {
    carregar();
}

void TFrmConfigReceitaBranca::done(int r) {
    // With pending edits, "yes" saves and closes only if the save worked (a failed save keeps the
    // dialog open); "no" discards the edits and closes.
    if (editando_) {
        if (Dialogs::instance().question(this, kTitulo, QStringLiteral("Confirma as alterações?"))) {
            if (!BtnGravarClick()) return;
        } else {
            BtnCancelarClick();
        }
    }
    QDialog::done(r);
}

}  // namespace app
