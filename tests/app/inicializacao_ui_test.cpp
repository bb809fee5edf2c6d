// Start-up: single instance, opening window, connection attempts, reference steps, formats.
#include "app/FFlagAbertura.h"
#include "app/Inicializacao.h"
#include "app/InstanciaUnica.h"
#include "app/Versao.h"
#include "data/Configuracao.h"
#include "data/Esquema.h"
#include "data/UDatacliente.h"
#include "support/BancoTeste.h"
#include "support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUuid>
#include <gtest/gtest.h>

using testsupport::BancoTeste;

namespace {

// Each call yields a new instance name built from a random UUID in 32-hex-digit form, so the tests
// never share a single-instance lock with one another or with a copy of the program already
// running.
QString nomeUnico() {
    return QStringLiteral("fv-teste-") + QUuid::createUuid().toString(QUuid::Id128);
}

// Collects what the replaced start-up steps were asked to do: the import calls in the order they
// came, and the last wait requested, in milliseconds.
struct Registro {
    QStringList chamadas;
    int pausa = 0;
};

// Starts from the default steps and replaces only the three imports and the wait, so the rest of
// start-up runs for real. The lambdas capture r by reference, so r must outlive both the returned
// steps and every executar() that uses them.
app::EtapasInicializacao etapasRegistradas(Registro& r) {
    app::EtapasInicializacao e = app::etapasPadrao();
    e.importarPrescritores = [&r](data::TDatacliente&) { r.chamadas << "prescritores"; };
    e.importarGuiaFarmacia = [&r](data::TDatacliente&) { r.chamadas << "guia"; };
    e.importarInsumos = [&r](data::TDatacliente&, const QString& arq) {
        // Only the file name is recorded, so a path ending in INSUMOS.TXT is logged as
        // "insumos:INSUMOS.TXT" wherever the folder is.
        r.chamadas << "insumos:" + QFileInfo(arq).fileName();
    };
    e.aguardar = [&r](int ms) { r.pausa = ms; };
    return e;
}

// The build number is zero-padded to at least three digits and never truncated: 7 gives "Revisão:
// 007", 12 gives "Revisão: 012", and 1234 keeps all four digits. The window built with build 7
// must show the same text as the free function.
TEST(Abertura, BuildNumberIsPaddedToThreeDigitsAndNeverCut) {
    const std::pair<int, QString> casos[] = {{7, "Revisão: 007"}, {12, "Revisão: 012"}, {1234, "Revisão: 1234"}};
    for (const auto& [build, texto] : casos) EXPECT_EQ(app::textoRevisao(build), texto);
    app::Tfrm_FLAG_ABERTURA w(false, 7, nullptr);
    EXPECT_EQ(w.textoRevisao(), "Revisão: 007");
}

// The fade ticks are driven by hand. After 82 ticks the opacity is 246 (82 times 3) and the fade
// is not yet done. The 83rd tick ends at the full 255 rather than 249, and the Qt window opacity
// is then exactly 1.0.
TEST(Abertura, FadeInEndsOnThe83rdTick) {
    app::Tfrm_FLAG_ABERTURA w(true, 1, nullptr);
    for (int i = 0; i < 82; ++i) w.TimerFadeTimer();
    EXPECT_EQ(w.opacidade(), 246);
    EXPECT_FALSE(w.fadeConcluido());
    w.TimerFadeTimer();
    EXPECT_TRUE(w.fadeConcluido());
    EXPECT_EQ(w.opacidade(), 255);
    EXPECT_DOUBLE_EQ(w.windowOpacity(), 1.0);
}

// mostrarComFade runs the real timer and returns only when the fade is over. By the time it
// returns, the tick count is already 83 and the window is visible.
TEST(Abertura, ShowsAndFadesInWithTheRealTimer) {
    app::Tfrm_FLAG_ABERTURA w(false, 3, nullptr);
    w.mostrarComFade();
    EXPECT_TRUE(w.fadeConcluido());
    EXPECT_EQ(w.ticks(), 83);
    EXPECT_TRUE(w.isVisible());
}

// Holds the lock under the name first, so the start under test finds another instance running.
// That start must stop before it opens or creates the database, and before any step runs.
TEST(Inicializacao, ASecondStartSaysTheProgramIsOpenAndTouchesNothing) {
    const QString nome = nomeUnico();
    app::InstanciaUnica primeira(nome);
    // The first holder must see no other instance; otherwise the random name collided and the test
    // proves nothing.
    ASSERT_FALSE(primeira.outraEmExecucao());

    testsupport::TestDir dir;
    ScriptedDialogs dialogs;
    Registro r;
    app::Inicializacao ini(dir.path(), etapasRegistradas(r));
    // nomeInstancia must be set before executar() so that this start contends for the same lock
    // that primeira holds.
    ini.nomeInstancia = nome;
    EXPECT_EQ(ini.executar(), app::Inicializacao::Resultado::OutraInstancia);
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Information), QStringList{"O Sistema já está aberto"});
    EXPECT_FALSE(QFileInfo::exists(dir.file("VORDANE.FDB")));  // the database was not opened
    // No import step was reached either.
    EXPECT_TRUE(r.chamadas.isEmpty());
}

