// Self-update without windows: versions, download addresses, the signed package, the start-up
// installation and the replacement helper run against a dummy program.
#include "app/JanelasTeste.h"
#include "app/PacoteAtualizacaoTeste.h"
#include "app/UAtualizacao.h"
#include "support/FakeHttpsServer.h"
#include "support/TestDirs.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

using testes::ChaveTeste;
using testsupport::TestDir;

namespace {

// Returns the whole file, or an empty array when it cannot be opened, so a file not yet written
// compares equal to empty rather than failing.
QByteArray ler(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper returns only from this helper on failure; the calling test goes on.
// WriteOnly truncates any previous contents.
void gravar(const QString& caminho, const QByteArray& dados) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dados);
}

// ---------------------------------------------------------------- versions

struct CasoVersao {
    const char* disponivel;
    const char* atual;
    // Expected sign of the comparison: 1 when `disponivel` is newer, 0 when equal, -1 when older.
    int sinal;
};

class Versoes : public ::testing::TestWithParam<CasoVersao> {};

// The result is reduced to its sign with (r > 0) - (r < 0), e.g. r = 5 gives 1 - 0 = 1, so only
// the direction is checked, and VersaoMaisNova must be true exactly when that sign is 1.
TEST_P(Versoes, CompareFourIntegersFromTheLeft) {
    const int r = app::CompararVersoes(GetParam().disponivel, GetParam().atual);
    EXPECT_EQ((r > 0) - (r < 0), GetParam().sinal);
    EXPECT_EQ(app::VersaoMaisNova(GetParam().disponivel, GetParam().atual), GetParam().sinal > 0);
}

INSTANTIATE_TEST_SUITE_P(Casos, Versoes,
                         ::testing::Values(CasoVersao{"2.5.10.0", "2.5.9.7", 1}, CasoVersao{"2.5.9.7", "2.5.9.7", 0},
                                           CasoVersao{"2.5.9.6", "2.5.9.7", -1}, CasoVersao{"10.0.0.0", "9.9.9.9", 1},
                                           CasoVersao{"1.0.0", "1.0.0.7", 0}, CasoVersao{"1.0.1", "1.0.0.7", 1}));

struct CasoBuild {
    // Copied into VersaoPublicada::sngpc; only its fourth number is set against `build`.
    int publicada[4];
    int build;
    bool atualizado;
};

class BuildPublicado : public ::testing::TestWithParam<CasoBuild> {};

TEST_P(BuildPublicado, OnlyTheBuildNumberDecides) {
    app::VersaoPublicada v;
    std::copy(std::begin(GetParam().publicada), std::end(GetParam().publicada), v.sngpc);
    EXPECT_EQ(app::SistemaAtualizado(v, GetParam().build), GetParam().atualizado);
}

// {9,9,9,7} against build 7 counts as up to date despite larger leading numbers, and both 8 and 6
// against 7 count as not up to date, so any difference in the last number means an update is due.
INSTANTIATE_TEST_SUITE_P(Casos, BuildPublicado,
                         ::testing::Values(CasoBuild{{9, 9, 9, 7}, 7, true}, CasoBuild{{1, 0, 0, 8}, 7, false},
                                           CasoBuild{{1, 0, 0, 6}, 7, false}));

// ---------------------------------------------------------------- download

struct CasoEnderecos {
    const char* url;
    // The addresses EnderecosDownload must return, in this order.
    std::vector<const char*> tentativas;
};

class Enderecos : public ::testing::TestWithParam<CasoEnderecos> {};

TEST_P(Enderecos, RetriesStripTheSchemeWithWwwThenWwwAlone) {
    QStringList esperado;
    for (const char* t : GetParam().tentativas) esperado << t;
    EXPECT_EQ(app::EnderecosDownload(GetParam().url), esperado);
}

