// Restore of a backup over the database: the working file, the swap and its refusals.
#include "data/ArquivosBanco.h"
#include "data/Esquema.h"
#include "data/URestauracao.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using testsupport::BancoTeste;
using testsupport::TestDir;

// Opens its own attachment and commits, so the change is already committed before backupDatabase
// or a restore reads the file.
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

// The read-only transaction sits in its own scope so it ends before detach.
QVariant lerValor(const fb::ConnectionParams& p, const QString& sql) {
    fb::Attachment att;
    att.attach(p);
    QVariant v;
    {
        fb::Transaction t(att, fb::TransactionMode::ReadOnly);
        v = fb::Statement(t, sql).scalar();
    }
    att.detach();
    return v;
}

QString lerNome(const fb::ConnectionParams& p) {
    return lerValor(p, "SELECT NOME FROM PADRAO").toString();
}

// Takes the parameters by value and swaps only the file, so the working or kept database opens
// with the same credentials.
fb::ConnectionParams em(fb::ConnectionParams p, const QString& arquivo) {
    p.database = arquivo;
    return p;
}

// A database whose PADRAO.NOME is "NO BACKUP" in the backup and "ATUAL" in the database.
QString prepararBackup(const fb::ConnectionParams& p, const QString& fbk) {
    // The backup is taken between the two writes, so NOME tells which file is being read; the "Ç"
    // checks that non-ASCII text survives the round trip.
    gravarNome(p, QStringLiteral("NO BACKUP Ç"));
    fb::backupDatabase(p, fbk);
    gravarNome(p, QStringLiteral("ATUAL"));
    return fbk;
}

struct CasoOpcoes {
    const char* nome;
    bool dados;
    bool metadados;
};

// Each of the four option combinations must give the same outcome.
class Restauracao : public ::testing::TestWithParam<CasoOpcoes> {};

TEST_P(Restauracao, PutsTheBackupInPlaceAndKeepsTheReplacedDatabase) {
    BancoTeste banco;
    TestDir pasta;
    const fb::ConnectionParams p = banco.parametros();
    const QString fbk = prepararBackup(p, pasta.file("copia.fbk"));
    // A working file left by an earlier attempt is replaced.
    QFile velho(data::ArquivoRestauracao(p));
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    velho.write("resto");
    velho.close();

    data::OpcoesRestauracao o;
    o.corrigirDados = GetParam().dados;
    o.corrigirMetadados = GetParam().metadados;
    QStringList linhas;
    // The callback collects the engine's progress lines. The restore must land in VORDANE.TMP
    // beside the database with page size 8192 and leave the live database untouched.
    const QString tmp = data::RestaurarParaTemporario(p, fbk, o, [&](const QString& l) { linhas << l; });
    EXPECT_EQ(QFileInfo(tmp).fileName(), "VORDANE.TMP");
    EXPECT_EQ(QFileInfo(tmp).absolutePath(), QFileInfo(banco.caminho()).absolutePath());
    EXPECT_TRUE(linhas.join('\n').contains("restoring data for table PADRAO")) << linhas.join('\n').toStdString();
    EXPECT_EQ(lerNome(p), "ATUAL");  // nothing swapped yet
    EXPECT_EQ(lerValor(em(p, tmp), "SELECT MON$PAGE_SIZE FROM MON$DATABASE").toInt(), 8192);

    // The swap removes the working file, makes the restored data the live database and keeps the
    // replaced one under NomeBancoAnterior.
    data::ColocarBancoRestaurado(p, tmp);
    EXPECT_FALSE(QFileInfo::exists(tmp));
    EXPECT_EQ(lerNome(p), QStringLiteral("NO BACKUP Ç"));
    const QString antigo = data::NomeBancoAnterior(banco.caminho());
    EXPECT_EQ(lerNome(em(p, antigo)), "ATUAL");

    // The next restore replaces the database kept by the previous one.
    gravarNome(p, QStringLiteral("SEGUNDO"));
    // A second restore, with default options and no callback, overwrites the kept database with
    // the one now replaced ("SEGUNDO").
    data::ColocarBancoRestaurado(p, data::RestaurarParaTemporario(p, fbk, {}));
    EXPECT_EQ(lerNome(p), QStringLiteral("NO BACKUP Ç"));
    EXPECT_EQ(lerNome(em(p, antigo)), "SEGUNDO");
}

