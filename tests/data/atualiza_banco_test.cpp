// The upgrade runner on real databases: version paths, the safety copy, shared databases.
#include "banco_versao.h"
#include "data/Configuracao.h"
#include "data/Esquema.h"
#include "data/UAtualizaBanco.h"
#include "data/UDatacliente.h"
#include "support/BancoTeste.h"
#include "support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using dbtest::BancoVersao;

namespace {

const QString kAviso = QString::fromUtf8(data::mensagens::AvisoAtualizacao);

int versaoDoArquivo(const QString& caminho) {
    fb::ConnectionParams p;
    p.database = caminho;
    fb::Attachment att;
    att.attach(p);
    const int v = dbtest::valor(att, "SELECT NUMERO FROM VERSAO").toInt();
    att.detach();
    return v;
}

QString copiaSeguranca(const QString& pasta) {
    return data::arquivoNaPasta(pasta, QString::fromLatin1(data::NomeCopiaSeguranca));
}

int larguraColuna(fb::Attachment& att, const QString& tabela, const QString& coluna) {
    return dbtest::valor(att,
                         "SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F "
                         "ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = :T "
                         "AND RF.RDB$FIELD_NAME = :C",
                         {{"T", tabela}, {"C", coluna}})
        .toInt();
}

// The scripts of the program, with one of them replaced.
std::function<std::optional<QString>(const QString&)> comScript(const QString& caminho, const QString& texto) {
    return [caminho, texto](const QString& c) -> std::optional<QString> {
        if (c == caminho) return texto;
        return data::ScriptDoPrograma(c);
    };
}

TEST(AtualizaBanco, AnOwnDatabaseAt25RunsSteps26ToTheCurrentVersionWithOneCopyAndOneWarning) {
    BancoVersao banco(25);
    auto dm = banco.conectar();
    dbtest::sql(dm->IBVordane(), "INSERT INTO PRODUTOS (CODIGO, PRODUTO, REGMS) VALUES ('P1', 'TESTE', '1000000000001')");
    {
        QFile antiga(banco.arquivo("bkptemp.fbk"));  // left by an earlier run
        ASSERT_TRUE(antiga.open(QIODevice::WriteOnly));
        antiga.write("old copy");
    }
    ScriptedDialogs dialogs;
    const data::ResultadoAtualizacao r = dbtest::atualizarComDialogos(*dm);

    EXPECT_FALSE(r.falhou);
    EXPECT_FALSE(r.compartilhado);
    EXPECT_FALSE(r.encerrar);
    EXPECT_EQ(r.versao, data::VersaoAtualEsquema);
    EXPECT_EQ(r.etapasExecutadas, data::VersaoAtualEsquema - 25);  // steps 26 to the current one
    EXPECT_EQ(dialogs.messages(), QStringList{kAviso});
    EXPECT_TRUE(dialogs.texts(ScriptedDialogs::Kind::Question).isEmpty());
    // The connection is open again and the data survived.
    ASSERT_TRUE(dm->Conectado());
    EXPECT_EQ(dbtest::valor(dm->IBVordane(), "SELECT NUMERO FROM VERSAO").toInt(), data::VersaoAtualEsquema);
    EXPECT_EQ(dbtest::valor(dm->IBVordane(), "SELECT PRODUTO FROM PRODUTOS WHERE CODIGO = 'P1'").toString(), "TESTE");
    // One copy, made before step 26: it still holds version 25. It stays after a good run.
    const QString copia = copiaSeguranca(banco.pasta());
    ASSERT_TRUE(QFileInfo::exists(copia));
    EXPECT_FALSE(QFileInfo::exists(banco.arquivo("bkptemp.fbk")));
    dm->Desconectar();
    EXPECT_EQ(versaoDoArquivo(copia), 25);
}

TEST(AtualizaBanco, ADatabaseAtTheCurrentVersionRunsNothingCopiesNothingAndSaysNothing) {
    testsupport::BancoTeste banco;
    data::TDatacliente dm(banco.pasta());
    dm.CarregarParametrosConexao("SYSDBA", "");
    dm.Conectar();
    ScriptedDialogs dialogs;
    std::vector<QString> pedidos;
    data::OpcoesAtualizacao op;
    op.carregarScript = [&](const QString& c) {
        pedidos.push_back(c);
        return data::ScriptDoPrograma(c);
    };
    const auto r = dbtest::atualizarComDialogos(dm, op);
    EXPECT_FALSE(r.falhou);
    EXPECT_FALSE(r.compartilhado);
    EXPECT_EQ(r.versao, data::VersaoAtualEsquema);
    EXPECT_EQ(r.etapasExecutadas, 0);
    EXPECT_FALSE(r.copiaFeita);
    EXPECT_TRUE(dialogs.calls().isEmpty());
    EXPECT_TRUE(pedidos.empty());
    EXPECT_FALSE(QFileInfo::exists(copiaSeguranca(banco.pasta())));
    EXPECT_TRUE(dm.Conectado());
}

TEST(AtualizaBanco, AFailingStepRestoresTheCopyShowsTheEngineMessageAndStops) {
    BancoVersao banco(25);
    auto dm = banco.conectar();
    dbtest::sql(dm->IBVordane(), "INSERT INTO PRODUTOS (CODIGO, PRODUTO) VALUES ('P1', 'ANTES')");
    std::vector<QString> pedidos;
    data::OpcoesAtualizacao op;
    const auto falha = comScript("steps/30_1.sql", "ALTER TABLE TABELA_QUE_NAO_EXISTE ADD X INTEGER;");
    op.carregarScript = [&](const QString& c) {
        pedidos.push_back(c);
        return falha(c);
    };
    {
        ScriptedDialogs dialogs;
        const auto r = dbtest::atualizarComDialogos(*dm, op);
        EXPECT_TRUE(r.falhou);
        EXPECT_EQ(r.versao, 25);
        ASSERT_EQ(dialogs.messages().size(), 2);
        EXPECT_EQ(dialogs.messages().at(0), kAviso);
        EXPECT_TRUE(dialogs.messages().at(1).contains("TABELA_QUE_NAO_EXISTE")) << dialogs.messages().at(1).toStdString();
        EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Error).size(), 1);
    }
    // No later step was even loaded.
    static const QRegularExpression etapa("^steps/(\\d\\d)_");
    int maior = 0;
    for (const QString& c : pedidos)
        if (const auto m = etapa.match(c); m.hasMatch()) maior = std::max(maior, m.captured(1).toInt());
    EXPECT_EQ(maior, 30);
    // Everything of this run is undone: step 26 widened the council column, the copy did not.
    ASSERT_TRUE(dm->Conectado());
    EXPECT_EQ(dbtest::valor(dm->IBVordane(), "SELECT NUMERO FROM VERSAO").toInt(), 25);
    EXPECT_EQ(larguraColuna(dm->IBVordane(), "SAIDACONTROLADOS", "CONSELHOPROFISSIONAL"), 4);
    EXPECT_EQ(dbtest::valor(dm->IBVordane(), "SELECT PRODUTO FROM PRODUTOS WHERE CODIGO = 'P1'").toString(), "ANTES");
    EXPECT_FALSE(QFileInfo::exists(copiaSeguranca(banco.pasta())));

    // The next start begins again at step 26 and completes.
    ScriptedDialogs dialogs;
    const auto r = dbtest::atualizarComDialogos(*dm);
    EXPECT_FALSE(r.falhou);
    EXPECT_EQ(r.versao, data::VersaoAtualEsquema);
    EXPECT_EQ(r.etapasExecutadas, data::VersaoAtualEsquema - 25);  // steps 26 to the current one
    EXPECT_EQ(dialogs.messages(), QStringList{kAviso});
}