// An empty folder is a new installation: start-up creates VORDANE.FDB, finds every imported table
// empty and runs all three imports, waits 3500 ms, and shows no dialog.
TEST(Inicializacao, ANewInstallationGetsItsDatabaseAndTheEmptyTablesAreImported) {
    testsupport::TestDir dir;
    ScriptedDialogs dialogs;
    Registro r;
    // An English (US) default locale is set first, so the format checks further down prove that
    // start-up replaces it with decimal commas, dot grouping and day-first dates.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    app::Inicializacao ini(dir.path(), etapasRegistradas(r));
    ini.nomeInstancia = nomeUnico();
    // On failure, the streamed dialog messages explain why start-up did not continue.
    ASSERT_EQ(ini.executar(), app::Inicializacao::Resultado::Continuar) << dialogs.messages().join('\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir.file("VORDANE.FDB")));
    // The imports run in this fixed order: prescribers, guide, then inputs from INSUMOS.TXT.
    EXPECT_EQ(r.chamadas, (QStringList{"prescritores", "guia", "insumos:INSUMOS.TXT"}));
    EXPECT_EQ(r.pausa, 3500);
    EXPECT_TRUE(dialogs.calls().isEmpty());

    data::TDatacliente& dm = *ini.datacliente();
    // A newly created database carries the current schema version.
    EXPECT_EQ(dm.ConsultarValor("SELECT NUMERO FROM VERSAO").toInt(), data::VersaoAtualEsquema);
    // The session marker is written into the USER_SESSION context of the connection that start-up
    // keeps.
    EXPECT_EQ(dm.ConsultarValor("SELECT RDB$GET_CONTEXT('USER_SESSION', 'AUTENTIC') FROM RDB$DATABASE").toString(),
              QString::fromLatin1(data::MarcadorSessao));
    // Fixed regional formats whatever the system's.
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 1), "1.234,5");
    EXPECT_EQ(QLocale().toDate("05/03/2024", "dd/MM/yyyy"), QDate(2024, 3, 5));
}

