// Backups through the engine's service: file name, target folder, clean-up, removable-drive copy.
#include "data/Configuracao.h"
#include "data/Esquema.h"
#include "data/UBackup.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using testsupport::BancoTeste;
using testsupport::TestDir;

// Takes the date from the database server, not from the local clock, so test dates agree with the
// engine's CURRENT_DATE. It uses a read-only transaction that is committed before detaching.
QDate dataServidor(const fb::ConnectionParams& p) {
    fb::Attachment att;
    att.attach(p);
    fb::Transaction t(att, fb::TransactionMode::ReadOnly);
    const QDate d = fb::Statement(t, "SELECT CURRENT_DATE FROM RDB$DATABASE").scalar().toDate();
    t.commit();
    att.detach();
    return d;
}

// The UPDATE has no WHERE, so every PADRAO row gets the name. It is committed so a later backup
// and restore can look for the same text.
void gravarNome(const fb::ConnectionParams& p, const QString& nome) {
    fb::Attachment att;
    att.attach(p);
    fb::Transaction t(att);
    fb::Statement s(t, "UPDATE PADRAO SET NOME = :NOME");
    s.set("NOME", nome);
    s.execute();
    t.commit();
    att.detach();
}

// The inner braces destroy the read-only transaction before detach is called. The transaction is
// never committed, because it only reads.
QString lerNome(const fb::ConnectionParams& p) {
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

// A file of `tamanho` bytes whose modification date is `data` at noon.
void criarArquivo(const QString& caminho, const QDate& data, int tamanho = 16) {
    // Creates any missing parent folders, so nested paths such as drive/BACKUPSNGPC/file work.
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(tamanho, 'x'));
    // The data is flushed before the time is set, so no later write can change the modification
    // time. ASSERT_TRUE in a void helper only leaves this helper, not the calling test.
    f.flush();
    ASSERT_TRUE(f.setFileTime(QDateTime(data, QTime(12, 0)), QFileDevice::FileModificationTime));
    f.close();
}

QStringList arquivos(const QString& pasta) {
    // Only plain files, sorted by name, so results compare directly with sorted QStringLists.
    return QDir(pasta).entryList(QDir::Files, QDir::Name);
}

struct CasoNome {
    QDate data;
    QTime hora;
    const char* nome;
};

class NomeBackup : public ::testing::TestWithParam<CasoNome> {};

TEST_P(NomeBackup, FollowsDayMonthYearHourMinute) {
    EXPECT_EQ(data::NomeArquivoBackup(QDateTime(GetParam().data, GetParam().hora)), QString(GetParam().nome));
}

// The name is day, month, four-digit year, then hours and minutes: 1 Feb 2025 09:05 gives
// 01022025_0905. The third case shows that seconds are dropped: 00:00:59 gives 0000.
INSTANTIATE_TEST_SUITE_P(Casos, NomeBackup,
                         ::testing::Values(CasoNome{QDate(2025, 2, 1), QTime(9, 5), "BackupSNGPC_01022025_0905.fbk"},
                                           CasoNome{QDate(2024, 3, 5), QTime(14, 37), "BackupSNGPC_05032024_1437.fbk"},
                                           CasoNome{QDate(2024, 12, 31), QTime(0, 0, 59),
                                                    "BackupSNGPC_31122024_0000.fbk"}));

