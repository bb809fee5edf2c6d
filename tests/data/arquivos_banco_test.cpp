// The database file on disk: when a missing one may be created, relative paths, creation under
// a temporary name, file swaps and the safety copy put back.
#include "banco_versao.h"
#include "data/ArquivosBanco.h"
#include "data/Configuracao.h"
#include "data/Esquema.h"
#include "data/UAtualizaBanco.h"
#include "data/UDatacliente.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

namespace {

void escrever(const QString& caminho, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << caminho.toStdString();
    f.write(bytes);
}

QByteArray ler(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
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

void configurar(const QString& pasta, const QString& chave, const QString& valor) {
    data::Configuracao c(pasta);
    c.gravarTexto(chave, valor);
    c.salvar();
}

struct CasoInstalacao {
    const char* nome;
    std::function<void(const testsupport::TestDir&)> preparar;
    bool novaInstalacao;
};

class NovaInstalacao : public ::testing::TestWithParam<CasoInstalacao> {};

// Only the default file, missing from a program folder without any other database, copy or
// backup, is created unasked; in every other case nothing is created.
TEST_P(NovaInstalacao, OnlyTheDefaultFileOfAnUnusedProgramFolderIsCreatedUnasked) {
    const CasoInstalacao& c = GetParam();
    testsupport::TestDir dir;
    c.preparar(dir);
    const data::Configuracao cfg(dir.path());
    const data::SituacaoBanco s = data::VerificarArquivoBanco(cfg);
    EXPECT_EQ(s.novaInstalacao, c.novaInstalacao);
    EXPECT_FALSE(s.existe);

    const bool criado = data::CriarBancoSeAusente(cfg);
    EXPECT_EQ(criado, c.novaInstalacao);
    EXPECT_EQ(QFileInfo::exists(s.arquivo), c.novaInstalacao) << s.arquivo.toStdString();
    if (criado) {
        EXPECT_EQ(versaoDoArquivo(s.arquivo), data::VersaoAtualEsquema);
        EXPECT_FALSE(QFileInfo::exists(s.arquivo + data::SufixoEmCriacao));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, NovaInstalacao,
    ::testing::Values(
        CasoInstalacao{"EmptyFolder", [](const testsupport::TestDir&) {}, true},
        CasoInstalacao{"DefaultPathWrittenOut",
                       [](const testsupport::TestDir& d) { configurar(d.path(), "Caminho", d.file("VORDANE.FDB")); },
                       true},
        CasoInstalacao{"OwnHalfMadeFileLeftOver",
                       [](const testsupport::TestDir& d) { escrever(d.file("VORDANE.FDB.criando"), "meio"); }, true},
        CasoInstalacao{"ConfiguredPathElsewhere",
                       [](const testsupport::TestDir& d) {
                           QDir().mkpath(d.file("dados"));
                           configurar(d.path(), "Caminho", d.file("dados/FARMACIA.FDB"));
                       },
                       false},
        CasoInstalacao{"DriveNotMounted",
                       [](const testsupport::TestDir& d) {
                           configurar(d.path(), "Caminho", d.file("unidade-ausente/VORDANE.FDB"));
                       },
                       false},
        CasoInstalacao{"AnotherDatabaseInTheFolder",
                       [](const testsupport::TestDir& d) { escrever(d.file("VORDANE_ANTIGO.FDB"), "banco"); }, false},
        CasoInstalacao{"SafetyCopyLeftOver",
                       [](const testsupport::TestDir& d) { escrever(d.file("BKPTEMP.FBK"), "copia"); }, false},
        CasoInstalacao{"SafetyCopyInLowerCase",
                       [](const testsupport::TestDir& d) { escrever(d.file("bkptemp.fbk"), "copia"); }, false},
        CasoInstalacao{"RestoreWorkingFileLeftOver",
                       [](const testsupport::TestDir& d) { escrever(d.file("VORDANE.TMP"), "restaurado"); }, false},
        CasoInstalacao{
            "BackupsInTheBackupFolder",
            [](const testsupport::TestDir& d) { escrever(d.file("Backup/BackupSNGPC_01022025_0905.fbk"), "backup"); },
            false},
        CasoInstalacao{"ServerConfigured",
                       [](const testsupport::TestDir& d) { configurar(d.path(), "Servidor", "servidor-da-farmacia"); },
                       false}),
    [](const ::testing::TestParamInfo<CasoInstalacao>& i) { return std::string(i.param.nome); });

TEST(ArquivosBanco, TheSituationNamesTheSafetyCopyAndAMissingFolder) {
    testsupport::TestDir dir;
    escrever(dir.file("bkptemp.fbk"), "copia");
    const data::SituacaoBanco s = data::VerificarArquivoBanco(data::Configuracao(dir.path()));
    EXPECT_EQ(s.copiaSeguranca, dir.file("bkptemp.fbk"));
    EXPECT_TRUE(s.pastaExiste);
    EXPECT_TRUE(s.dataCopia.isValid());
    EXPECT_TRUE(data::textos::CopiaEncontrada(s).contains(QDir::toNativeSeparators(s.arquivo)));

    configurar(dir.path(), "Caminho", dir.file("unidade-ausente/VORDANE.FDB"));
    const data::SituacaoBanco sem = data::VerificarArquivoBanco(data::Configuracao(dir.path()));
    EXPECT_FALSE(sem.pastaExiste);
    EXPECT_TRUE(sem.copiaSeguranca.isEmpty());
    EXPECT_TRUE(data::textos::PastaNaoEncontrada(sem).contains(QDir::toNativeSeparators(dir.file("unidade-ausente"))));
}

// The current folder never decides which database is opened.
TEST(ArquivosBanco, ARelativeCaminhoIsTakenFromTheProgramFolderWhateverTheCurrentFolder) {
    testsupport::TestDir programa;
    testsupport::TestDir outra;
    QDir().mkpath(programa.file("dados"));
    QDir().mkpath(outra.file("dados"));
    ASSERT_TRUE(QFile::copy(testsupport::bancoModelo(), programa.file("dados/VORDANE.FDB")));
    ASSERT_TRUE(QFile::copy(testsupport::bancoModelo(), outra.file("dados/VORDANE.FDB")));
    configurar(programa.path(), "Caminho", "dados/VORDANE.FDB");

    const QString anterior = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(outra.path()));
    const data::Configuracao cfg(programa.path());
    const QString caminho = cfg.caminhoBanco();
    QString aberto;
    {
        data::TDatacliente dm(programa.path());
        dm.ConectarComoAdministrador();
        aberto = dm.ConsultarValor("SELECT MON$DATABASE_NAME FROM MON$DATABASE").toString();
    }
    QDir::setCurrent(anterior);
    EXPECT_EQ(caminho, programa.file("dados/VORDANE.FDB"));
    EXPECT_EQ(QFileInfo(aberto).canonicalFilePath(), QFileInfo(programa.file("dados/VORDANE.FDB")).canonicalFilePath());

    // A server resolves its own paths and aliases: the text is passed on as written.
    configurar(programa.path(), "Servidor", "servidor-da-farmacia");
    configurar(programa.path(), "Caminho", "vordane");
    EXPECT_EQ(data::Configuracao(programa.path()).caminhoBanco(), "vordane");
}

TEST(ArquivosBanco, ANewDatabaseIsBuiltBesideItsNameAndNeverOverAnExistingFile) {
    testsupport::TestDir dir;
    const QString arquivo = dir.file("NOVO.FDB");
    // What a crash during an earlier creation left: a partial file under the working name.
    escrever(arquivo + data::SufixoEmCriacao, QByteArray(4096, 'x'));
    fb::ConnectionParams p;
    p.database = arquivo;
    data::CriarBancoDados(p);
    EXPECT_EQ(versaoDoArquivo(arquivo), data::VersaoAtualEsquema);
    EXPECT_FALSE(QFileInfo::exists(arquivo + data::SufixoEmCriacao));
    {
        fb::Attachment att;
        att.attach(p);
        // the program's page cache, not the engine's small default
        EXPECT_EQ(dbtest::valor(att, "SELECT MON$PAGE_BUFFERS FROM MON$DATABASE").toInt(), data::PaginasCacheBanco);
        att.detach();
    }

    escrever(dir.file("EXISTE.FDB"), "dados da farmacia");
    p.database = dir.file("EXISTE.FDB");
    EXPECT_THROW(data::CriarBancoDados(p), fb::Error);
    EXPECT_EQ(ler(dir.file("EXISTE.FDB")), "dados da farmacia");
    EXPECT_FALSE(QFileInfo::exists(dir.file("EXISTE.FDB") + data::SufixoEmCriacao));
}

struct CasoTroca {
    const char* nome;
    bool destinoExiste;
    bool antigoExiste;
    bool novoExiste;
    bool comAntigo;  // a name for the old file is given
    bool troca;      // expected to succeed
};

class TrocaArquivos : public ::testing::TestWithParam<CasoTroca> {};

// Whatever happens, the new file or the old one is complete at the target or at the old name.
TEST_P(TrocaArquivos, TheOldFileGoesAsideBeforeTheNewOneMovesIn) {
    const CasoTroca& c = GetParam();
    testsupport::TestDir dir;
    const QString novo = dir.file("NOVO.TMP"), destino = dir.file("BANCO.FDB"), antigo = dir.file("BANCO_ANTIGO.FDB");
    if (c.novoExiste) escrever(novo, "novo");
    if (c.destinoExiste) escrever(destino, "atual");
    if (c.antigoExiste) escrever(antigo, "anterior");

    bool trocou = true;
    try {
        data::TrocarArquivo(novo, destino, c.comAntigo ? antigo : QString());
    } catch (const data::ErroArquivo& e) {
        trocou = false;
        EXPECT_FALSE(e.mensagem().isEmpty());
    }
    EXPECT_EQ(trocou, c.troca);
    if (c.troca) {
        EXPECT_EQ(ler(destino), "novo");
        EXPECT_FALSE(QFileInfo::exists(novo));
        if (c.destinoExiste) {
            EXPECT_EQ(ler(antigo), "atual");
        } else if (c.antigoExiste) {
            EXPECT_EQ(ler(antigo), "anterior");
        }
    } else {
        EXPECT_EQ(ler(destino), c.destinoExiste ? QByteArray("atual") : QByteArray());
        EXPECT_EQ(ler(novo), c.novoExiste ? QByteArray("novo") : QByteArray());
        EXPECT_EQ(ler(antigo), c.antigoExiste ? QByteArray("anterior") : QByteArray());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, TrocaArquivos,
    ::testing::Values(CasoTroca{"OverAnExistingFile", true, false, true, true, true},
                      CasoTroca{"ReplacingAnEarlierOldFile", true, true, true, true, true},
                      CasoTroca{"NothingThereYet", false, false, true, true, true},
                      CasoTroca{"NothingThereAndNoOldName", false, false, true, false, true},
                      CasoTroca{"OldFileKeptWhenTheTargetIsMissing", false, true, true, true, true},
                      CasoTroca{"NewFileMissing", true, true, false, true, false},
                      CasoTroca{"ExistingTargetWithoutAnOldName", true, false, true, false, false}),
    [](const ::testing::TestParamInfo<CasoTroca>& i) { return std::string(i.param.nome); });

TEST(ArquivosBanco, ADamagedDatabaseIsToldApartAndTheSafetyCopyPutBackKeepingIt) {
    testsupport::BancoTeste banco;
    {
        fb::Attachment att;
        att.attach(banco.parametros());
        dbtest::sql(att, "INSERT INTO PRESCRITORES (CODIGO, NOME) VALUES (1, 'DR. COPIA')");
        att.detach();
    }
    ASSERT_TRUE(QFile::rename(banco.caminho(), banco.arquivo("BKPTEMP.FBK")));
    const QByteArray danificado = QByteArray(8192, '\0') + "restos de um banco";
    escrever(banco.caminho(), danificado);

    fb::ConnectionParams p = banco.parametros();
    fb::Attachment att;
    try {
        att.attach(p);
        FAIL() << "a damaged file was opened";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(data::BancoDanificado(e)) << e.message().toStdString();
    }
    p.database = banco.arquivo("NAOEXISTE.FDB");
    try {
        att.attach(p);
        FAIL() << "a missing file was opened";
    } catch (const fb::Error& e) {
        EXPECT_FALSE(data::BancoDanificado(e)) << e.message().toStdString();
    }

    const data::SituacaoBanco s = data::VerificarArquivoBanco(data::Configuracao(banco.pasta()));
    ASSERT_TRUE(s.existe);
    ASSERT_EQ(s.copiaSeguranca, banco.arquivo("BKPTEMP.FBK"));
    const QString guardado = data::RestaurarCopiaSeguranca(s);
    EXPECT_TRUE(QFileInfo(guardado).fileName().startsWith("VORDANE_DANIFICADO_")) << guardado.toStdString();
    EXPECT_EQ(ler(guardado), danificado);
    EXPECT_TRUE(QFileInfo::exists(banco.arquivo("BKPTEMP.FBK")));
    att.attach(banco.parametros());
    EXPECT_EQ(dbtest::valor(att, "SELECT NOME FROM PRESCRITORES WHERE CODIGO = 1").toString(), "DR. COPIA");
    att.detach();
    EXPECT_TRUE(data::textos::CopiaRestaurada(s, guardado).contains(QDir::toNativeSeparators(guardado)));
}

}  // namespace

namespace {

// A restore cut off between moving the database aside and moving the restored one in leaves
// NAME_ANTIGO.FDB beside a missing database: it is recognised and moved back.
TEST(ArquivosBanco, TheDatabaseKeptByAnInterruptedRestoreIsRecognisedAndMovedBack) {
    testsupport::BancoTeste banco;
    ASSERT_TRUE(QFile::rename(banco.caminho(), banco.arquivo("VORDANE_ANTIGO.FDB")));
    escrever(banco.arquivo("VORDANE.TMP"), "restauracao pela metade");
    const data::Configuracao cfg(banco.pasta());
    EXPECT_FALSE(data::CriarBancoSeAusente(cfg));
    const data::SituacaoBanco s = data::VerificarArquivoBanco(cfg);
    EXPECT_FALSE(s.existe);
    EXPECT_FALSE(s.novaInstalacao);
    ASSERT_EQ(s.bancoAnterior, banco.arquivo("VORDANE_ANTIGO.FDB"));
    EXPECT_TRUE(data::textos::AnteriorEncontrado(s).contains(QDir::toNativeSeparators(s.bancoAnterior)));

    data::RecolocarBancoAnterior(s);
    EXPECT_FALSE(QFileInfo::exists(banco.arquivo("VORDANE_ANTIGO.FDB")));
    EXPECT_EQ(versaoDoArquivo(banco.caminho()), data::VersaoAtualEsquema);
    EXPECT_EQ(ler(banco.arquivo("VORDANE.TMP")), "restauracao pela metade");
    EXPECT_TRUE(data::VerificarArquivoBanco(cfg).bancoAnterior.isEmpty());
}

}  // namespace