INSTANTIATE_TEST_SUITE_P(Casos, Enderecos,
                         ::testing::Values(CasoEnderecos{"https://www.trevalis.com.br/trevalissystem/SNGPC.ZIP",
                                                         {"https://www.trevalis.com.br/trevalissystem/SNGPC.ZIP",
                                                          "trevalis.com.br/trevalissystem/SNGPC.ZIP",
                                                          "https://trevalis.com.br/trevalissystem/SNGPC.ZIP"}},
                                           CasoEnderecos{"https://download.trevalis.com.br/x.zip",
                                                         {"https://download.trevalis.com.br/x.zip"}}));

struct CasoDownload {
    const char* nome;
    bool www;      // the address carries a "www." the host does not answer to
    bool confiar;  // the test certificate is trusted
    bool http;     // plain HTTP asked for
    const char* caminho;
    bool ok;
    int pedidos;  // requests that reached the server
};

class Download : public ::testing::TestWithParam<CasoDownload> {};

TEST_P(Download, FetchesOverVerifiedHttpsWithTheHeadersAndRetries) {
    const CasoDownload& c = GetParam();
    testsupport::FakeHttpsServer srv;
    // 300000 bytes of the pattern i * 7 (truncated to char) make a truncated or reordered download
    // fail the comparison below.
    QByteArray corpo(300000, Qt::Uninitialized);
    for (int i = 0; i < corpo.size(); ++i) corpo[i] = static_cast<char>(i * 7);
    srv.servir("/trevalissystem/SNGPC.ZIP", corpo);
    TestDir dir;
    const QString destino = dir.file("SNGPC.ZIP");
    QString url = srv.baseUrl();
    if (c.www) url.replace("https://", "https://www.");
    // A plain-HTTP address is expected to be refused with no request reaching the server.
    if (c.http) url.replace("https://", "http://");
    app::OpcoesDownload o;
    // Without the server's certificate file the HTTPS check must fail before any request is
    // counted (the CertificadoNaoConfiavel case expects 0).
    if (c.confiar) o.certificados = srv.arquivoCertificado();
    qint64 ultimo = 0;
    // Keeps only the last received count; on success it must equal the full body size.
    o.progresso = [&ultimo](qint64 recebidos, qint64) { ultimo = recebidos; };
    const QString erro = app::BaixarArquivo(url + c.caminho, destino, o);

    EXPECT_EQ(erro.isEmpty(), c.ok) << erro.toStdString();
    // A failed download must leave no destination file.
    EXPECT_EQ(QFileInfo::exists(destino), c.ok);
    if (c.ok) {
        EXPECT_EQ(ler(destino), corpo);
        EXPECT_EQ(ultimo, corpo.size());
    }
    const auto pedidos = srv.requests();
    // ASSERT rather than EXPECT, so the header checks run over exactly the expected requests.
    ASSERT_EQ(static_cast<int>(pedidos.size()), c.pedidos);
    for (const auto& p : pedidos) {
        // Every request that reached the server must carry these exact accept and user-agent
        // values and an accept-encoding that includes gzip.
        EXPECT_EQ(p.headers.value("accept"), "text/html, image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
        EXPECT_EQ(p.headers.value("user-agent"), "Mozilla/4.0");
        EXPECT_TRUE(p.headers.value("accept-encoding").contains("gzip")) << p.headers.value("accept-encoding").data();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Download,
    ::testing::Values(CasoDownload{"Direto", false, true, false, "/trevalissystem/SNGPC.ZIP", true, 1},
                      CasoDownload{"SemWwwNaSegundaTentativa", true, true, false, "/trevalissystem/SNGPC.ZIP", true, 1},
                      CasoDownload{"CertificadoNaoConfiavel", false, false, false, "/trevalissystem/SNGPC.ZIP", false,
                                   0},
                      CasoDownload{"HttpRecusado", false, true, true, "/trevalissystem/SNGPC.ZIP", false, 0},
                      CasoDownload{"ArquivoAusente", false, true, false, "/nada.zip", false, 1}),
    [](const auto& i) { return std::string(i.param.nome); });

// ---------------------------------------------------------------- package

enum class Pacote { Assinado, Adulterado, OutraChave, SemChaveConfigurada, SemAssinatura, NaoEZip };

struct CasoPacote {
    const char* nome;
    Pacote pacote;
    // A piece of text the error message must contain; empty for the case that succeeds.
    const char* naMensagem;
};

class PacoteAtualizacao : public ::testing::TestWithParam<CasoPacote> {};

TEST_P(PacoteAtualizacao, OnlyASignedProgramIsExtracted) {
    const CasoPacote& c = GetParam();
    ChaveTeste chave, outra;
    TestDir dir;
    const QString zip = dir.file("SNGPC.ZIP");
    // 20 bytes repeated 50 times gives a 1000-byte program, so `adulterar` flips byte 500, well
    // inside the signed contents.
    const QByteArray binario = QByteArray("#!/bin/sh\necho nova\n").repeated(50);
    QString publica = chave.publica();
    switch (c.pacote) {
        case Pacote::Assinado:
            testes::criarPacote(zip, chave, "farmavigil", binario, "2.5.10.0");
            break;
        case Pacote::Adulterado:
            testes::criarPacote(zip, chave, "farmavigil", binario, "2.5.10.0", true);
            break;
        case Pacote::OutraChave:
            testes::criarPacote(zip, outra, "farmavigil", binario, "2.5.10.0");
            break;
        // The package itself is valid; clearing the configured public key must make extraction
        // refuse and name the ChaveAtualizacao setting.
        case Pacote::SemChaveConfigurada:
            testes::criarPacote(zip, chave, "farmavigil", binario, "2.5.10.0");
            publica.clear();
            break;
        case Pacote::SemAssinatura:
            // Only the program and version entries, no signature entry.
            testes::criarZip(zip, {{"farmavigil", binario}, {"farmavigil.versao", "2.5.10.0"}});
            break;
        case Pacote::NaoEZip:
            // Not a ZIP at all; the message is expected to name SNGPC.ZIP.
            gravar(zip, "isto não é um zip");
            break;
    }
    const QString pasta = dir.file("destino");
    QDir().mkpath(pasta);
    // Either extraction succeeds, which only the signed case may do, or it throws ErroAtualizacao;
    // any other exception escapes and fails the test.
    try {
        const QString programa = app::ExtrairAtualizacao(zip, pasta, "farmavigil", publica);
        EXPECT_EQ(c.pacote, Pacote::Assinado);
        EXPECT_EQ(ler(programa), binario);
        EXPECT_TRUE(QFileInfo(programa).isExecutable());
        // AUPNeedVersion reads back the version extracted into the folder.
        EXPECT_EQ(app::AUPNeedVersion(pasta, "farmavigil"), "2.5.10.0");
    } catch (const app::ErroAtualizacao& e) {
        EXPECT_NE(c.pacote, Pacote::Assinado) << e.mensagem().toStdString();
        EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(c.naMensagem))) << e.mensagem().toStdString();
        // A refused package must leave the folder empty, and the version then read falls back to
        // "1.0.0".
        EXPECT_TRUE(QDir(pasta).isEmpty());
        EXPECT_EQ(app::AUPNeedVersion(pasta, "farmavigil"), "1.0.0");
    }
    // The downloaded ZIP is removed in every case, accepted or refused.
    EXPECT_FALSE(QFileInfo::exists(zip));
}