// Each test gets a fresh BancoTeste, plus a separate TestDir `outra` for restored copies and
// failure targets. `agora` is fixed at 09:05 on the server's date, so backup file names can be
// predicted.
class Backup : public ::testing::Test {
protected:
    void SetUp() override {
        hoje = dataServidor(banco.parametros());
        agora = QDateTime(hoje, QTime(9, 5));
        pastaPrograma = banco.pasta();
    }
    // Builds a new Configuracao on each call, so it sees values that configurarServico has already
    // saved.
    data::Configuracao cfg() const { return data::Configuracao(pastaPrograma); }
    void configurarServico(const QString& chave, const QString& valor) {
        data::Configuracao c(pastaPrograma);
        c.gravarServico(chave, valor);
        c.salvar();
    }
    // Restores `fbk` into a new file and returns the PADRAO name found there.
    QString restaurar(const QString& fbk) {
        fb::ConnectionParams r;
        // The counter gives each restore its own file (restaurado-1.fdb, restaurado-2.fdb), so one
        // test can restore more than once.
        r.database = outra.file(QStringLiteral("restaurado-%1.fdb").arg(++restauracoes));
        fb::restoreDatabase(r, fbk, false);
        return lerNome(r);
    }

    BancoTeste banco;
    TestDir outra;
    QDate hoje;
    QDateTime agora;
    QString pastaPrograma;
    int restauracoes = 0;
};

TEST_F(Backup, RoundTripKeepsTheDataAndReportsEachVerboseLine) {
    // The accented name checks that non-ASCII text survives the backup and restore.
    gravarNome(banco.parametros(), QStringLiteral("FARMÁCIA SÃO JOÃO"));
    // PastaBackupPrograma must return the Backup subfolder of the program folder, and that folder
    // must exist.
    const QString pasta = data::PastaBackupPrograma(pastaPrograma);
    EXPECT_EQ(pasta, QDir::cleanPath(QDir(pastaPrograma).filePath("Backup")));
    EXPECT_TRUE(QFileInfo(pasta).isDir());

    QStringList linhas;
    data::OpcoesBackup o;
    o.pastaEscolhida = pasta;
    o.agora = agora;
    const data::ResultadoBackup r =
        data::FazerBackup(cfg(), banco.parametros(), o, [&](const QString& l) { linhas << l; });
    EXPECT_EQ(r.arquivo, QDir(pasta).filePath(data::NomeArquivoBackup(agora)));
    EXPECT_TRUE(linhas.join('\n').contains("writing data for table PADRAO")) << linhas.join('\n').toStdString();
    EXPECT_FALSE(r.falhaPendrive);
    EXPECT_TRUE(r.copiaPendrive.isEmpty());
    EXPECT_EQ(restaurar(r.arquivo), QStringLiteral("FARMÁCIA SÃO JOÃO"));
}

// When PastaBackup is configured, the backup goes there and the folder chosen in the options stays
// empty.
TEST_F(Backup, PastaBackupWinsOverTheChosenFolder) {
    TestDir fixa, escolhida;
    banco.configurar(data::chaves::PastaBackup, fixa.path());
    data::OpcoesBackup o;
    o.pastaEscolhida = escolhida.path();
    o.agora = agora;
    const data::ResultadoBackup r = data::FazerBackup(cfg(), banco.parametros(), o);
    EXPECT_EQ(QFileInfo(r.arquivo).absolutePath(), QDir(fixa.path()).absolutePath());
    EXPECT_EQ(arquivos(fixa.path()), QStringList{data::NomeArquivoBackup(agora)});
    EXPECT_TRUE(arquivos(escolhida.path()).isEmpty());
}

