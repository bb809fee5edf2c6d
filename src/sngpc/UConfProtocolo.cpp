/*
 * Builds a modal dialog with two radio buttons that set the ProtocoloHTTP value in the
 * configuration of a program folder, plus a warning label. The constructor lays out the widgets
 * and then calls FormShow, which selects the stored choice. Every way of closing goes through
 * done, which calls FormClose to write and save the choice before the dialog goes. A failed write
 * is shown in an error box and does not keep the dialog open.
 */
#include "sngpc/UConfProtocolo.h"

#include "common/Dialogs.h"
#include "data/Configuracao.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

const QString kTitulo = QStringLiteral("Configuração do Protocolo de Comunicação com a ANVISA");
// Values stored under ProtocoloHTTP: 1 selects HTTP and 2 selects HTTPS.
constexpr int kHTTP = 1;
constexpr int kHTTPS = 2;

}  // namespace

TFrmConfProtocolo::TFrmConfProtocolo(QWidget* parent, const QString& pasta)
    : QDialog(parent), pasta_(pasta.isEmpty() ? data::pastaPrograma() : pasta) {
    setObjectName(QStringLiteral("TFrmConfProtocolo"));
    setWindowTitle(kTitulo);

    auto* grupo = new QGroupBox(QStringLiteral("Protocolo de Envio"), this);
    grupo->setObjectName(QStringLiteral("GbProtocolo"));
    RbHTTP = new QRadioButton(QStringLiteral("Protocolo HTTP"), grupo);
    RbHTTP->setObjectName(QStringLiteral("RbHTTP"));
    RbHTTPS = new QRadioButton(QStringLiteral("Protocolo HTTPS"), grupo);
    RbHTTPS->setObjectName(QStringLiteral("RbHTTPS"));
    auto* opcoes = new QVBoxLayout(grupo);
    opcoes->addWidget(RbHTTP);
    opcoes->addWidget(RbHTTPS);

    LblAtencao = new QLabel(
        QStringLiteral("A T E N Ç Ã O !!! Somente execute esta função com a orientação da TREVALIS SYSTEM. "
                       "Uma configuração errada nesta rotina pode comprometer gravemente a comunicação com os "
                       "servidores da ANVISA."),
        this);
    LblAtencao->setObjectName(QStringLiteral("LblAtencao"));
    LblAtencao->setWordWrap(true);
    LblAtencao->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grupo);
    layout->addWidget(LblAtencao);
    setMinimumWidth(420);

    // Runs only after both buttons exist, because it checks one of them. The buttons share the
    // group box, so checking one unchecks the other.
    FormShow();
}

// The dialog reads 1 when the key is absent (the client reads 2); any value other than 1
// selects HTTPS, as the client does.
void TFrmConfProtocolo::FormShow() {
    const data::Configuracao cfg(pasta_);
    const int protocolo = cfg.inteiro(QString::fromLatin1(data::chaves::ProtocoloHTTP), kHTTP);
    (protocolo == kHTTP ? RbHTTP : RbHTTPS)->setChecked(true);
}

void TFrmConfProtocolo::FormClose() {
    try {
        data::Configuracao cfg(pasta_);
        // HTTP is written unless HTTPS is checked.
        cfg.gravarInteiro(QString::fromLatin1(data::chaves::ProtocoloHTTP), RbHTTPS->isChecked() ? kHTTPS : kHTTP);
        cfg.salvar();
    } catch (const std::exception& e) {
        // The error is shown and then swallowed, so done still closes the dialog.
        Dialogs::instance().error(this, kTitulo, QString::fromUtf8(e.what()));
    }
}

void TFrmConfProtocolo::done(int resultado) {
    // Writing before QDialog::done reads the buttons while the dialog is still alive.
    FormClose();
    QDialog::done(resultado);
}

void AbrirConfProtocolo(QWidget* parent) {
    auto* janela = new TFrmConfProtocolo(parent);
    janela->setAttribute(Qt::WA_DeleteOnClose);
    // exec blocks until the dialog closes, and the attribute lets Qt delete the window afterwards,
    // so the caller keeps no pointer to it.
    janela->exec();
}
