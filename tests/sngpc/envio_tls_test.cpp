// The service over HTTPS against a local TLS fake: the server's certificate is verified against
// the system's authorities or the file of CertificadosSNGPC, and a sending to a server that is
// not trusted fails with a clear message and records nothing.
#include "CenarioSNGPC.h"
#include "data/Configuracao.h"
#include "sngpc/SNGPC_WS.h"
#include "sngpc/UEnvio.h"
#include "sngpc/UHistoricoEnvios.h"
#include "sngpc/UThreadSNGPC.h"
#include "support/AutoridadeTeste.h"
#include "support/CertificadoTeste.h"
#include "support/FakeSngpcHttpsServer.h"
#include "support/FakeSngpcServer.h"
#include "support/FakeSngpcStatus.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <optional>

using namespace sngpc;
using testsupport::AutoridadeTeste;
using testsupport::CertificadoTeste;
using testsupport::FakeSngpcHttpsServer;
namespace st = testsupport::statussngpc;

namespace {

// Checks that the SNGPC client, the direct sending and the status thread reach an HTTPS fake only
// when its certificate chains to a trusted authority and carries the expected name. One set of
// test authorities and certificates is built on first use and shared by every case. A parameter
// table pairs the certificate the fake presents with the trust file handed to the client, and says
// whether the call must get through. A refused case must raise a connection error with a fixed
// message, leave the fake with no request and show one refused handshake. An accepted case must
// deliver exactly the expected SOAP call.
const QString kNaoConfiavel = QStringLiteral(
    "Não foi possível estabelecer uma conexão segura com o servidor da ANVISA: o certificado apresentado pelo "
    "servidor não é confiável.");
// The hash the fake's receipt reports; an accepted sending must return exactly this as hashAnvisa
// and store it in VALIDACAOANVISA.HASH.
const QString kHashAnvisa = QStringLiteral("FEDCBA9876543210FEDCBA9876543210");

// The authority the tests trust, another one, and the certificates the fake may present.
struct Certificados {
    // The authority confiavel signs both daConfiavel and outroNome, while outra signs only
    // daOutra, so trusting outra must reject every certificate confiavel issued.
    AutoridadeTeste confiavel{QStringLiteral("sngpc-confiavel")};
    AutoridadeTeste outra{QStringLiteral("sngpc-outra")};
    CertificadoTeste daConfiavel = confiavel.emitir();
    // Signed by the trusted authority but for a name other than the one emitir() gives by default,
    // so the chain is trusted while the name check fails.
    CertificadoTeste outroNome = confiavel.emitir(QStringLiteral("DNS:sngpc.exemplo.invalid"));
    CertificadoTeste daOutra = outra.emitir();
    // A self-signed certificate held by certificadoLocal; no authority file covers it, so only its
    // own file as the trust file lets it through.
    const CertificadoTeste& autoAssinado = testsupport::certificadoLocal(QStringLiteral("sngpc-autoassinado"));
};

// A function-local static, so the keys and certificates are generated once, on first use, and
// every test in the binary sees the same ones.
Certificados& certificados() {
    static Certificados c;
    return c;
}

enum class Servidor { AutoAssinado, DaAutoridade, DaOutraAutoridade, OutroNome };
enum class Confianca { Sistema, Autoridade, OutraAutoridade, AutoAssinado };

// OutroNome breaks out of the switch to the final return, which also covers any value outside the
// enum.
const CertificadoTeste& apresentado(Servidor s) {
    switch (s) {
        case Servidor::AutoAssinado:
            return certificados().autoAssinado;
        case Servidor::DaAutoridade:
            return certificados().daConfiavel;
        case Servidor::DaOutraAutoridade:
            return certificados().daOutra;
        case Servidor::OutroNome:
            break;
    }
    return certificados().outroNome;
}

// An empty path leaves the client on the system's authorities, which do not include the test
// authorities, so under Sistema even a certificate from confiavel is refused. AutoAssinado falls
// through to the self-signed certificate's own file.
QString arquivoConfiavel(Confianca c) {
    switch (c) {
        case Confianca::Sistema:
            return {};
        case Confianca::Autoridade:
            return certificados().confiavel.arquivoCertificado();
        case Confianca::OutraAutoridade:
            return certificados().outra.arquivoCertificado();
        case Confianca::AutoAssinado:
            break;
    }
    return certificados().autoAssinado.arquivoCertificado;
}

struct CasoTls {
    const char* nome;
    Servidor servidor;
    Confianca confianca;
    // Whether the handshake must succeed and the call must reach the fake.
    bool aceito;
};

class ClienteTls : public ::testing::TestWithParam<CasoTls> {};

TEST_P(ClienteTls, OnlyAServerSignedByATrustedAuthorityForItsNameIsReached) {
    const CasoTls& c = GetParam();
    // The fake answers ValidarUsuario with OK, so the TLS check is the only thing that can make
    // the call fail.
    FakeSngpcHttpsServer servidor(apresentado(c.servidor));
    servidor.replyResult("ValidarUsuario", "OK");
    OpcoesSNGPC opcoes;
    opcoes.certificados = arquivoConfiavel(c.confianca);

    // The error is caught and kept rather than left to escape, so both branches can inspect the
    // fake's requests afterwards.
    std::optional<ESNGPCErro> erro;
    QString resultado;
    try {
        resultado = ObterClienteSNGPC(servidor.url(), opcoes).ValidarUsuario("rt@farmacia.com.br", "segredo123");
    } catch (const ESNGPCErro& e) {
        erro = e;
    }

    const auto reqs = servidor.requests();
    if (c.aceito) {
        ASSERT_FALSE(erro) << erro->what();
        EXPECT_EQ(resultado, "OK");
        ASSERT_EQ(reqs.size(), 1u);
        EXPECT_EQ(reqs[0].method, "POST");
        EXPECT_EQ(reqs[0].path, "/webservice/sngpc.asmx");
        const auto chamada = testsupport::parseSoapCall(reqs[0].body);
        EXPECT_EQ(chamada.operation, "ValidarUsuario");
        // The password given as segredo123 must arrive as its first eight characters, segredo1.
        EXPECT_EQ(chamada.value("Senha"), "segredo1");
        // The one handshake that took place succeeded.
        EXPECT_EQ(servidor.handshakesRefused(), 0);
    } else {
        // When the call wrongly succeeds, the failure message shows what the fake answered.
        ASSERT_TRUE(erro) << "reached with " << resultado.toStdString();
        EXPECT_EQ(erro->tipo(), ESNGPCErro::Tipo::Conexao);
        EXPECT_EQ(erro->mensagem(), kNaoConfiavel);
        EXPECT_FALSE(erro->detalhe().isEmpty());
        // An empty request list shows the credentials were not sent before the certificate was
        // judged.
        EXPECT_TRUE(reqs.empty()) << "the password travelled to a server that is not trusted";
        // This waits until the fake has counted the refused handshake, because the server side may
        // record it after the client has already thrown.
        EXPECT_EQ(servidor.waitHandshakesRefused(1), 1);
    }
}

// Six pairings are refused and two accepted: a certificate from the trusted authority with a
// matching name and that authority's file, or the self-signed certificate with its own file. Each
// case is named after its nome field.
INSTANTIATE_TEST_SUITE_P(
    Tabela, ClienteTls,
    ::testing::Values(CasoTls{"AutoAssinadoSistema", Servidor::AutoAssinado, Confianca::Sistema, false},
                      CasoTls{"AutoAssinadoComAutoridade", Servidor::AutoAssinado, Confianca::Autoridade, false},
                      CasoTls{"AutoridadeSemConfiguracao", Servidor::DaAutoridade, Confianca::Sistema, false},
                      CasoTls{"AutoridadeOutraConfiada", Servidor::DaAutoridade, Confianca::OutraAutoridade, false},
                      CasoTls{"OutraAutoridade", Servidor::DaOutraAutoridade, Confianca::Autoridade, false},
                      CasoTls{"AutoridadeOutroNome", Servidor::OutroNome, Confianca::Autoridade, false},
                      CasoTls{"AutoridadeConfiada", Servidor::DaAutoridade, Confianca::Autoridade, true},
                      CasoTls{"AutoAssinadoConfiado", Servidor::AutoAssinado, Confianca::AutoAssinado, true}),
    [](const auto& info) { return std::string(info.param.nome); });

// The trust file lies in a folder that does not exist. The client must fail with a connection
// error before any handshake, so the fake sees neither a request nor a refused handshake.
TEST(ClienteTlsArquivo, AnUnreadableTrustFileIsNamedAndNothingIsContacted) {
    FakeSngpcHttpsServer servidor(certificados().daConfiavel);
    OpcoesSNGPC opcoes;
    opcoes.certificados = QDir(testsupport::testRoot()).filePath("nao-existe/confiaveis.pem");
    std::optional<ESNGPCErro> erro;
    try {
        ObterClienteSNGPC(servidor.url(), opcoes).ValidarUsuario("rt@farmacia.com.br", "segredo123");
    } catch (const ESNGPCErro& e) {
        erro = e;
    }
    ASSERT_TRUE(erro);
    EXPECT_EQ(erro->tipo(), ESNGPCErro::Tipo::Conexao);
    EXPECT_TRUE(erro->mensagem().contains("CertificadosSNGPC")) << erro->mensagem().toStdString();
    // QDir::toNativeSeparators turns the forward slashes of filePath into backslashes on Windows,
    // so the message must show the path in the platform's form.
    EXPECT_TRUE(erro->mensagem().contains(QDir::toNativeSeparators(opcoes.certificados)));
    EXPECT_TRUE(servidor.requests().empty());
    EXPECT_EQ(servidor.handshakesRefused(), 0);
}

// A direct sending with the service address and trust file read from vordane.ini, as the sending
// form and the command line make their client.
class EnvioTls : public ::testing::Test {
protected:
    // A company with stored credentials, an inventory recorded ten days ago and one item, so
    // OfertaAtual offers an inventory sending.
    void SetUp() override {
        b.empresa(QStringLiteral("11.222.333/0001-81"), QStringLiteral("12345678909"));
        b.dm->Executar("UPDATE PADRAO SET EMAILEMPRESA = 'rt@farmacia.com.br', SENHAANVISA = 'segredo123'");
        b.dm->Executar("INSERT INTO GRAVACAOINVENTARIO (DATA) VALUES (:D)", {{"D", b.hoje.addDays(-10)}});
        b.inventario("M", "P1", "DIAZEPAM", "L1", "4", "1000000000011", "", "Fr", "C");
    }
    // vordane.ini: the fake's address over HTTPS (the protocol left at its default) and the trust file.
    void configurar(const FakeSngpcHttpsServer& servidor, const QString& confiaveis) {
        // Each call rewrites vordane.ini in the database folder. This lets the self-signed test
        // change the trust file between two sendings, and salvar must come after the writes so
        // that ClienteServicoAtual reads them.
        data::Configuracao cfg(b.banco.pasta());
        cfg.gravarServico(data::servicos::SNGPCHost, servidor.host());
        cfg.gravarServico(data::servicos::CertificadosSNGPC, confiaveis);
        cfg.salvar();
    }
    ResultadoEnvio enviar() {
        // The sending covers the whole offered period, up to oferta.ate. Its client comes from the
        // configuration, and the CNPJ is passed with digits only.
        const PeriodoEnvio oferta = OfertaAtual(*b.dm);
        EXPECT_EQ(oferta.tipo, TTipoEnvio::TEInventario);
        OpcoesEnvio opcoes;
        opcoes.usuario = "FERNANDA";
        return EnviarDireto(*b.dm, oferta, oferta.ate, ClienteServicoAtual(*b.dm),
                            {"rt@farmacia.com.br", "segredo123", "11222333000181"}, opcoes);
    }
    // Each recorded sending is a row of VALIDACAOANVISA, so the count shows whether anything was
    // stored as sent.
    int enviosGravados() { return b.dm->ConsultarValor("SELECT COUNT(*) FROM VALIDACAOANVISA").toInt(); }

