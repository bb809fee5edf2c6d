/*
 * Checks the published program version against the running build. When it is newer, it downloads
 * the update package with progress shown and extracts it next to the program file, so the next
 * start installs it. BtnAtualizarClick does the whole run synchronously, and calls processEvents
 * without user input so the window repaints. Each failure goes through parar(), which re-enables
 * the button. Success sets the flag read by encerrarPrograma() and accepts the dialog.
 */
#include "app/FAtualizaSNGPC.h"

#include "app/UAtualizacao.h"
#include "app/Versao.h"
#include "common/Dialogs.h"
#include "common/FProgresso.h"
#include "common/Janelas.h"
#include "data/Configuracao.h"
#include "data/ServicosFabricante.h"
#include "data/UDatacliente.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

namespace {
const QString kTitulo = QStringLiteral("Atualização do Sistema SNGPC");
}

// The program file's name and the running build are read once here; they are public so a caller
// can replace them before the button is clicked.
TFrmAtualizaSNGPC::TFrmAtualizaSNGPC(QWidget* parent, data::TDatacliente& dm)
    : QDialog(parent),
      nomePrograma(QFileInfo(QCoreApplication::applicationFilePath()).fileName()),
      buildAtual(numeroBuild()),
      dm_(dm) {
    setObjectName(QStringLiteral("TFrmAtualizaSNGPC"));
    PrepararJanela(this, kTitulo);

    LblTitulo = new QLabel(QStringLiteral("Atualização do Sistema"), this);
    LblTitulo->setObjectName(QStringLiteral("LblTitulo"));
    LblTitulo->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold;"));
    PbProgresso = new QProgressBar(this);
    PbProgresso->setObjectName(QStringLiteral("PbProgresso"));
    PbProgresso->setValue(0);
    auto* lblStatus = new QLabel(QStringLiteral("S&tatus"), this);
    LbStatus = new QListWidget(this);
    LbStatus->setObjectName(QStringLiteral("LbStatus"));
    LbStatus->setSelectionMode(QAbstractItemView::NoSelection);
    LbStatus->setMinimumSize(520, 200);
    lblStatus->setBuddy(LbStatus);
    Animacao = new QProgressBar(this);  // busy: no range
    Animacao->setObjectName(QStringLiteral("Animacao"));
    Animacao->setRange(0, 0);
    Animacao->setTextVisible(false);
    Animacao->setMaximumHeight(10);
    Animacao->hide();
    BtnAtualizar = new QPushButton(QStringLiteral("&Atualizar o Sistema"), this);
    BtnAtualizar->setObjectName(QStringLiteral("BtnAtualizar"));
    BtnAtualizar->setDefault(true);
    connect(BtnAtualizar, &QPushButton::clicked, this, &TFrmAtualizaSNGPC::BtnAtualizarClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LblTitulo);
    layout->addWidget(PbProgresso);
    layout->addWidget(lblStatus);
    layout->addWidget(LbStatus);
    layout->addWidget(Animacao);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnAtualizar);
    layout->addLayout(botoes);
    BtnAtualizar->setFocus();
}

// Ends a run that stopped early, whether it failed or found nothing to do. The busy bar hides and
// the button can be pressed again.
void TFrmAtualizaSNGPC::parar() {
    Animacao->hide();
    BtnAtualizar->setEnabled(true);
    BtnAtualizar->setFocus();
}