// If hoje is 15 March, velho is dated 14 February, limite 15 February and recente 12 March. Only
// velho is removed, so a file exactly one month old is kept. notas.txt, although a year old, also
// survives.
TEST_F(Backup, AutomaticBackupDeletesCopiesOlderThanAMonthAndInteractiveDeletesNothing) {
    const QString pasta = data::PastaBackupPrograma(pastaPrograma);
    const QString velho = "BackupSNGPC_velho.fbk", limite = "BackupSNGPC_limite.fbk",
                  recente = "BackupSNGPC_recente.fbk", outroTipo = "notas.txt";
    criarArquivo(QDir(pasta).filePath(velho), hoje.addMonths(-1).addDays(-1));
    criarArquivo(QDir(pasta).filePath(limite), hoje.addMonths(-1));
    criarArquivo(QDir(pasta).filePath(recente), hoje.addDays(-3));
    criarArquivo(QDir(pasta).filePath(outroTipo), hoje.addYears(-1));

    data::OpcoesBackup o;
    o.pastaEscolhida = pasta;
    o.agora = agora;
    // The first run is interactive, so even velho is kept; its own new backup stays in the folder.
    data::ResultadoBackup r = data::FazerBackup(cfg(), banco.parametros(), o);
    EXPECT_TRUE(r.removidos.isEmpty());
    EXPECT_TRUE(arquivos(pasta).contains(velho));

    o.automatico = true;
    // Moving agora one minute ahead changes the name from _0905 to _0906, so the second backup
    // does not overwrite the first and both are expected.
    o.agora = agora.addSecs(60);
    r = data::FazerBackup(cfg(), banco.parametros(), o);
    EXPECT_EQ(r.removidos, QStringList{velho});
    QStringList esperados{limite, recente, outroTipo, data::NomeArquivoBackup(agora),
                          data::NomeArquivoBackup(agora.addSecs(60))};
    esperados.sort();
    EXPECT_EQ(arquivos(pasta), esperados);
}

struct CasoPendrive {
    const char* nome;
    QStringList unidades;  // folders created below the mount root
    const char* copiaEm;   // drive expected to receive the copy, "" for none
};

// Reuses the Backup fixture and takes a CasoPendrive as its parameter.
class Pendrive : public Backup, public ::testing::WithParamInterface<CasoPendrive> {};

TEST_P(Pendrive, CopiesToTheLastDriveOrReportsTheFailureKeepingTheBackup) {
    TestDir raiz;
    for (const QString& u : GetParam().unidades) QDir(raiz.path()).mkpath(u);
    // The setting lists two mount roots separated by ';'. A nonexistent "nada" folder comes first,
    // then raiz, where the drive folders are created.
    configurarServico(data::servicos::UnidadesRemoviveis, QDir(raiz.path()).filePath("nada") + ";" + raiz.path());
    const QString copiaVelha = QDir(raiz.path()).filePath(QString(GetParam().copiaEm) + "/BACKUPSNGPC/antigo.fbk");
    const QString copiaNova = QDir(raiz.path()).filePath(QString(GetParam().copiaEm) + "/BACKUPSNGPC/novo.fbk");
    // The old and new copies exist only when a drive should receive the backup.
    if (*GetParam().copiaEm) {
        criarArquivo(copiaVelha, hoje.addMonths(-2));
        criarArquivo(copiaNova, hoje.addDays(-1));
    }
    gravarNome(banco.parametros(), QStringLiteral("COPIA"));

    data::OpcoesBackup o;
    o.pastaEscolhida = data::PastaBackupPrograma(pastaPrograma);
    o.automatico = true;
    o.copiarPendrive = true;
    o.agora = agora;
    const data::ResultadoBackup r = data::FazerBackup(cfg(), banco.parametros(), o);
    EXPECT_EQ(restaurar(r.arquivo), QStringLiteral("COPIA"));  // the backup stays valid either way
    // With no drive folders the failure is flagged, but the main backup was still made.
    if (!*GetParam().copiaEm) {
        EXPECT_TRUE(r.falhaPendrive);
        EXPECT_TRUE(r.copiaPendrive.isEmpty());
        return;
    }
    EXPECT_FALSE(r.falhaPendrive);
    EXPECT_EQ(
        r.copiaPendrive,
        QDir(raiz.path()).filePath(QString(GetParam().copiaEm) + "/BACKUPSNGPC/" + data::NomeArquivoBackup(agora)));
    EXPECT_EQ(restaurar(r.copiaPendrive), QStringLiteral("COPIA"));
    // In an automatic run the copy dated two months ago is deleted from the drive, and yesterday's
    // copy stays.
    EXPECT_FALSE(QFileInfo::exists(copiaVelha));
    EXPECT_TRUE(QFileInfo::exists(copiaNova));
    // In AUltimaEncontrada both KINGSTON and SANDISK exist, but only SANDISK, the last one,
    // receives a BACKUPSNGPC folder.
    for (const QString& u : GetParam().unidades)
        if (u != GetParam().copiaEm) {
            EXPECT_FALSE(QFileInfo::exists(QDir(raiz.path()).filePath(u + "/BACKUPSNGPC")));
        }
}