TEST(AtualizaBanco, TheStepAfterSixIsEightAndSevenIsNeverWritten) {
    BancoVersao banco(6);
    auto dm = banco.conectar();
    auto& att = dm->IBVordane();
    dbtest::sql(att, "CREATE TABLE VERSOESGRAVADAS (NUMERO INTEGER)");
    dbtest::sql(att,
                "CREATE TRIGGER VERSAO_REGISTRA FOR VERSAO ACTIVE AFTER INSERT OR UPDATE POSITION 0 AS "
                "BEGIN INSERT INTO VERSOESGRAVADAS (NUMERO) VALUES (NEW.NUMERO); END");
    std::vector<QString> pedidos;
    data::OpcoesAtualizacao op;
    op.ultimaEtapa = 10;
    op.carregarScript = [&](const QString& c) {
        pedidos.push_back(c);
        return data::ScriptDoPrograma(c);
    };
    ScriptedDialogs dialogs;
    const auto r = dbtest::atualizarComDialogos(*dm, op);
    EXPECT_FALSE(r.falhou);
    EXPECT_EQ(r.versao, 10);
    std::vector<int> gravadas;
    for (const auto& l : dbtest::linhas(att, "SELECT NUMERO FROM VERSOESGRAVADAS")) gravadas.push_back(l.at(0).toInt());
    EXPECT_EQ(gravadas, (std::vector<int>{8, 9, 10}));
    for (const QString& c : pedidos) EXPECT_FALSE(c.startsWith("steps/07")) << c.toStdString();
}

