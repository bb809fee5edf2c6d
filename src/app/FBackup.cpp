/*
 * Runs a database backup into a chosen folder and shows each line of progress in a status list. It
 * can then copy the file to a pen drive. The drive combo, the folder tree and pasta_ are kept in
 * step by selecionarPasta, CbUnidadeChange and the tree's current-index signal. In automatic mode,
 * showEvent queues a single BtnExecutarClick. The disabled tree tells that run it is automatic,
 * and the window accepts itself when the run ends. executando_ blocks a second run and any
 * rejection while the backup is in progress.
 */
#include "app/FBackup.h"

#include "app/ArvorePastas.h"
#include "common/Dialogs.h"
#include "common/Janelas.h"
#include "data/Configuracao.h"
#include "data/UBackup.h"
#include "data/UDatacliente.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace app {

namespace {

const QString kTitulo = QStringLiteral("Backup de Segurança");

}  // namespace

// The pen-drive box stays hidden but keeps the caller's copiarPendrive value, which alone decides
// whether the copy happens.
TFrmBackup::TFrmBackup(QWidget* parent, data::TDatacliente& dm, bool automatico, bool copiarPendrive)
    : QDialog(parent), dm_(dm), automatico_(automatico) {
    setObjectName(QStringLiteral("TFrmBackup"));
    PrepararJanela(this, kTitulo);

    PnlAviso = new QLabel(QStringLiteral("Aguarde... Gerando um Backup Automático..."), this);
    PnlAviso->setObjectName(QStringLiteral("PnlAviso"));
    PnlAviso->setAlignment(Qt::AlignCenter);
    PnlAviso->setWordWrap(true);
    PnlAviso->setStyleSheet(QStringLiteral("font-weight: bold; padding: 8px;"));
    PnlAviso->setVisible(automatico);

    auto* lblDestino = new QLabel(QStringLiteral("&Selecione o destino do Backup"), this);
    CbUnidade = new QComboBox(this);
    CbUnidade->setObjectName(QStringLiteral("CbUnidade"));
    CbUnidade->addItems(UnidadesMontadas());
    lblDestino->setBuddy(CbUnidade);

    modelo_ = new QFileSystemModel(this);
    TvPastas = CriarArvorePastas(this, modelo_, 180);
    // Each change of the tree's current item becomes the chosen folder; an invalid index leaves
    // the last choice in place.
    connect(TvPastas->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& atual) {
        if (atual.isValid()) pasta_ = QDir::cleanPath(modelo_->filePath(atual));
    });

    auto* lblStatus = new QLabel(QStringLiteral("S&tatus do Backup"), this);
    LbStatus = new QListWidget(this);
    LbStatus->setObjectName(QStringLiteral("LbStatus"));
    LbStatus->setSelectionMode(QAbstractItemView::NoSelection);
    LbStatus->setUniformItemSizes(true);
    LbStatus->setMinimumSize(480, 180);
    lblStatus->setBuddy(LbStatus);

    ChkPendrive = new QCheckBox(QStringLiteral("Copiar para &pen drive"), this);
    ChkPendrive->setObjectName(QStringLiteral("ChkPendrive"));
    ChkPendrive->setChecked(copiarPendrive);
    ChkPendrive->hide();

    BtnExecutar = new QPushButton(QStringLiteral("&Executar Backup"), this);
    BtnExecutar->setObjectName(QStringLiteral("BtnExecutar"));
    BtnExecutar->setDefault(true);
    connect(BtnExecutar, &QPushButton::clicked, this, &TFrmBackup::BtnExecutarClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PnlAviso);
    layout->addWidget(lblDestino);
    layout->addWidget(CbUnidade);
    layout->addWidget(TvPastas);
    layout->addWidget(lblStatus);
    layout->addWidget(LbStatus);
    layout->addWidget(ChkPendrive);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnExecutar);
    layout->addLayout(botoes);

    // selecionarPasta blocks this signal while it sets the drive, so the starting folder is not
    // reset to the drive's root.
    connect(CbUnidade, &QComboBox::currentTextChanged, this, [this] { CbUnidadeChange(); });
    selecionarPasta(data::PastaBackupPrograma(dm_.configuracao().pasta()));

    // A fixed backup folder in the configuration is announced, even in manual mode, since the
    // backup may write there instead of the chosen folder.
    const QString fixa = data::Configuracao(dm_.configuracao().pasta()).pastaBackup();
    if (!fixa.isEmpty()) aviso(QStringLiteral("Pasta do Backup: ") + fixa);
    // A disabled tree is what BtnExecutarClick reads as automatic mode (escolhaLivre false).
    if (automatico_) {
        CbUnidade->setEnabled(false);
        TvPastas->setEnabled(false);
    }
    BtnExecutar->setFocus();
}