TEST(Inicializacao, FilledTablesAreNotImportedAndASharedDatabaseGetsNoMarker) {
    // The block prepares a database whose prescriber and input tables already hold rows, whose
    // MODULO marks it as shared, and whose database version is 206. The inner connection closes at
    // the end of the block, before start-up opens the file.
    BancoTeste banco;
    {
        data::TDatacliente dm(banco.pasta());
        dm.CarregarParametrosConexao("SYSDBA", "");
        dm.Conectar();
        // The marker is set on this earlier connection only. The final check reads the
        // USER_SESSION context of start-up's own connection, which is a separate Firebird session.
        dm.DefinirMarcadorSessao();
        dm.Executar("INSERT INTO PRESCRITORES (CODIGO, NOME) VALUES (1, 'DR. A')");
        dm.Executar("INSERT INTO INSUMOS (DCB, INSUMO) VALUES ('123', 'X')");
        dm.Executar("UPDATE PADRAO SET MODULO = 'DROVANTIS'");
        dm.Executar("DELETE FROM VERSOES");
        dm.Executar("INSERT INTO VERSOES (BANCODEDADOS) VALUES (206)");
    }
    ScriptedDialogs dialogs;
    Registro r;
    app::Inicializacao ini(banco.pasta(), etapasRegistradas(r));
    ini.nomeInstancia = nomeUnico();
    ASSERT_EQ(ini.executar(), app::Inicializacao::Resultado::Continuar);
    // Only the guide import runs, because the other two tables are no longer empty.
    EXPECT_EQ(r.chamadas, QStringList{"guia"});
    // A shared database is recognised, and start-up's connection gets no session marker.
    EXPECT_TRUE(ini.BancoCompartilhado);
    EXPECT_TRUE(ini.datacliente()
                    ->ConsultarValor("SELECT RDB$GET_CONTEXT('USER_SESSION', 'AUTENTIC') FROM RDB$DATABASE")
                    .isNull());
}

TEST(Inicializacao, AnOutdatedSharedDatabaseEndsTheProgramBeforeTheLogin) {
    BancoTeste banco;
    {
        data::TDatacliente dm(banco.pasta());
        dm.CarregarParametrosConexao("SYSDBA", "");
        dm.Conectar();
        dm.Executar("UPDATE PADRAO SET MODULO = 'DROVANTIS'");
        dm.Executar("DELETE FROM VERSOES");
        // Database version 205 is refused, while 206 in the previous test is accepted. The refusal
        // ends start-up with one message and without running any import.
        dm.Executar("INSERT INTO VERSOES (BANCODEDADOS) VALUES (205)");
    }
    ScriptedDialogs dialogs;
    Registro r;
    app::Inicializacao ini(banco.pasta(), etapasRegistradas(r));
    ini.nomeInstancia = nomeUnico();
    EXPECT_EQ(ini.executar(), app::Inicializacao::Resultado::BancoRecusado);
    EXPECT_EQ(dialogs.messages(),
              QStringList{QString("A versão do banco de dados do DROVANTIS está defazada para esta versão do SNGPC!!! "
                                  "Favor atualizar o DROVANTIS!!!")});
    EXPECT_TRUE(r.chamadas.isEmpty());
}

TEST(Inicializacao, AFailedConnectionShowsTheEnginesTextAndEnds) {
    testsupport::TestDir dir;
    data::Configuracao cfg(dir.path());
    // The configured path lies in a folder that does not exist, so the connection fails. The
    // single error shown must carry the engine's own text, which names the path.
    cfg.gravarTexto("Caminho", dir.file("nao/existe/VORDANE.FDB"));
    cfg.salvar();
    ScriptedDialogs dialogs;
    Registro r;
    app::Inicializacao ini(dir.path(), etapasRegistradas(r));
    ini.nomeInstancia = nomeUnico();
    EXPECT_EQ(ini.executar(), app::Inicializacao::Resultado::FalhaConexao);
    ASSERT_EQ(dialogs.texts(ScriptedDialogs::Kind::Error).size(), 1);
    EXPECT_TRUE(dialogs.texts(ScriptedDialogs::Kind::Error).front().contains("nao/existe"));
    EXPECT_TRUE(r.chamadas.isEmpty());
}

struct CasoBancoAusente {
    const char* nome;
    // c.criar is the scripted answer to the question of whether to create an empty database.
    bool criar;  // the answer to "create an empty one?"
};

class BancoAusente : public ::testing::TestWithParam<CasoBancoAusente> {};