    cenario::Banco b;
};

TEST_F(EnvioTls, ASelfSignedServerIsRefusedAndNothingIsRecordedAsSent) {
    FakeSngpcHttpsServer servidor(certificados().autoAssinado);
    servidor.replyResult("ValidarUsuario", "OK");
    servidor.replyResult("EnviaArquivoSNGPC", "Arquivo recebido com sucesso. O hash calculado foi " + kHashAnvisa);
    // Neither the system's authorities (the empty path) nor confiavel's file covers the
    // self-signed certificate, so both passes must be refused.
    for (const QString& confiaveis : {QString(), certificados().confiavel.arquivoCertificado()}) {
        configurar(servidor, confiaveis);
        std::optional<ESNGPCErro> erro;
        try {
            enviar();
        } catch (const ESNGPCErro& e) {
            erro = e;
        }
        ASSERT_TRUE(erro) << "sent to a self-signed server trusting [" << confiaveis.toStdString() << "]";
        EXPECT_EQ(erro->mensagem(), kNaoConfiavel);
        EXPECT_EQ(enviosGravados(), 0);
        EXPECT_TRUE(b.dm->ConsultarValor("SELECT ULTIMOHASH FROM PADRAO").isNull());
        EXPECT_TRUE(ListarHistorico(b.banco.pasta()).empty());
        // Fechar_Programa stays false; the form test shows it set after a successful sending.
        EXPECT_FALSE(b.dm->Fechar_Programa);
    }
    EXPECT_TRUE(servidor.requests().empty());
    // One refused handshake for each pass of the loop.
    EXPECT_EQ(servidor.waitHandshakesRefused(2), 2);
    EXPECT_EQ(OfertaAtual(*b.dm).tipo, TTipoEnvio::TEInventario);  // the same file is offered again
}

TEST_F(EnvioTls, AServerOfTheTrustedAuthorityReceivesTheFile) {
    FakeSngpcHttpsServer servidor(certificados().daConfiavel);
    servidor.replyResult("ValidarUsuario", "OK");
    servidor.replyResult("EnviaArquivoSNGPC", "Arquivo recebido com sucesso. O hash calculado foi " + kHashAnvisa);
    // A relative trust file is read from the program folder.
    ASSERT_TRUE(QFile::copy(certificados().confiavel.arquivoCertificado(),
                            QDir(b.banco.pasta()).filePath("anvisa-confiaveis.pem")));
    // The surrounding spaces must be trimmed before the name is resolved against the program
    // folder.
    configurar(servidor, QStringLiteral(" anvisa-confiaveis.pem "));

    const ResultadoEnvio r = enviar();
    ASSERT_TRUE(r.usuarioValido);
    ASSERT_TRUE(r.recebido);
    EXPECT_EQ(r.hashAnvisa, kHashAnvisa);
    const auto reqs = servidor.requests();
    // The first request is ValidarUsuario and the second EnviaArquivoSNGPC. The second carries in
    // HashIdentificacao the locally computed package hash (hashPacote), which is distinct from the
    // hash the service reports.
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(testsupport::parseSoapCall(reqs[1].body).value("HashIdentificacao"), r.hashPacote);
    EXPECT_EQ(enviosGravados(), 1);
    // The row is stored with status V, awaiting validation, and with the service's hash.
    EXPECT_EQ(b.dm->ConsultarValor("SELECT STATUSXML FROM VALIDACAOANVISA").toString(), "V");
    EXPECT_EQ(b.dm->ConsultarValor("SELECT HASH FROM VALIDACAOANVISA").toString(), kHashAnvisa);
    EXPECT_EQ(servidor.handshakesRefused(), 0);
}

// The status thread takes the trust file with the address.
TEST(ThreadStatusTls, ReadsTheStatusOfATrustedServerOnly) {
    const QDate hoje = QDate::currentDate();
    // The fake presents confiavel's certificate in both passes; only the trust file given to the
    // thread differs.
    for (const bool confiado : {true, false}) {
        FakeSngpcHttpsServer servidor(certificados().daConfiavel);
        servidor.replyResult("ConsultaDadosArquivoSNGPC",
                             st::validado("H1", hoje.addDays(-8), hoje.addDays(-2), hoje.addDays(-1)));
        // Short intervals keep each round of the thread within milliseconds.
        TThreadSNGPC t(TThreadSNGPC::Intervalos{std::chrono::milliseconds(60), std::chrono::milliseconds(20)});
        // The third argument is the trust file; the empty string leaves the system's authorities,
        // which refuse this certificate.
        t.DefinirEntradas({"rt@farmacia.com.br", "segredo", "11222333000181", "H1", ""}, servidor.url(),
                          confiado ? certificados().confiavel.arquivoCertificado() : QString());
        std::vector<RespostaStatus> respostas;
        QObject contexto;
        // The handler answers Verde to any reply, even an empty one, so the thread ends after its
        // first round. The context object lives on this thread, so qWait delivers the reply here.
        QObject::connect(&t, &TThreadSNGPC::respostaRecebida, &contexto, [&](const RespostaStatus& r) {
            respostas.push_back(r);
            t.Continuar(CorStatus::Verde);  // a final verdict ends the thread
        });
        t.start();
        QElapsedTimer tempo;
        tempo.start();
        while (!t.isFinished() && tempo.elapsed() < 20000) QTest::qWait(5);
        ASSERT_TRUE(t.isFinished());
        ASSERT_EQ(respostas.size(), 1u);
        // A trusted server yields text naming H1; an untrusted one yields empty text, no request
        // and exactly one refused handshake.
        EXPECT_EQ(respostas[0].texto.contains("H1"), confiado) << respostas[0].texto.toStdString();
        EXPECT_EQ(respostas[0].texto.isEmpty(), !confiado);
        EXPECT_EQ(servidor.requests().size(), confiado ? 1u : 0u);
        EXPECT_EQ(confiado ? servidor.handshakesRefused() : servidor.waitHandshakesRefused(1), confiado ? 0 : 1);
    }
}

}  // namespace