struct CasoCompartilhado {
    int versaoErp;
    bool semVersao;  // the program's VERSAO table is missing
    bool recusado;
};

class BancoCompartilhado : public ::testing::TestWithParam<CasoCompartilhado> {};

TEST_P(BancoCompartilhado, TheErpVersionDecidesAndNoStepRuns) {
    const CasoCompartilhado c = GetParam();
    testsupport::BancoTeste banco;
    {
        fb::Attachment att;
        att.attach(banco.parametros());
        dbtest::sql(att, "UPDATE PADRAO SET MODULO = 'DROVANTIS'");
        dbtest::sql(att, "INSERT INTO VERSOES (BANCODEDADOS) VALUES (:V)", {{"V", c.versaoErp}});
        if (c.semVersao) dbtest::sql(att, "DROP TABLE VERSAO");
        att.detach();
    }
    data::TDatacliente dm(banco.pasta());
    dm.CarregarParametrosConexao("SYSDBA", "");
    dm.Conectar();
    ScriptedDialogs dialogs;
    std::vector<QString> pedidos;
    data::OpcoesAtualizacao op;
    op.carregarScript = [&](const QString& p) {
        pedidos.push_back(p);
        return data::ScriptDoPrograma(p);
    };
    const auto r = dbtest::atualizarComDialogos(dm, op);
    EXPECT_TRUE(r.compartilhado);
    EXPECT_FALSE(r.falhou);
    EXPECT_EQ(r.encerrar, c.recusado);
    EXPECT_EQ(r.etapasExecutadas, 0);
    EXPECT_TRUE(pedidos.empty());
    EXPECT_FALSE(QFileInfo::exists(copiaSeguranca(banco.pasta())));
    if (c.recusado) {
        EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(data::mensagens::DrovantisDefasado)});
        EXPECT_FALSE(dm.Conectado());
    } else {
        EXPECT_TRUE(dialogs.calls().isEmpty());
        ASSERT_TRUE(dm.Conectado());
        // No step ran: a missing VERSAO stays missing.
        EXPECT_EQ(dbtest::valor(dm.IBVordane(),
                                "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'VERSAO'")
                      .toInt(),
                  c.semVersao ? 0 : 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Versoes, BancoCompartilhado,
                         ::testing::Values(CasoCompartilhado{205, false, true}, CasoCompartilhado{0, false, true},
                                           CasoCompartilhado{206, false, false}, CasoCompartilhado{206, true, false},
                                           CasoCompartilhado{310, true, false}));

TEST(AtualizaBanco, ASharedDatabaseWithoutTheErpVersionTableEndsWithTheEngineMessage) {
    testsupport::BancoTeste banco;
    {
        fb::Attachment att;
        att.attach(banco.parametros());
        dbtest::sql(att, "UPDATE PADRAO SET MODULO = 'DROVANTIS'");
        dbtest::sql(att, "DROP TABLE VERSOES");
        att.detach();
    }
    data::TDatacliente dm(banco.pasta());
    dm.CarregarParametrosConexao("SYSDBA", "");
    dm.Conectar();
    ScriptedDialogs dialogs;
    const auto r = dbtest::atualizarComDialogos(dm);
    EXPECT_TRUE(r.compartilhado);
    EXPECT_TRUE(r.encerrar);
    ASSERT_EQ(dialogs.texts(ScriptedDialogs::Kind::Error).size(), 1);
    EXPECT_TRUE(dialogs.texts(ScriptedDialogs::Kind::Error).front().contains("VERSOES"));
}

// Databases without PADRAO.MODULO (below version 20).
struct CasoSemModulo {
    int versao;
    int versaoErp;  // 0: VERSOES left empty
    bool proprio;
};

class BancoSemModulo : public ::testing::TestWithParam<CasoSemModulo> {};

TEST_P(BancoSemModulo, IsTheProgramsOwnWhenItHasVersaoOrNoErpVersion) {
    const CasoSemModulo c = GetParam();
    BancoVersao banco(c.versao);
    auto dm = banco.conectar();
    if (c.versaoErp > 0)
        dbtest::sql(dm->IBVordane(), "INSERT INTO VERSOES (BANCODEDADOS) VALUES (:V)", {{"V", c.versaoErp}});
    ScriptedDialogs dialogs;
    data::OpcoesAtualizacao op;
    op.ultimaEtapa = c.versao + 1;
    const auto r = dbtest::atualizarComDialogos(*dm, op);
    EXPECT_EQ(r.compartilhado, !c.proprio);
    if (c.proprio) {
        EXPECT_FALSE(r.falhou);
        EXPECT_EQ(r.versao, c.versao + 1);
        EXPECT_EQ(dialogs.messages(), QStringList{kAviso});
    } else {
        EXPECT_TRUE(r.encerrar);
        EXPECT_EQ(r.etapasExecutadas, 0);
        EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(data::mensagens::DrovantisDefasado)});
    }
}

