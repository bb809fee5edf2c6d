// TFrmBackup: interactive backup, the fixed folder, the automatic backup at closing.
#include "app/FBackup.h"
#include "app/FMenuSNGPC.h"
#include "app/JanelasTeste.h"
#include "app/UAcessoFuncoes.h"
#include "data/Configuracao.h"
#include "data/UBackup.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

using testes::conectar;
using testes::esperar;
using testes::RoteiroModais;
using testsupport::BancoTeste;
using testsupport::TestDir;

namespace {

// Fixture shared by the backup window tests and by FechamentoPrincipal; SetUp connects, takes the
// server date as hoje and fixes the expected default folder as Backup under the database folder.
class JanelaBackup : public ::testing::Test {
protected:
    void SetUp() override {
        dm = conectar(banco);
        hoje = dm->DataServidor();
        pastaBackup = QDir::cleanPath(QDir(banco.pasta()).filePath("Backup"));
        data::Configuracao c(banco.pasta());
        // The removable-drive root is an empty temp directory, so any pendrive search finds no
        // drive.
        c.gravarServico(data::servicos::UnidadesRemoviveis, raizUnidades.path());  // no drive below it
        c.salvar();
    }
    // velho writes a one-byte file and backdates its modification time to the given date at 08:00;
    // the folder is created first because Backup may not exist yet.
    void velho(const QString& caminho, const QDate& data) {
        QDir().mkpath(QFileInfo(caminho).absolutePath());
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.flush();
        ASSERT_TRUE(f.setFileTime(QDateTime(data, QTime(8, 0)), QFileDevice::FileModificationTime));
    }
    // Only files matching BackupSNGPC_*.fbk are listed, sorted by name, so results compare against
    // a sorted list.
    QStringList backups(const QString& pasta) const {
        return QDir(pasta).entryList({"BackupSNGPC_*.fbk"}, QDir::Files, QDir::Name);
    }

    BancoTeste banco;
    TestDir raizUnidades;
    ScriptedDialogs dialogs;
    std::unique_ptr<data::TDatacliente> dm;
    QDate hoje;
    QString pastaBackup;
};

// An interactive backup writes one new file and leaves a three-month-old one in place; the fixed
// clock at 09:05 makes the new name predictable through NomeArquivoBackup.
TEST_F(JanelaBackup, EnterRunsTheBackupIntoTheProgramFolderShowingEachLineAndDeletesNothing) {
    velho(QDir(pastaBackup).filePath("BackupSNGPC_antigo.fbk"), hoje.addMonths(-3));
    app::TFrmBackup w(nullptr, *dm);
    // relogio replaces the clock the window uses to name the file.
    w.relogio = [this] { return QDateTime(hoje, QTime(9, 5)); };
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.windowTitle(), "Backup de Segurança");
    EXPECT_EQ(w.pastaSelecionada(), pastaBackup);
    EXPECT_FALSE(w.PnlAviso->isVisible());
    EXPECT_FALSE(w.ChkPendrive->isVisible());
    EXPECT_TRUE(w.TvPastas->isEnabled());
    // Focus is set first so the Return key reaches the execute button.
    w.BtnExecutar->setFocus();
    QTest::keyClick(w.BtnExecutar, Qt::Key_Return);