// A configured database that is not there is named, and an empty one is created only when the
// user says so.
TEST_P(BancoAusente, TheMissingFileIsNamedAndAnEmptyOneIsCreatedOnlyWhenAsked) {
    const CasoBancoAusente c = GetParam();
    testsupport::TestDir dir;
    // The folder exists but the file does not, so the only problem start-up can find is the
    // missing database.
    QDir().mkpath(dir.file("dados"));
    data::Configuracao cfg(dir.path());
    cfg.gravarTexto("Caminho", dir.file("dados/FARMACIA.FDB"));
    cfg.salvar();
    ScriptedDialogs dialogs;
    dialogs.answerQuestion(c.criar);
    Registro r;
    app::Inicializacao ini(dir.path(), etapasRegistradas(r));
    ini.nomeInstancia = nomeUnico();
    const auto resultado = ini.executar();
    ASSERT_EQ(dialogs.texts(ScriptedDialogs::Kind::Question).size(), 1);
    // The question names the full configured path. No other message is shown, whatever the answer.
    EXPECT_TRUE(dialogs.texts(ScriptedDialogs::Kind::Question).front().contains(dir.file("dados/FARMACIA.FDB")));
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(QFileInfo::exists(dir.file("dados/FARMACIA.FDB")), c.criar);
    // The default VORDANE.FDB is never created in place of the configured file.
    EXPECT_FALSE(QFileInfo::exists(dir.file("VORDANE.FDB")));
    if (c.criar) {
        ASSERT_EQ(resultado, app::Inicializacao::Resultado::Continuar);
        EXPECT_EQ(ini.datacliente()->ConsultarValor("SELECT NUMERO FROM VERSAO").toInt(), data::VersaoAtualEsquema);
    } else {
        // Declining ends start-up as a failed connection, and no import runs.
        EXPECT_EQ(resultado, app::Inicializacao::Resultado::FalhaConexao);
        EXPECT_TRUE(r.chamadas.isEmpty());
    }
}

// The name generator turns each case's nome into the test name, for example "Accepted".
INSTANTIATE_TEST_SUITE_P(Respostas, BancoAusente,
                         ::testing::Values(CasoBancoAusente{"Declined", false}, CasoBancoAusente{"Accepted", true}),
                         [](const ::testing::TestParamInfo<CasoBancoAusente>& i) { return std::string(i.param.nome); });

struct CasoCopia {
    const char* nome;
    bool danificado;  // a damaged file at the path (else none)
};

class CopiaDeixada : public ::testing::TestWithParam<CasoCopia> {};