INSTANTIATE_TEST_SUITE_P(Versoes, BancoSemModulo,
                         ::testing::Values(CasoSemModulo{0, 0, true}, CasoSemModulo{0, 150, false},
                                           CasoSemModulo{4, 150, true}, CasoSemModulo{18, 0, true}));

TEST(AtualizaBanco, WithoutAReachableFileNoStepRunsAndTheUserIsTold) {
    BancoVersao banco(25);
    auto dm = banco.conectar();
    ScriptedDialogs dialogs;
    data::OpcoesAtualizacao op;
    op.arquivoBanco = [](const fb::ConnectionParams&) { return QString(); };
    const auto r = dbtest::atualizarComDialogos(*dm, op);
    EXPECT_TRUE(r.falhou);
    EXPECT_FALSE(r.copiaFeita);
    EXPECT_EQ(r.etapasExecutadas, 0);
    EXPECT_EQ(r.versao, 25);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().front().contains("Nenhuma etapa da atualização foi executada"));
    EXPECT_TRUE(dialogs.messages().front().contains(banco.caminho()));
    EXPECT_TRUE(dm->Conectado());
}

TEST(AtualizaBanco, TheDatabaseFileIsLocalOnlyWhenItExistsOnThisMachine) {
    testsupport::TestDir dir;
    const QString existe = dir.file("BANCO.FDB");
    QFile f(existe);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    struct Caso {
        QString servidor;
        QString caminho;
        bool local;
    };
    const Caso casos[] = {
        {"", existe, true},
        {"", dir.file("OUTRO.FDB"), false},
        {"", "", false},
        {"127.0.0.1", existe, true},
        {"localhost", existe, true},
        {"servidor-da-farmacia", existe, false},
        {"192.168.0.10", existe, false},
        {"servidor-da-farmacia", "C:\\dados\\VORDANE.FDB", false},
    };
    for (const Caso& c : casos) {
        fb::ConnectionParams p;
        p.server = c.servidor;
        p.database = c.caminho;
        EXPECT_EQ(!data::ArquivoBancoLocal(p).isEmpty(), c.local)
            << c.servidor.toStdString() << " " << c.caminho.toStdString();
    }
}

TEST(AtualizaBanco, StepTwentyFailsQuietlyAndTheRunGoesOn) {
    BancoVersao banco(19);
    auto dm = banco.conectar();
    ScriptedDialogs dialogs;
    data::OpcoesAtualizacao op;
    op.ultimaEtapa = 21;
    op.carregarScript = comScript("steps/20_2.sql", "CREATE TABLE VALIDACAOANVISA (X INTEGER);");
    const auto r = dbtest::atualizarComDialogos(*dm, op);
    EXPECT_FALSE(r.falhou);
    EXPECT_EQ(dialogs.messages(), QStringList{kAviso});
    // Nothing restored: the copy is still there and step 21 wrote its version.
    EXPECT_TRUE(QFileInfo::exists(copiaSeguranca(banco.pasta())));
    EXPECT_EQ(r.versao, 21);
    EXPECT_EQ(r.etapasExecutadas, 1);
}

