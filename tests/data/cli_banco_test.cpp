// farmavigil-cli init-db and verificar-estoque, run as the built program.
#include "banco_versao.h"
#include "data/Configuracao.h"
#include "data/Esquema.h"
#include "movimentos.h"
#include "version.h"
#include "support/BancoTeste.h"

#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

const QString kVersaoAtual = QStringLiteral("Versão do banco de dados: %1").arg(data::VersaoAtualEsquema);

struct Saida {
    int codigo = -1;
    QString out;
    QString err;
};

// The sanitizer build leaves the programs out (it covers the libraries only).
#ifdef __SANITIZE_ADDRESS__
#define REQUIRE_CLI() GTEST_SKIP() << "farmavigil-cli is not built with the sanitizers"
#else
#define REQUIRE_CLI() (void)0
#endif

Saida cli(const QString& pasta, const QStringList& args) {
    QProcess p;
    p.setProgram(QStringLiteral(FV_BINARY_DIR "/src/farmavigil-cli"));
    p.setArguments(QStringList{"--home", pasta} + args);
    p.start();
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

TEST(CliBanco, VersaoPrintsTheProgramVersionAndUnknownCommandsFail) {
    REQUIRE_CLI();
    testsupport::TestDir dir;
    const Saida v = cli(dir.path(), {"versao"});
    EXPECT_EQ(v.codigo, 0);
    EXPECT_EQ(v.out.trimmed(), QStringLiteral(FV_VERSION_TEXT));
    const Saida x = cli(dir.path(), {"nada"});
    EXPECT_EQ(x.codigo, 2);
    EXPECT_TRUE(x.err.contains("Comando desconhecido: nada")) << x.err.toStdString();
}

TEST(CliBanco, InitDbCreatesAMissingDatabaseWhoseProceduresWork) {
    REQUIRE_CLI();
    testsupport::TestDir dir;
    const Saida s = cli(dir.path(), {"init-db"});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_TRUE(s.out.contains(kVersaoAtual)) << s.out.toStdString();
    const QString caminho = data::Configuracao(dir.path()).caminhoBanco();
    ASSERT_TRUE(QFileInfo::exists(caminho));
    EXPECT_TRUE(s.err.isEmpty()) << s.err.toStdString();  // nothing to upgrade: no warning

    fb::ConnectionParams p;
    p.database = caminho;
    fb::Attachment att;
    att.attach(p);
    dbtest::Movimentos m(att);
    m.entrada({"M", "P1", "1000000000001", "L1", "10"});
    m.saida({{"M", "P1", "1000000000001", "L1", "4"}});
    EXPECT_EQ(m.saldo("ESTOQUEANVISA", "P1", "1000000000001", "L1"), dbtest::micro("6"));
    att.detach();

    // A second run finds the database at the current version.
    const Saida s2 = cli(dir.path(), {"init-db"});
    EXPECT_EQ(s2.codigo, 0);
    EXPECT_TRUE(s2.out.contains(kVersaoAtual));
    EXPECT_FALSE(s2.out.contains("criado"));
}

TEST(CliBanco, InitDbUpgradesAnOldDatabase) {
    REQUIRE_CLI();
    dbtest::BancoVersao banco(25);
    const Saida s = cli(banco.pasta(), {"init-db"});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_TRUE(s.out.contains(kVersaoAtual)) << s.out.toStdString();
    EXPECT_TRUE(s.err.contains("O sistema irá atualizar a estrutura do banco de dados!!!")) << s.err.toStdString();
}

TEST(CliBanco, InitDbCreatesNothingWhenAServerIsConfigured) {
    REQUIRE_CLI();
    testsupport::TestDir dir;
    data::Configuracao cfg(dir.path());
    cfg.gravarTexto(data::chaves::Servidor, "127.0.0.1");
    cfg.gravarTexto(data::chaves::Caminho, dir.file("NAOEXISTE.FDB"));
    cfg.salvar();
    // Whether or not a server answers there, the file is not created by the program.
    const Saida s = cli(dir.path(), {"init-db"});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_FALSE(s.err.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.file("NAOEXISTE.FDB")));
}

TEST(CliBanco, VerificarEstoqueExitsOneAndListsTheRowsThatDiffer) {
    REQUIRE_CLI();
    testsupport::BancoTeste banco;
    {
        fb::Attachment att;
        att.attach(banco.parametros());
        dbtest::Movimentos m(att);
        m.entrada({"M", "P1", "1000000000001", "L1", "10"});
        m.entrada({"I", "12", "", "L7", "3.5"});
        att.detach();
    }
    const Saida ok = cli(banco.pasta(), {"verificar-estoque"});
    EXPECT_EQ(ok.codigo, 0) << ok.out.toStdString() << ok.err.toStdString();
    EXPECT_TRUE(ok.out.contains("nenhuma diferença"));

    {
        fb::Attachment att;
        att.attach(banco.parametros());
        dbtest::Movimentos m(att);  // the marker is needed to write stock
        dbtest::sql(att, "UPDATE ESTOQUEINSUMO SET QUANTIDADE = 1 WHERE CODIGOINSUMO = '12'");
        att.detach();
    }
    const Saida dif = cli(banco.pasta(), {"verificar-estoque"});
    EXPECT_EQ(dif.codigo, 1);
    EXPECT_TRUE(dif.out.contains("ESTOQUEINSUMO: produto 12, lote L7: gravado 1.000000, calculado 3.500000"))
        << dif.out.toStdString();
    EXPECT_FALSE(dif.out.contains("ESTOQUEANVISA"));
}

}  // namespace