void TFrmAtualizaSNGPC::BtnAtualizarClick() {
    Animacao->show();
    BtnAtualizar->setEnabled(false);
    // Paints the shown busy bar and the disabled button before the blocking version lookup. User
    // input is excluded, so no second click gets through.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    Dialogs& dlg = Dialogs::instance();
    const data::Configuracao cfg(dm_.configuracao().pasta());

    VersaoPublicada publicada;
    try {
        // A failure here is reported as no connection to the central server: the engine's message
        // goes to the status list and a dialog is shown.
        publicada = LerVersaoPublicada(cfg);
    } catch (const fb::Error& e) {
        parar();
        LbStatus->addItem(e.message());
        dlg.error(this, kTitulo, QStringLiteral("Falha na conexão com o servidor da central!!!"));
        return;
    }
    // When the build is already current, nothing is downloaded: a blank line and the notice go to
    // the list and the button is usable again.
    if (SistemaAtualizado(publicada, buildAtual)) {
        parar();
        LbStatus->addItem(QString());
        LbStatus->addItem(QStringLiteral("Seu sistema já está atualizado!!!"));
        return;
    }

    versao_ = publicada.texto();
    const QString pacote = QString::fromLatin1(NomePacoteAtualizacao);
    LbStatus->addItem(QStringLiteral("O programa ") + pacote + QStringLiteral(" está sendo atualizado para a versão ") +
                      versao_);
    QString erro;
    try {
        // An empty pastaAtualizacao means the update folder under the system temporary folder.
        const QString pasta = pastaAtualizacao.isEmpty() ? PastaAtualizacao(QDir::tempPath()) : pastaAtualizacao;
        const QString destino = QDir(pasta).filePath(pacote);
        // Trailing slashes are stripped so the base ends bare before CaminhoPacoteAtualizacao is
        // appended.
        QString base = cfg.servico(data::servicos::ServidorAtualizacao).trimmed();
        while (base.endsWith(QLatin1Char('/'))) base.chop(1);

        // The QPointer turns null if the progress window is destroyed while events are processed,
        // so the callback and the code after the download check it first.
        QPointer<TProgresso> progresso = new TProgresso(this);
        progresso->setText(QStringLiteral("Fazendo download do arquivo..."));
        progresso->show();
        OpcoesDownload o;
        o.certificados = cfg.servico(data::servicos::CertificadosAtualizacao).trimmed();
        // Sizes are shown in KiB so they fit an int. For example, total 5,000,000 gives a maximum
        // of 4883 (4882 + 1), and the final position is 4882, so the bar is one step short until
        // the step added after the download. A total of zero or less (unknown) leaves both bars
        // untouched, but events are still processed.
        o.progresso = [&progresso, this](qint64 recebidos, qint64 total) {
            if (progresso && total > 0) {
                progresso->setMaximum(static_cast<int>(total / 1024 + 1));
                progresso->setPosition(static_cast<int>(recebidos / 1024));
                PbProgresso->setMaximum(static_cast<int>(total / 1024 + 1));
                PbProgresso->setValue(static_cast<int>(recebidos / 1024));
            }
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        // BaixarArquivo reports failure as text; an empty string means the file was saved at
        // destino.
        erro = BaixarArquivo(base + QLatin1String(CaminhoPacoteAtualizacao), destino, o);
        if (progresso) {
            // The extra step fills the progress window, which the +1 in its maximum had held back.
            progresso->setPosition(progresso->position() + 1);
            progresso->close();
        }
        // Extraction runs only after a download without error. An ErroAtualizacao from anywhere in
        // this block ends the run with its message in the list and in a dialog.
        if (erro.isEmpty())
            ExtrairAtualizacao(destino, pasta, nomePrograma, cfg.servico(data::servicos::ChaveAtualizacao));
    } catch (const ErroAtualizacao& e) {
        parar();
        LbStatus->addItem(e.mensagem());
        dlg.error(this, kTitulo, e.mensagem());
        return;
    }
    // A download error is listed with its own text, but the dialog gives the generic connection
    // message.
    if (!erro.isEmpty()) {
        LbStatus->addItem(erro);
        dlg.error(this, kTitulo, QStringLiteral("Falha na conexão com o Servidor da Central!!!"));
        parar();
        return;
    }
    PbProgresso->setValue(PbProgresso->maximum());
    LbStatus->addItem(QStringLiteral("O arquivo ") + pacote + QStringLiteral(" foi atualizado com sucesso !!!"));
    LbStatus->addItem(QStringLiteral("Atualização efetuada com sucesso!!!"));
    Animacao->hide();
    dlg.information(this, kTitulo,
                    QStringLiteral("Atualização efetuada com sucesso!!! O programa deverá ser reiniciado!!!"));
    // Set before accept() so the caller, after the dialog returns, can read encerrarPrograma() and
    // end the program.
    encerrar_ = true;
    accept();
}

}  // namespace app
