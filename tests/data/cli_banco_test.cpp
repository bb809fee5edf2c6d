// farmavigil-cli init-db and verificar-estoque, run as the built program.
#include "banco_versao.h"
#include "data/ArquivosBanco.h"
#include "data/Configuracao.h"
#include "data/Esquema.h"
#include "movimentos.h"
#include "support/BancoTeste.h"
#include "support/ExecutaCli.h"
#include "version.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

const QString kVersaoAtual = QStringLiteral("Versão do banco de dados: %1").arg(data::VersaoAtualEsquema);

using Saida = testsupport::SaidaCli;

Saida cli(const QString& pasta, const QStringList& args, const QString& pastaAtual = QString()) {
    return testsupport::ExecutarCli(QStringList{"--home", pasta} + args, {}, pastaAtual);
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

int versaoDoArquivo(const QString& caminho) {
    fb::ConnectionParams p;
    p.database = caminho;
    fb::Attachment att;
    att.attach(p);
    const int v = dbtest::valor(att, "SELECT NUMERO FROM VERSAO").toInt();
    att.detach();
    return v;
}

// A configured database that is missing is never replaced by an empty one unless asked; a
// relative path is the program folder's, whatever folder the command runs from.
TEST(CliBanco, InitDbCreatesAMissingConfiguredDatabaseOnlyWithCriar) {
    REQUIRE_CLI();
    testsupport::TestDir programa;
    testsupport::TestDir atual;
    QDir().mkpath(programa.file("dados"));
    QDir().mkpath(atual.file("dados"));
    data::Configuracao cfg(programa.path());
    cfg.gravarTexto(data::chaves::Caminho, "dados/FARMACIA.FDB");
    cfg.salvar();

    const Saida recusa = cli(programa.path(), {"init-db", "--sim"}, atual.path());
    EXPECT_EQ(recusa.codigo, 1);
    EXPECT_TRUE(recusa.err.contains(programa.file("dados/FARMACIA.FDB"))) << recusa.err.toStdString();
    EXPECT_TRUE(recusa.err.contains("--criar")) << recusa.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(programa.file("dados/FARMACIA.FDB")));

    const Saida criado = cli(programa.path(), {"init-db", "--criar"}, atual.path());
    ASSERT_EQ(criado.codigo, 0) << criado.err.toStdString();
    EXPECT_EQ(versaoDoArquivo(programa.file("dados/FARMACIA.FDB")), data::VersaoAtualEsquema);
    EXPECT_TRUE(QDir(atual.file("dados")).isEmpty());
}

// Only the safety copy is left (an upgrade restore cut off between its renames): it is reported
// and put back on request, then upgraded.
TEST(CliBanco, InitDbReportsALeftoverSafetyCopyAndRestoresItOnRequest) {
    REQUIRE_CLI();
    dbtest::BancoVersao banco(25);
    ASSERT_TRUE(QFile::rename(banco.caminho(), banco.arquivo("BKPTEMP.FBK")));

    const Saida recusa = cli(banco.pasta(), {"init-db"});
    EXPECT_EQ(recusa.codigo, 1);
    EXPECT_TRUE(recusa.err.contains(banco.arquivo("BKPTEMP.FBK"))) << recusa.err.toStdString();
    EXPECT_TRUE(recusa.err.contains("--restaurar-copia")) << recusa.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(banco.caminho()));

    const Saida s = cli(banco.pasta(), {"init-db", "--restaurar-copia"});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("Versão do banco de dados: %1").arg(data::VersaoAtualEsquema)))
        << s.out.toStdString();
    EXPECT_EQ(versaoDoArquivo(banco.caminho()), data::VersaoAtualEsquema);
    // The upgrade that followed made its own copy of version 25.
    EXPECT_EQ(versaoDoArquivo(banco.arquivo("BKPTEMP.FBK")), 25);
}

// A creation cut off half-way (simulated by the partial file it leaves under its working name;
// killing a process inside the embedded engine can leave the engine's shared locks held for every
// process of the machine) has left no database at the path, and the next run builds a whole one.
TEST(CliBanco, ACreationCutOffLeavesNoHalfMadeDatabase) {
    REQUIRE_CLI();
    testsupport::TestDir dir;
    const QString arquivo = dir.file("VORDANE.FDB");
    const QString emCriacao = arquivo + QString::fromLatin1(data::SufixoEmCriacao);
    {
        QFile parcial(emCriacao);
        ASSERT_TRUE(parcial.open(QIODevice::WriteOnly));
        parcial.write(QByteArray(65536, '\0'));
    }
    const Saida s = cli(dir.path(), {"init-db"});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_TRUE(s.out.contains("Banco de dados criado")) << s.out.toStdString();
    EXPECT_EQ(versaoDoArquivo(arquivo), data::VersaoAtualEsquema);
    EXPECT_FALSE(QFileInfo::exists(emCriacao));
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
