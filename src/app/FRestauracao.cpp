/*
 * Lets the user pick a .fbk backup from a drive, a folder tree and a file list, and restores it
 * over the open database. Choosing a drive or a folder sets pasta_ and refills the list of backup
 * files. BtnRestaurarClick asks for confirmation, then restores into a working file through
 * RestaurarParaTemporario while its output lines stream into LbStatus. Only when that file exists
 * does it disconnect the database and swap the file in with ColocarBancoRestaurado. executando_
 * blocks a second restore and the closing of the dialog while the work runs.
 */
#include "app/FRestauracao.h"

#include "app/ArvorePastas.h"
#include "common/Dialogs.h"
#include "common/Janelas.h"
#include "data/ArquivosBanco.h"
#include "data/UBackup.h"
#include "data/UDatacliente.h"
#include "data/URestauracao.h"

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
#include <QTreeView>
#include <QVBoxLayout>

namespace app {

namespace {

const QString kTitulo = QStringLiteral("Restauração do Backup");

}  // namespace

TFrmRestauracao::TFrmRestauracao(QWidget* parent, data::TDatacliente& dm) : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("TFrmRestauracao"));
    PrepararJanela(this, kTitulo);

    auto* lblOrigem = new QLabel(QStringLiteral("&Selecione o backup a ser restaurado"), this);
    CbUnidade = new QComboBox(this);
    CbUnidade->setObjectName(QStringLiteral("CbUnidade"));
    CbUnidade->addItems(UnidadesMontadas());
    lblOrigem->setBuddy(CbUnidade);

    modelo_ = new QFileSystemModel(this);
    TvPastas = CriarArvorePastas(this, modelo_, 160);
    // An invalid index, as when the selection is cleared, leaves pasta_ and the list as they are.
    connect(TvPastas->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& atual) {
        if (!atual.isValid()) return;
        pasta_ = QDir::cleanPath(modelo_->filePath(atual));
        listarArquivos();
    });

    LbArquivos = new QListWidget(this);
    LbArquivos->setObjectName(QStringLiteral("LbArquivos"));
    LbArquivos->setMinimumHeight(120);

    auto* lblStatus = new QLabel(QStringLiteral("S&tatus da Restauração"), this);
    LbStatus = new QListWidget(this);
    LbStatus->setObjectName(QStringLiteral("LbStatus"));
    LbStatus->setSelectionMode(QAbstractItemView::NoSelection);
    LbStatus->setUniformItemSizes(true);
    LbStatus->setMinimumSize(480, 160);
    lblStatus->setBuddy(LbStatus);

    ChkFixDados = new QCheckBox(QStringLiteral("Fix malformed UNICODE_FSS &Data"), this);
    ChkFixDados->setObjectName(QStringLiteral("ChkFixDados"));
    ChkFixMetadados = new QCheckBox(QStringLiteral("Fix malformed UNICODE_FSS &Metadata"), this);
    ChkFixMetadados->setObjectName(QStringLiteral("ChkFixMetadados"));

    BtnRestaurar = new QPushButton(QStringLiteral("&Restaurar Backup"), this);
    BtnRestaurar->setObjectName(QStringLiteral("BtnRestaurar"));
    BtnRestaurar->setDefault(true);
    connect(BtnRestaurar, &QPushButton::clicked, this, &TFrmRestauracao::BtnRestaurarClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblOrigem);
    layout->addWidget(CbUnidade);
    auto* listas = new QHBoxLayout;
    listas->addWidget(TvPastas, 1);
    listas->addWidget(LbArquivos, 1);
    layout->addLayout(listas);
    layout->addWidget(lblStatus);
    layout->addWidget(LbStatus);
    layout->addWidget(ChkFixDados);
    layout->addWidget(ChkFixMetadados);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnRestaurar);
    layout->addLayout(botoes);

    // Connected only after the combo is filled, so filling it does not run CbUnidadeChange.
    // selecionarPasta also blocks the combo's signals, because that handler would reset the tree
    // to the drive root.
    connect(CbUnidade, &QComboBox::currentTextChanged, this, [this] { CbUnidadeChange(); });
    // The dialog opens on the program's backup folder under the configured folder.
    selecionarPasta(data::PastaBackupPrograma(dm_.configuracao().pasta()));
    LbArquivos->setFocus();
}