INSTANTIATE_TEST_SUITE_P(Casos, PacoteAtualizacao,
                         ::testing::Values(CasoPacote{"Assinado", Pacote::Assinado, ""},
                                           CasoPacote{"Adulterado", Pacote::Adulterado, "assinatura"},
                                           CasoPacote{"OutraChave", Pacote::OutraChave, "assinatura"},
                                           CasoPacote{"SemChaveConfigurada", Pacote::SemChaveConfigurada,
                                                      "ChaveAtualizacao"},
                                           CasoPacote{"SemAssinatura", Pacote::SemAssinatura, "assinatura"},
                                           CasoPacote{"NaoEZip", Pacote::NaoEZip, "SNGPC.ZIP"}),
                         [](const auto& i) { return std::string(i.param.nome); });

TEST(PastaAtualizacao, IsPrivateToTheUser) {
    TestDir tmp;
    const QString pasta = app::PastaAtualizacao(tmp.path());
    EXPECT_EQ(QFileInfo(pasta).absolutePath(), QDir(tmp.path()).absolutePath());
    // No group or other read/write bits may be set on the folder.
    EXPECT_EQ(QFile::permissions(pasta) & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
              QFile::Permissions());
    // A name planted as a link to another folder is refused.
    TestDir outro;
    // The folder is replaced by a symbolic link to another folder; PastaAtualizacao must throw
    // instead of using it.
    QDir(pasta).removeRecursively();
    ASSERT_TRUE(QFile::link(outro.path(), pasta));
    EXPECT_THROW(app::PastaAtualizacao(tmp.path()), app::ErroAtualizacao);
}

