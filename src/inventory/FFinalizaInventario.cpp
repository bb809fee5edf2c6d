/*
 * Runs the inventory finalisation dialog. After the user confirms, it takes a backup stamped with
 * the injected clock or the current time. Only when that backup succeeds does it run the
 * finalisation of the chosen kind and reload the data module's cursors. The outcome is kept in
 * finalizado_, which decides whether the dialog is accepted or rejected, and
 * AbrirFinalizaInventario reads it back once the modal window closes. The wait cursor is restored
 * on every path before a message box appears.
 */
#include "inventory/FFinalizaInventario.h"

#include "common/Dialogs.h"
#include "common/Janelas.h"
#include "data/UDatacliente.h"
#include "data/UFinalizaInventario.h"
#include "inventory/UInventario.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace inventory {

namespace {
const QString kTitulo = QStringLiteral("Finalização do Inventário");
}

TFrmFinalizaInventario::TFrmFinalizaInventario(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao)
    : QDialog(pai), dm_(dm), sessao_(sessao) {
    setObjectName(QStringLiteral("TFrmFinalizaInventario"));
    PrepararJanela(this, kTitulo);
    auto* grupo = new QGroupBox(QStringLiteral("Tipo de Finalização"), this);
    RbVazio = new QRadioButton(QStringLiteral("Criar um novo inventário &vazio"), grupo);
    RbVazio->setObjectName(QStringLiteral("RbVazio"));
    RbEstoqueAtual = new QRadioButton(QStringLiteral("Criar um novo inventário com o &estoque atual"), grupo);
    RbEstoqueAtual->setObjectName(QStringLiteral("RbEstoqueAtual"));
    // The current-stock option is preselected, so an empty inventory needs an explicit choice.
    RbEstoqueAtual->setChecked(true);
    auto* g = new QVBoxLayout(grupo);
    g->addWidget(RbVazio);
    g->addWidget(RbEstoqueAtual);
    BtnFinalizar = new QPushButton(QStringLiteral("&Finalizar o Inventário"), this);
    BtnFinalizar->setObjectName(QStringLiteral("BtnFinalizar"));
    connect(BtnFinalizar, &QPushButton::clicked, this, &TFrmFinalizaInventario::BtnFinalizarClick);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grupo);
    layout->addWidget(BtnFinalizar, 0, Qt::AlignRight);
    RbEstoqueAtual->setFocus();
}

void TFrmFinalizaInventario::BtnFinalizarClick() {
    // Declining returns before anything changes, so the dialog stays open with finalizado_ still
    // false.
    if (!Dialogs::instance().question(this, kTitulo, QString::fromUtf8(mensagens::PerguntaFinalizacao))) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    BtnFinalizar->setEnabled(false);
    const auto tipo = RbVazio->isChecked() ? data::TipoFinalizacao::Vazio : data::TipoFinalizacao::EstoqueAtual;
    bool backupFeito = false;
    try {
        // A fb::Error from the backup leaves backupFeito false, so ExecutarFinalizacao never runs
        // and the movements stay untouched.
        data::BackupFinalizacao(dm_, relogio ? relogio() : QDateTime::currentDateTime());
        backupFeito = true;
    } catch (const fb::Error& e) {
        QApplication::restoreOverrideCursor();
        Dialogs::instance().error(this, kTitulo,
                                  QString::fromUtf8(mensagens::FalhaBackup) + QStringLiteral("\n\n") + e.message());
    }
    if (backupFeito) {
        QString erro;
        // Failure comes back as a false result plus the erro text rather than as an exception, so
        // erro is shown as it is.
        finalizado_ = data::ExecutarFinalizacao(dm_, tipo, sessao_.nomeUsuario, &erro);
        if (finalizado_) {
            try {
                // A failed reload does not change finalizado_; the finalisation still counts as
                // done.
                RecarregarCursores(dm_);
            } catch (const fb::Error&) {
                // The cursors are read again when next used.
            }
        }
        QApplication::restoreOverrideCursor();
        if (!finalizado_) {
            Dialogs::instance().error(this, kTitulo, erro);
        } else {
            if (aoFinalizar) aoFinalizar();
            Dialogs::instance().information(this, kTitulo, QString::fromUtf8(mensagens::FinalizadoComSucesso));
        }
    }
    // Every path that reaches here closes the dialog, including a failed backup, which ends in
    // reject.
    BtnFinalizar->setEnabled(true);
    if (finalizado_)
        accept();
    else
        reject();
}

// Both lambdas capture by reference, and finalizado is set only from the closed dialog's
// finalizado().
bool AbrirFinalizaInventario(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao,
                             const std::function<void()>& aoFinalizar) {
    bool finalizado = false;
    AbrirJanela(
        pai,
        [&](QWidget* p) {
            auto* w = new TFrmFinalizaInventario(p, dm, sessao);
            w->aoFinalizar = aoFinalizar;
            return w;
        },
        [&](QDialog& d) { finalizado = static_cast<TFrmFinalizaInventario&>(d).finalizado(); });
    return finalizado;
}

}  // namespace inventory