INSTANTIATE_TEST_SUITE_P(Casos, Restauracao,
                         ::testing::Values(CasoOpcoes{"SemCorrecao", false, false},
                                           CasoOpcoes{"CorrigeDados", true, false},
                                           CasoOpcoes{"CorrigeMetadados", false, true},
                                           CasoOpcoes{"CorrigeAmbos", true, true}),
                         [](const auto& i) { return std::string(i.param.nome); });

// While another attachment is open, OutrasConexoes counts 1 and the swap throws ErroArquivo. The
// working file stays, no kept copy appears and the live data is unchanged; after detach the count
// is 0.
TEST(RestauracaoRecusada, AnotherConnectionKeepsTheDatabaseAndTheWorkingFile) {
    BancoTeste banco;
    TestDir pasta;
    const fb::ConnectionParams p = banco.parametros();
    const QString fbk = prepararBackup(p, pasta.file("copia.fbk"));
    const QString tmp = data::RestaurarParaTemporario(p, fbk, {});

    fb::Attachment outro;  // another workstation still working
    outro.attach(p);
    EXPECT_EQ(data::OutrasConexoes(p), 1);
    EXPECT_THROW(data::ColocarBancoRestaurado(p, tmp), data::ErroArquivo);
    outro.detach();
    EXPECT_TRUE(QFileInfo::exists(tmp));
    EXPECT_FALSE(QFileInfo::exists(data::NomeBancoAnterior(banco.caminho())));
    EXPECT_EQ(lerNome(p), "ATUAL");
    EXPECT_EQ(data::OutrasConexoes(p), 0);
}

TEST(RestauracaoRecusada, AFileThatIsNoBackupRaisesTheEngineMessageAndTouchesNothing) {
    BancoTeste banco;
    TestDir pasta;
    const fb::ConnectionParams p = banco.parametros();
    gravarNome(p, QStringLiteral("ATUAL"));
    QFile f(pasta.file("falso.fbk"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x': the engine rejects the file with an fb::Error carrying a message, and no
    // working file is left behind.
    f.write(QByteArray(4096, 'x'));
    f.close();
    try {
        data::RestaurarParaTemporario(p, f.fileName(), {});
        ADD_FAILURE() << "a file that is no backup was restored";
    } catch (const fb::Error& e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(data::ArquivoRestauracao(p)));
    EXPECT_EQ(lerNome(p), "ATUAL");
}

// Runs against the server described by srv. The folder name carries the process id, and the folder
// gets group rights as well as the owner's. The replaced database is expected as
// VORDANE_ANTIGO.FDB beside VORDANE.FDB.
TEST(RestauracaoServidor, RoundTripOnTheServer) {
    REQUIRE_FB_SERVER(srv);
    const QString sufixo = QStringLiteral("%1").arg(QCoreApplication::applicationPid());
    const QString pasta = QDir(srv.pasta).filePath("restauracao-" + sufixo);
    QDir().mkpath(pasta);
    QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                     QFile::WriteGroup | QFile::ExeGroup);
    fb::ConnectionParams p;
    p.server = srv.host;
    p.password = srv.senha;
    p.database = QDir(pasta).filePath("VORDANE.FDB");
    data::CriarBancoDados(p);
    const QString fbk = prepararBackup(p, QDir(pasta).filePath("copia.fbk"));

    data::ColocarBancoRestaurado(p, data::RestaurarParaTemporario(p, fbk, {}));
    EXPECT_EQ(lerNome(p), QStringLiteral("NO BACKUP Ç"));
    EXPECT_EQ(lerNome(em(p, QDir(pasta).filePath("VORDANE_ANTIGO.FDB"))), "ATUAL");
    QDir(pasta).removeRecursively();
}

}  // namespace