// A safety copy beside a missing or damaged database (a restore or an upgrade interrupted
// between its renames) is offered and put back; a damaged file is kept aside.
TEST_P(CopiaDeixada, IsOfferedAndPutBackBeforeTheLogin) {
    const CasoCopia c = GetParam();
    // A prescriber row is written straight through the engine layer, so its presence after the
    // put-back shows that the copy's contents came back.
    BancoTeste banco;
    {
        fb::ConnectionParams p = banco.parametros();
        fb::Attachment att;
        att.attach(p);
        fb::Transaction t(att);
        fb::Statement st(t, "INSERT INTO PRESCRITORES (CODIGO, NOME) VALUES (7, 'DR. DA COPIA')");
        st.execute();
        t.commit();
        att.detach();
    }
    // Renaming the database to BKPTEMP.FBK leaves only the copy. In the damaged case, 8192 zero
    // bytes are then written at the database path.
    ASSERT_TRUE(QFile::rename(banco.caminho(), banco.arquivo("BKPTEMP.FBK")));
    if (c.danificado) {
        QFile f(banco.caminho());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, '\0'));
    }
    ScriptedDialogs dialogs;
    dialogs.answerQuestion(true);
    Registro r;
    app::Inicializacao ini(banco.pasta(), etapasRegistradas(r));
    ini.nomeInstancia = nomeUnico();
    ASSERT_EQ(ini.executar(), app::Inicializacao::Resultado::Continuar) << dialogs.messages().join('\n').toStdString();
    const QStringList perguntas = dialogs.texts(ScriptedDialogs::Kind::Question);
    ASSERT_EQ(perguntas.size(), 1);
    // The single question names the copy. Its wording differs depending on whether the database
    // could not be opened or was not found.
    EXPECT_TRUE(perguntas.front().contains(banco.arquivo("BKPTEMP.FBK")));
    EXPECT_TRUE(perguntas.front().contains(c.danificado ? "Não foi possível abrir" : "não foi encontrado"))
        << perguntas.front().toStdString();
    // One information message follows the put-back.
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Information).size(), 1);
    EXPECT_EQ(ini.datacliente()->ConsultarValor("SELECT NOME FROM PRESCRITORES WHERE CODIGO = 7").toString(),
              "DR. DA COPIA");
    // The copy stays on disk after it has been put back.
    EXPECT_TRUE(QFileInfo::exists(banco.arquivo("BKPTEMP.FBK")));
    const QStringList guardados = QDir(banco.pasta()).entryList({"VORDANE_DANIFICADO_*"});
    // Only a damaged file is kept aside, under a name starting with VORDANE_DANIFICADO_, and
    // exactly once.
    EXPECT_EQ(guardados.size(), c.danificado ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Casos, CopiaDeixada,
                         ::testing::Values(CasoCopia{"BesideAMissingDatabase", false},
                                           CasoCopia{"BesideADamagedDatabase", true}),
                         [](const ::testing::TestParamInfo<CasoCopia>& i) { return std::string(i.param.nome); });

// A file left as VORDANE_ANTIGO.FDB is offered in a single question. When accepted, it is moved
// back to the database path and the old name no longer exists.
TEST(Inicializacao, TheDatabaseKeptByAnInterruptedRestoreIsOfferedBack) {
    BancoTeste banco;
    ASSERT_TRUE(QFile::rename(banco.caminho(), banco.arquivo("VORDANE_ANTIGO.FDB")));
    ScriptedDialogs dialogs;
    dialogs.answerQuestion(true);
    Registro r;
    app::Inicializacao ini(banco.pasta(), etapasRegistradas(r));
    ini.nomeInstancia = nomeUnico();
    ASSERT_EQ(ini.executar(), app::Inicializacao::Resultado::Continuar) << dialogs.messages().join('\n').toStdString();
    const QStringList perguntas = dialogs.texts(ScriptedDialogs::Kind::Question);
    ASSERT_EQ(perguntas.size(), 1);
    EXPECT_TRUE(perguntas.front().contains(banco.arquivo("VORDANE_ANTIGO.FDB")));
    EXPECT_TRUE(QFileInfo::exists(banco.caminho()));
    EXPECT_FALSE(QFileInfo::exists(banco.arquivo("VORDANE_ANTIGO.FDB")));
}

TEST(Inicializacao, AnUnreadableSettingsFileIsNamedAndNoDatabaseIsCreated) {
    testsupport::TestDir dir;
    // A directory created under the settings file's name makes that file unreadable. Start-up must
    // fail with one message naming the path and must create no database.
    QDir().mkpath(dir.file("vordane.ini"));
    ScriptedDialogs dialogs;
    Registro r;
    app::Inicializacao ini(dir.path(), etapasRegistradas(r));
    ini.nomeInstancia = nomeUnico();
    EXPECT_EQ(ini.executar(), app::Inicializacao::Resultado::FalhaConexao);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().front().contains(dir.file("vordane.ini")));
    EXPECT_FALSE(QFileInfo::exists(dir.file("VORDANE.FDB")));
}