TEST(AtualizaBanco, ANewInstallationGetsItsDatabaseOnlyWithoutAServer) {
    testsupport::TestDir dir;
    data::Configuracao semServidor(dir.path());
    EXPECT_TRUE(data::CriarBancoSeAusente(semServidor));
    EXPECT_EQ(versaoDoArquivo(semServidor.caminhoBanco()), data::VersaoAtualEsquema);
    EXPECT_FALSE(data::CriarBancoSeAusente(semServidor));  // it exists now

    testsupport::TestDir outra;
    data::Configuracao comServidor(outra.path());
    comServidor.gravarTexto(data::chaves::Servidor, "servidor-da-farmacia");
    comServidor.gravarTexto(data::chaves::Caminho, outra.file("NOVO.FDB"));
    comServidor.salvar();
    EXPECT_FALSE(data::CriarBancoSeAusente(data::Configuracao(outra.path())));
    EXPECT_FALSE(QFileInfo::exists(outra.file("NOVO.FDB")));
}

// Through the Firebird server on this machine: the server lets the file go when the runner
// disconnects, so the copy and the restore are plain file operations here too.
TEST(AtualizaBanco, ThroughTheServerTheCopyAndTheRestoreWork) {
    REQUIRE_FB_SERVER(srv);
    testsupport::TestDir pasta;
    const QString arquivo =
        QDir(srv.pasta).filePath(QStringLiteral("runner-%1.fdb").arg(QCoreApplication::applicationPid()));
    QFile::remove(arquivo);
    ASSERT_TRUE(QFile::copy(dbtest::modeloVersao(25), arquivo));
    QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    data::Configuracao cfg(pasta.path());
    cfg.gravarTexto(data::chaves::Servidor, srv.host);
    cfg.gravarTexto(data::chaves::Caminho, arquivo);
    cfg.salvar();
    data::TDatacliente dm(pasta.path());
    dm.CarregarParametrosConexao("SYSDBA", srv.senha);
    dm.Conectar();
    {
        ScriptedDialogs dialogs;
        data::OpcoesAtualizacao op;
        op.carregarScript = comScript("steps/40_1.sql", "DROP TABLE TABELA_QUE_NAO_EXISTE;");
        const auto r = dbtest::atualizarComDialogos(dm, op);
        EXPECT_TRUE(r.falhou);
        EXPECT_EQ(r.versao, 25);
        EXPECT_EQ(dialogs.messages().size(), 2);
    }
    {
        ScriptedDialogs dialogs;
        const auto r = dbtest::atualizarComDialogos(dm);
        EXPECT_FALSE(r.falhou) << dialogs.messages().join("\n").toStdString();
        EXPECT_EQ(r.versao, data::VersaoAtualEsquema);
        EXPECT_TRUE(r.copiaFeita);
        EXPECT_EQ(dbtest::valor(dm.IBVordane(), "SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS "
                                                "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION")
                      .toString(),
                  "TCPv4");
    }
    dm.IBVordane().drop();
    QFile::remove(copiaSeguranca(srv.pasta));
}

}  // namespace