// The lambda names each instance after its `nome` field.
INSTANTIATE_TEST_SUITE_P(Casos, Pendrive,
                         ::testing::Values(CasoPendrive{"SemUnidade", {}, ""},
                                           CasoPendrive{"UmaUnidade", {"PENDRIVE"}, "PENDRIVE"},
                                           CasoPendrive{"AUltimaEncontrada", {"KINGSTON", "SANDISK"}, "SANDISK"}),
                         [](const auto& i) { return std::string(i.param.nome); });

// A backup of a missing database must throw an fb::Error whose message names the file. The target
// folder must end with no files; entryList on a folder that was never created is also empty.
TEST_F(Backup, AnEngineFailureRaisesItsMessageAndLeavesNoFile) {
    fb::ConnectionParams p = banco.parametros();
    p.database = outra.file("NAOEXISTE.FDB");
    data::OpcoesBackup o;
    o.pastaEscolhida = outra.file("destino");
    o.automatico = true;
    o.agora = agora;
    try {
        data::FazerBackup(cfg(), p, o);
        ADD_FAILURE() << "the backup of a missing database succeeded";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.message().contains("NAOEXISTE.FDB")) << e.message().toStdString();
    }
    EXPECT_TRUE(arquivos(o.pastaEscolhida).isEmpty());
}

TEST(BackupServidor, RoundTripOnTheServer) {
    REQUIRE_FB_SERVER(srv);
    // The process id keeps file names distinct when several runs share the server folder.
    const QString sufixo = QStringLiteral("%1").arg(QCoreApplication::applicationPid());
    fb::ConnectionParams p;
    p.server = srv.host;
    p.password = srv.senha;
    p.database = QDir(srv.pasta).filePath("backup-origem-" + sufixo + ".fdb");
    data::CriarBancoDados(p);
    gravarNome(p, QStringLiteral("SERVIDOR Ç"));

    // The server writes the file: the folder must be writable by its group.
    const QString pasta = QDir(srv.pasta).filePath("backup-" + sufixo);
    QDir().mkpath(pasta);
    QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                     QFile::WriteGroup | QFile::ExeGroup);
    TestDir programa;
    data::OpcoesBackup o;
    o.pastaEscolhida = pasta;
    // The time is built from the server's date, as in the fixture.
    o.agora = QDateTime(dataServidor(p), QTime(9, 5));
    QStringList linhas;
    const data::ResultadoBackup r =
        data::FazerBackup(data::Configuracao(programa.path()), p, o, [&](const QString& l) { linhas << l; });
    EXPECT_EQ(QFileInfo(r.arquivo).fileName(), data::NomeArquivoBackup(o.agora));
    EXPECT_TRUE(linhas.join('\n').contains("writing data for table PADRAO"));

    fb::ConnectionParams restaurado = p;
    restaurado.database = QDir(srv.pasta).filePath("backup-restaurado-" + sufixo + ".fdb");
    fb::restoreDatabase(restaurado, r.arquivo, true);
    EXPECT_EQ(lerNome(restaurado), QStringLiteral("SERVIDOR Ç"));

    // Drops both the source and the restored database, then removes the backup folder, so the
    // server folder is left clean.
    for (const auto& banco : {p, restaurado}) {
        fb::Attachment att;
        att.attach(banco);
        att.drop();
    }
    QDir(pasta).removeRecursively();
}

}  // namespace