// A settings file that cannot be read ends the start with its name; its defaults would name
// another database, so nothing is created.
TEST(Inicializacao, AnUnreadableSettingsFileEndsTheStartAndCreatesNothing) {
    testsupport::TestDir dir;
    {
        QFile f(dir.file("vordane.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A header, one entry and a comment of data::ArquivoIni::TamanhoMaximo bytes make the file
        // longer than the reader's limit. It is rejected as a whole and its Tema entry is never
        // used.
        f.write("[Vordane]\r\nTema=E\r\n; " + QByteArray(data::ArquivoIni::TamanhoMaximo, 'x') + "\r\n");
    }
    ScriptedDialogs dialogs;
    Registro r;
    app::Inicializacao ini(dir.path(), etapasRegistradas(r));
    ini.nomeInstancia = nomeUnico();
    EXPECT_EQ(ini.executar(), app::Inicializacao::Resultado::FalhaConexao);
    const QStringList erros = dialogs.texts(ScriptedDialogs::Kind::Error);
    ASSERT_EQ(erros.size(), 1);
    // The error begins with the fixed sentence followed by the settings file's path.
    EXPECT_TRUE(erros.front().startsWith("Não foi possível ler o arquivo de configuração " + dir.file("vordane.ini")))
        << erros.front().toStdString();
    EXPECT_TRUE(r.chamadas.isEmpty());
    // Only the settings file remains in the folder: no database and no other file was written.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"vordane.ini"});
}

TEST(Inicializacao, TheSecondAdministratorPasswordOpensQuietly) {
    REQUIRE_FB_SERVER(srv);
    // The process id in the file name keeps parallel runs on one server apart. A leftover file
    // from an earlier run is removed before creation.
    const QString arquivo = QDir(srv.pasta).filePath(QStringLiteral("ini-%1.fdb").arg(QCoreApplication::applicationPid()));
    fb::ConnectionParams p;
    p.server = srv.host;
    p.database = arquivo;
    p.password = srv.senha;
    QFile::remove(arquivo);
    {
        // A minimal schema: a MODULO row that marks the database as shared, version 206, and the
        // three tables that start-up inspects for imports.
        fb::Attachment a;
        a.create(p);
        a.executeImmediate("CREATE TABLE PADRAO (MODULO VARCHAR(20))");
        a.executeImmediate("INSERT INTO PADRAO VALUES ('DROVANTIS')");
        a.executeImmediate("CREATE TABLE VERSOES (BANCODEDADOS INTEGER)");
        a.executeImmediate("INSERT INTO VERSOES VALUES (206)");
        for (const char* t : {"PRESCRITORES (CODIGO INTEGER, NOME VARCHAR(100), REGISTRO VARCHAR(30))",
                              "TABELAGUIADAFARMACIA (REGISTROMS VARCHAR(13))", "INSUMOS (DCB VARCHAR(20), INSUMO VARCHAR(60))"})
            a.executeImmediate(QStringLiteral("CREATE TABLE ") + t);
    }
    testsupport::TestDir dir;
    data::Configuracao cfg(dir.path());
    cfg.gravarTexto("Servidor", srv.host);
    cfg.gravarTexto("Caminho", arquivo);
    // The first password stored is wrong and the alternative is right. Start-up must connect with
    // the alternative, show no dialog, and keep it in its connection parameters.
    cfg.gravarServico("SenhaBanco", "errada");
    cfg.gravarServico("SenhaBancoAlternativa", srv.senha);
    cfg.salvar();
    ScriptedDialogs dialogs;
    Registro r;
    {
        app::Inicializacao ini(dir.path(), etapasRegistradas(r));
        ini.nomeInstancia = nomeUnico();
        EXPECT_EQ(ini.executar(), app::Inicializacao::Resultado::Continuar);
        EXPECT_TRUE(dialogs.calls().isEmpty()) << dialogs.messages().join('\n').toStdString();
        EXPECT_EQ(ini.datacliente()->parametrosConexao().password, srv.senha);
    }
    fb::Attachment a;
    a.attach(p);
    a.drop();
}

}  // namespace
