/*
 * Lets the user type SQL and run it against the database as one command or as a script, chosen by
 * two radio buttons. BtnExecutarClick hands the text and the mode to ExecutarLinhaComando with
 * dm_.IBVordane(), shows the returned message as information or error, and on success sets
 * dm_.FazBackup and clears the editor.
 */
#include "app/FLinhaComando.h"

#include "app/ULinhaComando.h"
#include "common/Dialogs.h"
#include "common/Janelas.h"
#include "data/UDatacliente.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace app {

namespace {
const QString kTitulo = QStringLiteral("Linha de Comando");
}

TLinhaComando::TLinhaComando(QWidget* parent, data::TDatacliente& dm) : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("TLinhaComando"));
    PrepararJanela(this, kTitulo);

    auto* lblComando = new QLabel(QStringLiteral("&Comando SQL"), this);
    MemoComando = new QPlainTextEdit(this);
    MemoComando->setObjectName(QStringLiteral("MemoComando"));
    MemoComando->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    MemoComando->setMinimumSize(560, 260);
    // Tab moves focus on instead of inserting a tab character into the SQL.
    MemoComando->setTabChangesFocus(true);
    // The buddy makes Alt+C put focus in the editor.
    lblComando->setBuddy(MemoComando);

    LblAviso =
        new QLabel(QStringLiteral("Não execute esta rotina sem a orientação do administrador do programa"), this);
    LblAviso->setObjectName(QStringLiteral("LblAviso"));
    LblAviso->setWordWrap(true);
    LblAviso->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));

    RbComandoUnico = new QRadioButton(QStringLiteral("Comando Ú&nico"), this);
    RbComandoUnico->setObjectName(QStringLiteral("RbComandoUnico"));
    // Single-command mode is the default; the two buttons share a parent, so checking one unchecks
    // the other.
    RbComandoUnico->setChecked(true);
    RbScript = new QRadioButton(QStringLiteral("&Script de Comandos"), this);
    RbScript->setObjectName(QStringLiteral("RbScript"));

    BtnExecutar = new QPushButton(QStringLiteral("&Executar o Comando"), this);
    BtnExecutar->setObjectName(QStringLiteral("BtnExecutar"));
    connect(BtnExecutar, &QPushButton::clicked, this, &TLinhaComando::BtnExecutarClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblComando);
    layout->addWidget(MemoComando);
    layout->addWidget(LblAviso);
    auto* baixo = new QHBoxLayout;
    baixo->addWidget(RbComandoUnico);
    baixo->addWidget(RbScript);
    baixo->addStretch();
    baixo->addWidget(BtnExecutar);
    layout->addLayout(baixo);
    MemoComando->setFocus();
}

void TLinhaComando::BtnExecutarClick() {
    const ModoLinhaComando modo = RbScript->isChecked() ? ModoLinhaComando::Script : ModoLinhaComando::ComandoUnico;
    const ResultadoLinhaComando r = ExecutarLinhaComando(dm_.IBVordane(), MemoComando->toPlainText(), modo);
    if (r.ok) {
        // FazBackup is set only after a successful run.
        dm_.FazBackup = true;
        Dialogs::instance().information(this, kTitulo, r.mensagem);
        // Only success clears the editor, so a failing command stays there to be corrected.
        MemoComando->clear();
    } else {
        Dialogs::instance().error(this, kTitulo, r.mensagem);
    }
    // Focus returns to the editor in both outcomes.
    MemoComando->setFocus();
}

}  // namespace app