// ---------------------------------------------------------------- installation at start-up

enum class Espera { Nenhuma, Assinada, Adulterada };

struct CasoInstalacao {
    const char* nome;
    Espera espera;
    const char* versaoEsperando;
    const char* versaoAtual;
    bool instala;
    bool erro;
};

class InstalacaoInicio : public ::testing::TestWithParam<CasoInstalacao> {};

TEST_P(InstalacaoInicio, OnlyANewerSignedFileIsAnnouncedAndHandedToTheHelper) {
    const CasoInstalacao& c = GetParam();
    ChaveTeste chave;
    TestDir dir;
    const QString pasta = app::PastaAtualizacao(dir.path());
    const QByteArray binario = "#!/bin/sh\necho nova\n";
    if (c.espera != Espera::Nenhuma) {
        const QString zip = QDir(pasta).filePath("SNGPC.ZIP");
        testes::criarPacote(zip, chave, "farmavigil", binario, c.versaoEsperando);
        app::ExtrairAtualizacao(zip, pasta, "farmavigil", chave.publica());
        // The extracted program is overwritten after extraction, so it no longer matches its
        // signature and installation must throw.
        if (c.espera == Espera::Adulterada) gravar(QDir(pasta).filePath("farmavigil"), "#!/bin/sh\necho outra\n");
    }
    QStringList avisos, scripts;
    app::InstalacaoPendente i;
    i.pasta = pasta;
    i.programa = dir.file("instalado/farmavigil");
    i.versaoAtual = c.versaoAtual;
    i.chavePublica = chave.publica();
    // A space and a single quote exercise the shell quoting of the script's restart line.
    i.argumentos = {"--home", "/pasta com espaço/it's"};
    // The script is never run here, only its text read, so this pid needs no real process.
    i.pid = 4242;
    i.avisar = [&avisos](const QString& t) { avisos << t; };
    // Records the script path and reports it as started.
    i.iniciarScript = [&scripts](const QString& s) {
        scripts << s;
        return true;
    };
    bool instalou = false;
    bool falhou = false;
    try {
        instalou = app::InstalarAtualizacaoPendente(i);
    } catch (const app::ErroAtualizacao&) {
        falhou = true;
    }
    EXPECT_EQ(instalou, c.instala);
    EXPECT_EQ(falhou, c.erro);
    // Only an installation announces AvisoNovaVersao, exactly once.
    EXPECT_EQ(avisos, c.instala ? QStringList{QString::fromUtf8(app::AvisoNovaVersao)} : QStringList{});
    ASSERT_EQ(scripts.size(), c.instala ? 1 : 0);
    const QString tmp = QDir(pasta).filePath("farmavigil.tmp");
    // On installation the waiting program is renamed to farmavigil.tmp for the helper; otherwise
    // an extracted program stays under its own name, and with nothing waiting neither file exists.
    EXPECT_EQ(QFileInfo::exists(tmp), c.instala);
    EXPECT_EQ(QFileInfo::exists(QDir(pasta).filePath("farmavigil")), c.espera != Espera::Nenhuma && !c.instala);
    if (c.instala) {
        EXPECT_EQ(ler(tmp), binario);
        const QString s = QString::fromUtf8(ler(scripts.first()));
        // indexOf gives -1 for a missing step, so the chain of comparisons below fails unless
        // kill, the wait on /proc/4242, the mv over the installed program and the restart appear
        // in that order.
        const qsizetype kill = s.indexOf("kill -KILL 4242");
        const qsizetype espera = s.indexOf("/proc/4242");
        const qsizetype mv = s.indexOf("mv -f '" + tmp + "' '" + i.programa + "'");
        // Each argument is single-quoted and the quote inside "it's" becomes '\'' (close, escaped
        // quote, reopen).
        const qsizetype inicio = s.indexOf("'" + i.programa + "' '--home' '/pasta com espaço/it'\\''s'");
        EXPECT_TRUE(kill >= 0 && espera > kill && mv > espera && inicio > mv) << s.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, InstalacaoInicio,
    ::testing::Values(CasoInstalacao{"MaisNova", Espera::Assinada, "2.5.10.0", "2.5.9.7", true, false},
                      CasoInstalacao{"Igual", Espera::Assinada, "2.5.9.7", "2.5.9.7", false, false},
                      CasoInstalacao{"MaisAntiga", Espera::Assinada, "2.5.9.6", "2.5.9.7", false, false},
                      CasoInstalacao{"Adulterada", Espera::Adulterada, "2.5.10.0", "2.5.9.7", false, true},
                      CasoInstalacao{"NadaEsperando", Espera::Nenhuma, "", "2.5.9.7", false, false}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(ScriptSubstituicao, KillsWaitsReplacesAndRestartsADummyProgram) {
    TestDir dir;
    const QString programa = dir.file("programa");
    const QString novo = dir.file("programa.tmp");
    const QString marca = dir.file("iniciado.txt");
    // The old program sleeps 600 s, so it is still running when the helper kills it.
    gravar(programa, "#!/bin/sh\nexec sleep 600\n");
    QFile::setPermissions(programa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The new program writes "nova" and its arguments to the marker file, which proves it was
    // started with the original arguments.
    gravar(novo, QStringLiteral("#!/bin/sh\necho \"nova $*\" > '%1'\n").arg(marca).toUtf8());

    QProcess antigo;
    antigo.start(programa, {});
    ASSERT_TRUE(antigo.waitForStarted());
    const QString script =
        app::EscreverScriptSubstituicao(dir.path(), antigo.processId(), programa, novo, {"--home", "a b"}, dir.path());
    QProcess helper;
    helper.start("/bin/sh", {script});
    // Up to 60 s for the helper to kill, wait, replace and launch.
    ASSERT_TRUE(helper.waitForFinished(60000));
    EXPECT_EQ(helper.exitCode(), 0) << helper.readAllStandardError().toStdString();
    ASSERT_TRUE(antigo.waitForFinished(10000));
    // A process ended by SIGKILL is reported by QProcess as CrashExit.
    EXPECT_EQ(antigo.exitStatus(), QProcess::CrashExit);  // killed
    // The temporary file has been moved over the program, and the script has deleted itself.
    EXPECT_FALSE(QFileInfo::exists(novo));
    EXPECT_FALSE(QFileInfo::exists(script));
    EXPECT_TRUE(ler(programa).contains("nova $*"));
    // The new version is started in the background by the helper.
    EXPECT_TRUE(testes::esperar([&] { return ler(marca) == "nova --home a b\n"; }, 30000)) << ler(marca).data();
}

}  // namespace