void TFrmRestauracao::selecionarPasta(const QString& pasta) {
    const QString limpa = QDir::cleanPath(QDir(pasta).absolutePath());
    // The drive is the root of the storage holding the folder. If UnidadesMontadas did not list
    // it, it is added to the combo so it can still be shown as current.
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
    // When this index is invalid or already current, currentChanged is not emitted, so pasta_ and
    // the list are also set explicitly below.
    TvPastas->setCurrentIndex(idx);
    TvPastas->scrollTo(idx);
    pasta_ = limpa;
    listarArquivos();
}

void TFrmRestauracao::CbUnidadeChange() {
    const QString raiz = CbUnidade->currentText();
    const QModelIndex idx = modelo_->index(raiz);
    TvPastas->setRootIndex(idx);
    TvPastas->setCurrentIndex(idx);
    // Choosing a drive shows its whole tree and lists the backups found directly in its root.
    pasta_ = QDir::cleanPath(raiz);
    listarArquivos();
}

void TFrmRestauracao::listarArquivos() {
    LbArquivos->clear();
    const QStringList nomes =
        QDir(pasta_).entryList({QStringLiteral("*.fbk"), QStringLiteral("*.FBK")}, QDir::Files, QDir::Name);
    // A name already in the list is skipped, so a file matched by both patterns appears once.
    for (const QString& n : nomes)
        if (LbArquivos->findItems(n, Qt::MatchExactly).isEmpty()) LbArquivos->addItem(n);
    // Results are sorted by name, so the last name in that order starts out selected.
    if (LbArquivos->count() > 0) LbArquivos->setCurrentRow(LbArquivos->count() - 1);
}

QString TFrmRestauracao::arquivoSelecionado() const {
    const QListWidgetItem* item = LbArquivos->currentItem();
    return item ? QDir(pasta_).filePath(item->text()) : QString();
}

void TFrmRestauracao::BtnRestaurarClick() {
    // A press that arrives while a restore is running is ignored.
    if (executando_) return;
    const QString arquivo = arquivoSelecionado();
    if (arquivo.isEmpty()) {
        Dialogs::instance().warning(this, kTitulo, QStringLiteral("Selecione o backup a ser restaurado"));
        LbArquivos->setFocus();
        return;
    }
    if (!Dialogs::instance().question(this, kTitulo, QString::fromUtf8(data::PerguntaRestauracao))) return;

    executando_ = true;
    BtnRestaurar->setEnabled(false);
    LbStatus->clear();
    data::OpcoesRestauracao opcoes;
    opcoes.corrigirDados = ChkFixDados->isChecked();
    opcoes.corrigirMetadados = ChkFixMetadados->isChecked();
    // The connection parameters are read before Desconectar, because the swap below still needs
    // them after the database is closed.
    const fb::ConnectionParams conexao = dm_.parametrosConexao();

    QString temporario;
    try {
        QElapsedTimer desdePintura;
        desdePintura.start();
        // Each output line is added at once, but the list is scrolled and repainted at most once
        // every 100 ms. Only non-input events are processed, so clicks and keys are not handled in
        // the middle of the restore.
        temporario = data::RestaurarParaTemporario(conexao, arquivo, opcoes, [&](const QString& linha) {
            LbStatus->addItem(linha);
            if (desdePintura.elapsed() >= 100) {
                LbStatus->scrollToBottom();
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                desdePintura.restart();
            }
        });
        // A final scroll shows the last lines even when the last one came within 100 ms of the
        // previous repaint.
        LbStatus->scrollToBottom();
    } catch (const fb::Error& e) {
        Dialogs::instance().error(this, kTitulo, e.message());
    } catch (const std::exception& e) {
        Dialogs::instance().error(this, kTitulo, QString::fromUtf8(e.what()));
    }
    if (temporario.isEmpty()) {
        // The current database is untouched and stays open: the program goes on.
        executando_ = false;
        BtnRestaurar->setEnabled(true);
        return;
    }

    // From here on the program ends whatever the swap does: the database is closed and encerrar_
    // is set before ColocarBancoRestaurado runs.
    dm_.Desconectar();
    dm_.FazBackup = false;
    encerrar_ = true;
    try {
        data::ColocarBancoRestaurado(conexao, temporario);
        Dialogs::instance().information(this, kTitulo, QString::fromUtf8(data::MensagemRestauracaoSucesso));
    } catch (const data::ErroArquivo& e) {
        LbStatus->addItem(e.mensagem());
        Dialogs::instance().error(this, kTitulo, QString::fromUtf8(data::MensagemRestauracaoFalhaTroca));
    }
    executando_ = false;
    // The dialog is accepted on both outcomes of the swap.
    accept();
}

void TFrmRestauracao::reject() {
    if (executando_) return;  // the engine's service is still writing the working file
    QDialog::reject();
}

}  // namespace app
