// farmavigil-cli backup, run as the built program.
#include "data/Configuracao.h"
#include "data/UBackup.h"
#include "support/BancoTeste.h"
#include "support/ExecutaCli.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace {

using Saida = testsupport::SaidaCli;

// Puts --home and the given folder ahead of the command's own arguments, so each run points the
// built program at the test's folder.
Saida cli(const QString& pasta, const QStringList& args) {
    return testsupport::ExecutarCli(QStringList{"--home", pasta} + args);
}

// Opens an attachment of its own on the file, with only the database path set; the inner block
// ends the read-only transaction before the detach.
QString lerNome(const QString& fdb) {
    fb::ConnectionParams p;
    p.database = fdb;
    fb::Attachment att;
    att.attach(p);
    QString nome;
    {
        fb::Transaction t(att, fb::TransactionMode::ReadOnly);
        nome = fb::Statement(t, "SELECT NOME FROM PADRAO").scalar().toString();
    }
    att.detach();
    return nome;
}

// Writes the backup mode and the folder searched for removable drives into the settings of the
// program folder, saved before the command runs.
void configurar(const QString& pasta, int backupAutomatico, const QString& unidades) {
    data::Configuracao c(pasta);
    c.gravarInteiro(data::chaves::BackupAutomatico, backupAutomatico);
    c.gravarServico(data::servicos::UnidadesRemoviveis, unidades);
    c.salvar();
}

// backupAutomatico is the mode written to the settings, comUnidade says whether a drive folder
// exists under the search root, and codigo is the exit code the run must give.
struct CasoCli {
    const char* nome;
    int backupAutomatico;
    bool comUnidade;
    int codigo;
};

class CliBackup : public ::testing::TestWithParam<CasoCli> {};

TEST_P(CliBackup, PrintsTheFileMadeAndTheRemovableCopy) {
    REQUIRE_CLI();
    testsupport::BancoTeste banco;
    testsupport::TestDir destino, raiz;
    {
        fb::Attachment att;
        att.attach(banco.parametros());
        fb::Transaction t(att);
        fb::Statement(t, "UPDATE PADRAO SET NOME = 'LINHA DE COMANDO'").execute();
        t.commit();
        att.detach();
    }
    // A PEN folder under the root stands for a plugged-in drive; without it the root holds no
    // drive at all.
    if (GetParam().comUnidade) QDir(raiz.path()).mkpath("PEN");
    configurar(banco.pasta(), GetParam().backupAutomatico, raiz.path());

    const Saida s = cli(banco.pasta(), {"backup", "--pasta", destino.path()});
    ASSERT_EQ(s.codigo, GetParam().codigo) << s.out.toStdString() << s.err.toStdString();
    // The first output line is the backup file; a second line appears only when a copy went to the
    // removable drive.
    const QStringList linhas = s.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(linhas.isEmpty());
    const QFileInfo arquivo(linhas.first());
    EXPECT_EQ(arquivo.absolutePath(), QDir(destino.path()).absolutePath());
    // The name must be BackupSNGPC_, eight digits, an underscore, four digits and .fbk.
    EXPECT_TRUE(QRegularExpression("^BackupSNGPC_\\d{8}_\\d{4}\\.fbk$").match(arquivo.fileName()).hasMatch());

    testsupport::TestDir restaurado;
    fb::ConnectionParams r;
    r.database = restaurado.file("R.FDB");
    // Restoring into a fresh file and reading NOME back proves the backup holds the committed
    // update.
    fb::restoreDatabase(r, arquivo.absoluteFilePath(), false);
    EXPECT_EQ(lerNome(r.database), "LINHA DE COMANDO");

    // A copy is expected only with mode 2 and the drive present. PendriveAusente (mode 2, no
    // drive) still prints the backup line, but exits with 3.
    const bool copia = GetParam().backupAutomatico == 2 && GetParam().comUnidade;
    if (copia) {
        ASSERT_EQ(linhas.size(), 2);
        // The copy goes to the drive's BACKUPSNGPC folder under the same file name, i.e.
        // <raiz>/PEN/BACKUPSNGPC/<name of the backup>.
        EXPECT_EQ(linhas[1], QDir(raiz.path()).filePath("PEN/BACKUPSNGPC/" + arquivo.fileName()));
        EXPECT_TRUE(QFileInfo::exists(linhas[1]));
    } else {
        EXPECT_EQ(linhas.size(), 1);
    }
    // The removable-drive failure message must be on stderr exactly when the expected exit code is
    // 3.
    EXPECT_EQ(s.err.contains(data::MensagemFalhaPendrive), GetParam().codigo == 3) << s.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Casos, CliBackup,
                         ::testing::Values(CasoCli{"SemPendrive", 1, true, 0}, CasoCli{"ComPendrive", 2, true, 0},
                                           CasoCli{"PendriveAusente", 2, false, 3}),
                         [](const auto& i) { return std::string(i.param.nome); });

struct CasoFalha {
    const char* nome;
    bool bancoAusente;
    const char* naMensagem;  // part of the message
};

class CliBackupFalha : public ::testing::TestWithParam<CasoFalha> {};

TEST_P(CliBackupFalha, ExitsNonZeroWithTheMessageAndWritesNothing) {
    REQUIRE_CLI();
    testsupport::BancoTeste banco;
    testsupport::TestDir destino;
    QString pastaDestino = destino.path();
    // BancoAusente points the configured path at a file never created. Otherwise a plain file
    // named arquivo is made, so arquivo/sub cannot be created as a folder.
    if (GetParam().bancoAusente) {
        banco.configurar(data::chaves::Caminho, banco.arquivo("NAOEXISTE.FDB"));
    } else {
        QFile f(destino.file("arquivo"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        pastaDestino = destino.file("arquivo/sub");  // a folder that cannot exist
    }
    const Saida s = cli(banco.pasta(), {"backup", "--pasta", pastaDestino});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.err.contains(GetParam().naMensagem)) << s.err.toStdString();
    EXPECT_TRUE(s.out.isEmpty()) << s.out.toStdString();
    // Afterwards the destination holds nothing but that blocking file, so no partial backup was
    // left behind.
    EXPECT_EQ(QDir(destino.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              GetParam().bancoAusente ? QStringList{} : QStringList{"arquivo"});
}

INSTANTIATE_TEST_SUITE_P(Casos, CliBackupFalha,
                         ::testing::Values(CasoFalha{"BancoAusente", true, "NAOEXISTE.FDB"},
                                           CasoFalha{"DestinoImpossivel", false,
                                                     "Não foi possível gravar na pasta do backup: "}),
                         [](const auto& i) { return std::string(i.param.nome); });

}  // namespace