    EXPECT_EQ(dialogs.messages(), QStringList{"Backup realizado com sucesso!!!"});
    const QString nome = data::NomeArquivoBackup(QDateTime(hoje, QTime(9, 5)));
    EXPECT_EQ(w.arquivoGerado(), QDir(pastaBackup).filePath(nome));
    QStringList esperados{"BackupSNGPC_antigo.fbk", nome};
    esperados.sort();
    EXPECT_EQ(backups(pastaBackup), esperados);
    QStringList linhas;
    for (int i = 0; i < w.LbStatus->count(); ++i) linhas << w.LbStatus->item(i)->text();
    // The status list is expected to carry the backup's output lines, one of them naming the
    // PADRAO table.
    EXPECT_TRUE(linhas.join('\n').contains("writing data for table PADRAO")) << linhas.join('\n').toStdString();
    EXPECT_TRUE(w.isVisible());
    // The window stays open after the backup and is closed only by Escape.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

// With PastaBackup configured the file goes to that folder even though the tree points elsewhere,
// and the notice panel names the fixed folder after the run.
TEST_F(JanelaBackup, PastaBackupWinsOverTheFolderPickedInTheList) {
    TestDir fixa, escolhida;
    banco.configurar(data::chaves::PastaBackup, fixa.path());
    app::TFrmBackup w(nullptr, *dm);
    w.show();
    auto* modelo = qobject_cast<QFileSystemModel*>(w.TvPastas->model());
    ASSERT_NE(modelo, nullptr);
    // Selecting a folder in the tree does change pastaSelecionada, which is checked first so the
    // override below is shown against a real selection.
    w.TvPastas->setCurrentIndex(modelo->index(escolhida.path()));
    EXPECT_EQ(w.pastaSelecionada(), QDir::cleanPath(escolhida.path()));
    w.BtnExecutar->click();
    EXPECT_EQ(dialogs.messages(), QStringList{"Backup realizado com sucesso!!!"});
    EXPECT_EQ(w.PnlAviso->text(), "Pasta do Backup: " + fixa.path());
    EXPECT_TRUE(w.PnlAviso->isVisible());
    EXPECT_EQ(backups(fixa.path()).size(), 1);
    EXPECT_TRUE(backups(escolhida.path()).isEmpty());
    EXPECT_TRUE(backups(pastaBackup).isEmpty());
}

// With the two trailing flags set, the window is expected to start in the automatic state: notice
// shown, tree and drive list disabled, pendrive copy checked.
TEST_F(JanelaBackup, AutomaticBackupWithoutARemovableDriveShowsTheMessageAndKeepsAValidBackup) {
    velho(QDir(pastaBackup).filePath("BackupSNGPC_antigo.fbk"), hoje.addMonths(-3));
    velho(QDir(pastaBackup).filePath("BackupSNGPC_recente.fbk"), hoje.addDays(-2));
    // A marker value written before the backup is read back from a restore, proving the file holds
    // the data as of the backup.
    dm->Executar("UPDATE PADRAO SET NOME = 'AUTOMATICO'");
    app::TFrmBackup w(nullptr, *dm, true, true);
    EXPECT_EQ(w.PnlAviso->text(), "Aguarde... Gerando um Backup Automático...");
    EXPECT_TRUE(w.PnlAviso->isVisibleTo(&w));
    EXPECT_FALSE(w.TvPastas->isEnabled());
    EXPECT_FALSE(w.CbUnidade->isEnabled());
    EXPECT_TRUE(w.ChkPendrive->isChecked());
    // In this mode show alone runs the backup and the window closes itself, so the test waits
    // until it is hidden and expects Accepted.
    w.show();  // runs at once and closes itself
    ASSERT_TRUE(esperar([&] { return !w.isVisible(); }));
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // The panel keeps the text of the last step; the pendrive copy fails because the drive root
    // from SetUp is empty, giving exactly one message and no success message.
    EXPECT_EQ(w.PnlAviso->text(), "Localizando PENDRIVE para cópia adicional...");
    EXPECT_EQ(dialogs.messages(), QStringList{"Falha ao tentar copiar para o PENDRIVE!!!"});

    QStringList feitos = backups(pastaBackup);
    ASSERT_EQ(feitos.size(), 2) << feitos.join(' ').toStdString();
    // The three-month-old file is removed and the two-day-old one kept, so two files remain: the
    // recent one and the new backup.
    EXPECT_TRUE(feitos.removeOne("BackupSNGPC_recente.fbk"));  // the old copy went, the recent one stays
    TestDir restaurado;
    fb::ConnectionParams r;
    r.database = restaurado.file("R.FDB");
    // The new backup is restored into a fresh database and PADRAO is read back in a read-only
    // transaction.
    fb::restoreDatabase(r, QDir(pastaBackup).filePath(feitos.first()), false);
    fb::Attachment att;
    att.attach(r);
    {
        fb::Transaction t(att, fb::TransactionMode::ReadOnly);
        EXPECT_EQ(fb::Statement(t, "SELECT NOME FROM PADRAO").scalar().toString(), "AUTOMATICO");
    }
    att.detach();
}

// backupAutomatico is the stored setting, alterou the FazBackup flag set just before closing,
// arquivos the number of backups expected afterwards.
struct CasoFechamento {
    const char* nome;
    int backupAutomatico;
    bool alterou;
    int arquivos;
};

class FechamentoPrincipal : public JanelaBackup, public ::testing::WithParamInterface<CasoFechamento> {};

// Closing the main menu is expected to make a backup only when the setting is 1 and a change was
// flagged; no dialog may appear in any row.
TEST_P(FechamentoPrincipal, RunsTheAutomaticBackupOnlyAfterAChange) {
    testes::preencherEmpresa(*dm);
    testes::gravarInventario(*dm, 1);
    const int u = testes::criarUsuario(*dm, "ADM", "a", testes::todasPermissoes());
    banco.configurar(data::chaves::BackupAutomatico, QString::number(GetParam().backupAutomatico));
    app::TF_MenuSNGPC w(*dm);
    w.CodigoUsuario = u;
    w.show();
    ASSERT_TRUE(esperar([&] { return w.exibido(); }));
    // FazBackup is set after the menu is shown and just before close, so only its value at closing
    // counts.
    dm->FazBackup = GetParam().alterou;
    w.close();
    EXPECT_EQ(backups(pastaBackup).size(), GetParam().arquivos);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Casos, FechamentoPrincipal,
                         ::testing::Values(CasoFechamento{"Alterado", 1, true, 1},
                                           CasoFechamento{"SemAlteracao", 1, false, 0},
                                           CasoFechamento{"Desativado", 0, true, 0}),
                         [](const auto& i) { return std::string(i.param.nome); });

// The menu action opens the backup window as a modal; RoteiroModais handles the widget of class
// TFrmBackup by running the backup with Return and closing it with Escape.
TEST_F(JanelaBackup, TheMenuEntryOpensTheWindow) {
    testes::preencherEmpresa(*dm);
    testes::gravarInventario(*dm, 1);
    const int u = testes::criarUsuario(*dm, "ADM", "a", testes::todasPermissoes());
    app::TF_MenuSNGPC w(*dm);
    w.CodigoUsuario = u;
    // executarBackupAutomatico is stubbed to do nothing, so only the backup made from the menu
    // entry is counted.
    w.executarBackupAutomatico = [](bool) {};
    w.show();
    ASSERT_TRUE(esperar([&] { return w.exibido(); }));
    RoteiroModais roteiro;
    roteiro.quando("TFrmBackup", [](QWidget* j) {
        auto* b = static_cast<app::TFrmBackup*>(j);
        b->BtnExecutar->setFocus();
        QTest::keyClick(b->BtnExecutar, Qt::Key_Return);
        QTest::keyClick(b, Qt::Key_Escape);
    });
    w.acao("Backup", "Fazer o Backup")->trigger();
    // concluido confirms the scripted handler actually ran.
    EXPECT_TRUE(roteiro.concluido());
    EXPECT_EQ(dialogs.messages(), QStringList{"Backup realizado com sucesso!!!"});
    EXPECT_EQ(backups(pastaBackup).size(), 1);
}

}  // namespace