// Processing events without user input lets the notice show before the blocking work that follows.
void TFrmBackup::aviso(const QString& texto) {
    PnlAviso->setText(texto);
    PnlAviso->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The drive shown is the root of the volume holding the folder, for example "/" for
// "/home/u/backup". A root missing from the combo is appended. The tree is rooted there, and the
// folder becomes current and is scrolled into view.
void TFrmBackup::selecionarPasta(const QString& pasta) {
    const QString limpa = QDir::cleanPath(QDir(pasta).absolutePath());
    const QString raiz = QStorageInfo(limpa).rootPath();
    {
        const QSignalBlocker b(CbUnidade);
        int i = CbUnidade->findText(raiz);
        if (i < 0) {
            CbUnidade->addItem(raiz);
            i = CbUnidade->count() - 1;
        }
        CbUnidade->setCurrentIndex(i);
    }
    TvPastas->setRootIndex(modelo_->index(raiz));
    const QModelIndex idx = modelo_->index(limpa);
    TvPastas->setCurrentIndex(idx);
    TvPastas->scrollTo(idx);
    pasta_ = limpa;
}

// Picking a drive makes its root both the tree's root and the chosen folder.
void TFrmBackup::CbUnidadeChange() {
    const QString raiz = CbUnidade->currentText();
    const QModelIndex idx = modelo_->index(raiz);
    TvPastas->setRootIndex(idx);
    TvPastas->setCurrentIndex(idx);
    pasta_ = QDir::cleanPath(raiz);
}

void TFrmBackup::BtnExecutarClick() {
    // A call during a run in progress returns at once, so a queued start and a click cannot run
    // two backups.
    if (executando_) return;
    executando_ = true;
    BtnExecutar->setEnabled(false);
    const bool escolhaLivre = TvPastas->isEnabled();
    const data::Configuracao cfg(dm_.configuracao().pasta());
    const QDateTime agora = relogio ? relogio() : QDateTime::currentDateTime();

    data::OpcoesBackup opcoes;
    opcoes.pastaEscolhida = pasta_;
    opcoes.automatico = !escolhaLivre;
    opcoes.agora = agora;
    if (!cfg.pastaBackup().isEmpty()) aviso(QStringLiteral("Pasta do Backup: ") + cfg.pastaBackup());

    LbStatus->clear();
    // Cleared before the run so a failed run leaves arquivoGerado() empty.
    arquivo_.clear();
    bool ok = false;
    data::ResultadoBackup r;
    try {
        // Each line is added as it arrives; the window repaints a few times a second, since
        // repainting the list after every one of hundreds of lines costs more than the backup.
        QElapsedTimer desdePintura;
        desdePintura.start();
        r = data::FazerBackup(cfg, dm_.parametrosConexao(), opcoes, [&](const QString& linha) {
            LbStatus->addItem(linha);
            if (desdePintura.elapsed() >= 100) {
                LbStatus->scrollToBottom();
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                desdePintura.restart();
            }
        });
        // The last lines may have arrived within the final 100 ms, so the list is scrolled once
        // more.
        LbStatus->scrollToBottom();
        arquivo_ = r.arquivo;
        ok = true;
    } catch (const fb::Error& e) {
        // Either failure leaves ok false, so there is no success message and no pen-drive copy,
        // and arquivo_ stays empty.
        Dialogs::instance().error(this, kTitulo, e.message());
    } catch (const std::exception& e) {
        Dialogs::instance().error(this, kTitulo, QString::fromUtf8(e.what()));
    }

    // The success dialog appears only when the user chose the folder; an automatic run closes
    // without asking.
    if (ok && escolhaLivre)
        Dialogs::instance().information(this, kTitulo, QString::fromUtf8(data::MensagemBackupSucesso));
    // The copy uses the date of the same clock reading as the backup. Its failure shows a fixed
    // message, and the backup file already made stands.
    if (ok && ChkPendrive->isChecked()) {
        aviso(QStringLiteral("Localizando PENDRIVE para cópia adicional..."));
        try {
            const QString copia = data::CopiarParaPendrive(r.arquivo, data::UnidadesRemoviveis(cfg), agora.date());
            LbStatus->addItem(copia);
        } catch (const std::exception&) {
            Dialogs::instance().error(this, kTitulo, QString::fromUtf8(data::MensagemFalhaPendrive));
        }
    }
    executando_ = false;
    BtnExecutar->setEnabled(true);
    // An automatic run accepts the window whether the backup succeeded or not.
    if (automatico_) accept();
}

// QDialog sends Escape and the title-bar close through here, so both are ignored while a run is in
// progress.
void TFrmBackup::reject() {
    if (executando_) return;  // the engine's service is still writing the file
    QDialog::reject();
}

// The zero-delay timer starts the backup after the show has completed and the window can paint.
// iniciado_ keeps a later re-show from starting a second run.
void TFrmBackup::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (automatico_ && !iniciado_) {
        iniciado_ = true;
        QTimer::singleShot(0, this, &TFrmBackup::BtnExecutarClick);
    }
}

}  // namespace app