namespace {

struct CasoQueda {
    const char* nome;
    bool proximaFalha;  // the run after the crash fails at a later step
};

class QuedaNaAtualizacao : public ::testing::TestWithParam<CasoQueda> {};

// A run that dies half-way (power cut, killed process) leaves the database half-upgraded. The
// next run must keep the copy of the last completed version and, when it fails, put that back.
TEST_P(QuedaNaAtualizacao, TheCopyOfTheLastCompletedVersionIsKeptUntilARunFinishes) {
    const CasoQueda c = GetParam();
    BancoVersao banco(25);
    auto dm = banco.conectar();
    dbtest::sql(dm->IBVordane(), "INSERT INTO PRODUTOS (CODIGO, PRODUTO) VALUES ('P1', 'ANTES')");
    const QString marca = banco.arquivo(QString::fromLatin1(data::NomeMarcaAtualizacao));
    {
        ScriptedDialogs dialogs;
        data::OpcoesAtualizacao op;
        op.carregarScript = [](const QString& caminho) -> std::optional<QString> {
            if (caminho == QLatin1String("steps/31_1.sql")) throw std::runtime_error("queda de energia");
            return data::ScriptDoPrograma(caminho);
        };
        EXPECT_THROW(dbtest::atualizarComDialogos(*dm, op), std::runtime_error);
    }
    dm->Desconectar();
    EXPECT_EQ(versaoDoArquivo(banco.caminho()), 30);
    EXPECT_EQ(versaoDoArquivo(copiaSeguranca(banco.pasta())), 25);
    EXPECT_TRUE(QFileInfo::exists(marca));

    ScriptedDialogs dialogs;
    data::OpcoesAtualizacao op;
    if (c.proximaFalha) op.carregarScript = comScript("steps/35_1.sql", "DROP TABLE TABELA_QUE_NAO_EXISTE;");
    const auto r = dbtest::atualizarComDialogos(*dm, op);
    EXPECT_EQ(dialogs.messages().front(), kAviso);
    EXPECT_FALSE(r.copiaFeita);  // the earlier copy protected this run
    EXPECT_FALSE(QFileInfo::exists(marca));
    EXPECT_FALSE(QFileInfo::exists(banco.caminho() + ".falha"));
    EXPECT_EQ(r.falhou, c.proximaFalha);
    if (c.proximaFalha) {
        // Back to the last completed version, not to the half-upgraded state of the crash.
        EXPECT_EQ(r.versao, 25);
        EXPECT_EQ(larguraColuna(dm->IBVordane(), "SAIDACONTROLADOS", "CONSELHOPROFISSIONAL"), 4);
        EXPECT_TRUE(r.erro.contains("TABELA_QUE_NAO_EXISTE"));
    } else {
        EXPECT_EQ(r.versao, data::VersaoAtualEsquema);
        dm->Desconectar();
        EXPECT_EQ(versaoDoArquivo(copiaSeguranca(banco.pasta())), 25);
        dm->Conectar();
    }
    EXPECT_EQ(dbtest::valor(dm->IBVordane(), "SELECT PRODUTO FROM PRODUTOS WHERE CODIGO = 'P1'").toString(), "ANTES");
}

INSTANTIATE_TEST_SUITE_P(Casos, QuedaNaAtualizacao,
                         ::testing::Values(CasoQueda{"NextRunCompletes", false}, CasoQueda{"NextRunFails", true}),
                         [](const ::testing::TestParamInfo<CasoQueda>& i) { return std::string(i.param.nome); });

// A finished run (even one with nothing to do) leaves no marker: a later upgrade then copies
// the database as it is, never an old copy.
TEST(AtualizaBanco, AFinishedRunReplacesTheCopyAtTheNextUpgrade) {
    BancoVersao banco(44);
    auto dm = banco.conectar();
    ScriptedDialogs dialogs;
    data::OpcoesAtualizacao ate45;
    ate45.ultimaEtapa = 45;
    ASSERT_FALSE(dbtest::atualizarComDialogos(*dm, ate45).falhou);
    EXPECT_FALSE(QFileInfo::exists(banco.arquivo(QString::fromLatin1(data::NomeMarcaAtualizacao))));
    const auto r = dbtest::atualizarComDialogos(*dm);
    EXPECT_TRUE(r.copiaFeita);
    dm->Desconectar();
    EXPECT_EQ(versaoDoArquivo(copiaSeguranca(banco.pasta())), 45);
    EXPECT_FALSE(QFileInfo::exists(copiaSeguranca(banco.pasta()) + ".nova"));
}

// The runner opens no window: what it says reaches the caller through the callbacks and the result.
TEST(AtualizaBanco, TheRunnerShowsNothingItselfAndReportsThroughItsCallbacks) {
    BancoVersao banco(25);
    auto dm = banco.conectar();
    ScriptedDialogs dialogs;  // would record any box the runner opened itself
    QStringList avisos;
    data::OpcoesAtualizacao op;
    op.avisar = [&](const QString& t) { avisos << t; };
    op.carregarScript = comScript("steps/27_1.sql", "DROP TABLE TABELA_QUE_NAO_EXISTE;");
    const auto r = data::AtualizarBanco(*dm, op);
    EXPECT_TRUE(dialogs.calls().isEmpty());
    EXPECT_EQ(avisos, QStringList{kAviso});
    EXPECT_TRUE(r.falhou);
    EXPECT_TRUE(r.erro.contains("TABELA_QUE_NAO_EXISTE")) << r.erro.toStdString();
    EXPECT_TRUE(r.aviso.isEmpty());
}

}  // namespace
