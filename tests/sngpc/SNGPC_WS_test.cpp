/*
 * Tests the SNGPC web-service client against local fake HTTP servers, moving from pure helpers to
 * wire traffic to failures. The first group covers the helpers that build the service address, cut
 * the password and read replies. Each ClienteSNGPC test then starts a FakeSngpcServer, queues one
 * reply, calls an operation through ObterClienteSNGPC(server.url()) and inspects either the
 * recorded request or the thrown ESNGPCErro. Failures are told apart by ESNGPCErro::Tipo, and
 * several tests check that the transmitted password never reaches what(). The last suite sends
 * replies carrying document type declarations and requires that none is acted on.
 */
#include "sngpc/SNGPC_WS.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "support/FakeSngpcServer.h"

using testsupport::FakeHttpServer;
using testsupport::FakeSngpcServer;
using testsupport::HttpReply;
using testsupport::parseSoapCall;
using testsupport::SoapCall;

namespace {

// Namespace that the operation element and every parameter element must carry. It is taken from
// the fake server's own constant so both sides compare against the same text.
const QString kNs = QString::fromLatin1(testsupport::kSngpcNs);

// Runs call and returns the ESNGPCErro it throws (fails the test when it throws none).
std::optional<ESNGPCErro> erroDe(const std::function<void()>& call) {
    // Only ESNGPCErro is caught here; any other exception leaves the lambda and is reported by
    // gtest against the running test.
    try {
        call();
    } catch (const ESNGPCErro& e) {
        // The exception is copied into the optional, so the caller can still read tipo(),
        // mensagem() and detalhe() after the catch block ends.
        return e;
    }
    // ADD_FAILURE is nonfatal, so the caller still gets nullopt back; each caller therefore guards
    // with ASSERT_TRUE(e) before dereferencing.
    ADD_FAILURE() << "no ESNGPCErro thrown";
    return std::nullopt;
}

// Compares the parameters by position, not as a set: params[i] must match expected[i] in
// namespace, name and text, so a request with the right parameters in another order fails. The
// size check is an ASSERT so the loop below never indexes past call.params.
void expectParams(const SoapCall& call, const std::vector<std::pair<QString, QString>>& expected) {
    ASSERT_EQ(call.params.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // Streaming i labels each failing check with the position of the offending parameter.
        EXPECT_EQ(call.params[i].ns, kNs) << i;
        EXPECT_EQ(call.params[i].name, expected[i].first) << i;
        EXPECT_EQ(call.params[i].text, expected[i].second) << i;
    }
}

// The HTTP framing every operation shares.
void expectSoapPost(const testsupport::HttpRequest& req, const char* operation) {
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.path, "/webservice/sngpc.asmx");
    EXPECT_EQ(req.header("SOAPAction"), QByteArray("\"http://tempuri.org/") + operation + '"');
    EXPECT_EQ(req.header("Content-Type"), "text/xml; charset=utf-8");
    // The declared length must equal the bytes actually received, so a length computed before
    // escaping or UTF-8 encoding would show up here.
    EXPECT_EQ(req.header("Content-Length").toLongLong(), req.body.size());
    EXPECT_TRUE(req.body.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
}

}  // namespace

// ---- service address -------------------------------------------------------------

struct EnderecoCaso {
    // nullopt means the protocol setting is absent; any int is passed on as the stored protocol
    // number.
    std::optional<int> protocolo;
    // An empty host selects the default host; a non-empty one replaces it.
    const char* host;
    const char* esperado;
};

class EnderecoServico : public ::testing::TestWithParam<EnderecoCaso> {};

TEST_P(EnderecoServico, SchemeHostAndPath) {
    const auto& c = GetParam();
#ifdef FV_HOMOLOGACAO
    // With FV_HOMOLOGACAO defined the address is the same whatever the inputs, so every row
    // expects the homologation URL and esperado goes unused.
    EXPECT_EQ(EnderecoServicoSNGPC(c.protocolo, QString::fromUtf8(c.host)),
              "http://homologacao.anvisa.gov.br/sngpc/webservice/sngpc.asmx");
#else
    EXPECT_EQ(EnderecoServicoSNGPC(c.protocolo, QString::fromUtf8(c.host)), QString::fromUtf8(c.esperado));
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, EnderecoServico,
    ::testing::Values(EnderecoCaso{std::nullopt, "", "https://sngpc.anvisa.gov.br/webservice/sngpc.asmx"},
                      EnderecoCaso{1, "", "http://sngpc.anvisa.gov.br/webservice/sngpc.asmx"},
                      EnderecoCaso{2, "", "https://sngpc.anvisa.gov.br/webservice/sngpc.asmx"},
                      EnderecoCaso{0, "", "https://sngpc.anvisa.gov.br/webservice/sngpc.asmx"},
                      EnderecoCaso{3, "", "https://sngpc.anvisa.gov.br/webservice/sngpc.asmx"},
                      EnderecoCaso{-1, "", "https://sngpc.anvisa.gov.br/webservice/sngpc.asmx"},
                      EnderecoCaso{std::nullopt, "sngpc.anvisa.gov.br",
                                   "https://sngpc.anvisa.gov.br/webservice/sngpc.asmx"},
                      EnderecoCaso{1, "127.0.0.1:8081", "http://127.0.0.1:8081/webservice/sngpc.asmx"},
                      EnderecoCaso{2, " outro.exemplo.br:8443 ", "https://outro.exemplo.br:8443/webservice/sngpc.asmx"},
                      EnderecoCaso{7, "outro.exemplo.br", "https://outro.exemplo.br/webservice/sngpc.asmx"}));

// ---- password and result readers --------------------------------------------------

struct SenhaCaso {
    const char* guardada;
    const char* enviada;
};
class SenhaEnviada : public ::testing::TestWithParam<SenhaCaso> {};

// SenhaEnviadaSNGPC keeps at most eight characters and trims. "abcdefg hij" cuts to "abcdefg " and
// ends as "abcdefg", so the cut comes before the trim. The count is in characters, not UTF-8
// bytes: the eight accented letters of "çãoéíóúâ99" all survive.
TEST_P(SenhaEnviada, FirstEightCharactersTrimmed) {
    EXPECT_EQ(SenhaEnviadaSNGPC(QString::fromUtf8(GetParam().guardada)), QString::fromUtf8(GetParam().enviada));
}

INSTANTIATE_TEST_SUITE_P(Tabela, SenhaEnviada,
                         ::testing::Values(SenhaCaso{"abcdefghij", "abcdefgh"}, SenhaCaso{"abcdefgh   ", "abcdefgh"},
                                           SenhaCaso{"abcdefgh", "abcdefgh"}, SenhaCaso{" abc de ", "abc de"},
                                           SenhaCaso{"abcdefg hij", "abcdefg"}, SenhaCaso{"çãoéíóúâ99", "çãoéíóúâ"},
                                           SenhaCaso{"", ""}));

struct ReciboCaso {
    const char* resposta;
    bool recebido;
    const char* hash;
};
class LeituraRecibo : public ::testing::TestWithParam<ReciboCaso> {};

// Both readers work on the same text, but they are independent: one reply can be a refusal and
// still carry a hash.
TEST_P(LeituraRecibo, SuccessAndHash) {
    const QString r = QString::fromUtf8(GetParam().resposta);
    EXPECT_EQ(ArquivoRecebidoSNGPC(r), GetParam().recebido);
    EXPECT_EQ(HashDoReciboSNGPC(r), QString::fromUtf8(GetParam().hash));
}

// Success depends on the phrase "recebido com sucesso" in any letter case. The hash is the word
// after "calculado foi" and is returned upper-cased only when it is exactly 32 hex digits. A
// 31-digit word, a 33-digit word, one with a 'g' and an empty tail all give "". A refusal
// ("Arquivo recusado") still yields its hash, so callers must check ArquivoRecebidoSNGPC first.
INSTANTIATE_TEST_SUITE_P(
    Tabela, LeituraRecibo,
    ::testing::Values(ReciboCaso{"Arquivo recebido com sucesso. O hash calculado foi 0123456789abcdef0123456789abcdef.",
                                 true, "0123456789ABCDEF0123456789ABCDEF"},
                      ReciboCaso{"ARQUIVO RECEBIDO COM SUCESSO, HASH CALCULADO FOI:FEDCBA9876543210FEDCBA9876543210",
                                 true, "FEDCBA9876543210FEDCBA9876543210"},
                      ReciboCaso{"Recebido com sucesso. Calculado foi 0123456789abcdef0123456789abcde", true, ""},
                      ReciboCaso{"Recebido com sucesso.", true, ""},
                      // Separators between the phrase and the hash are skipped; the hash is the whole word.
                      ReciboCaso{"Arquivo recebido com sucesso, calculado foi: 0123456789abcdef0123456789abcdef", true,
                                 "0123456789ABCDEF0123456789ABCDEF"},
                      ReciboCaso{"Recebido com sucesso. Calculado foi =  \"fedcba9876543210fedcba9876543210\".", true,
                                 "FEDCBA9876543210FEDCBA9876543210"},
                      ReciboCaso{
                          "Recebido com sucesso. O hash calculado foi\r\n\t00112233445566778899aabbccddeeff\r\nFim",
                          true, "00112233445566778899AABBCCDDEEFF"},
                      ReciboCaso{"Recebido com sucesso. Calculado foi 0123456789abcdef0123456789abcdef0", true, ""},
                      ReciboCaso{"Recebido com sucesso. Calculado foi 0123456789abcdef0123456789abcdeg", true, ""},
                      ReciboCaso{"Recebido com sucesso. Calculado foi: ", true, ""},
                      ReciboCaso{"Arquivo recusado: hash calculado foi 0123456789abcdef0123456789abcdef", false,
                                 "0123456789ABCDEF0123456789ABCDEF"},
                      ReciboCaso{"", false, ""}));

// Only the whole reply "OK", in any letter case, counts as valid. " OK" and "OKAY" are false, so
// the reply must be passed as received, neither trimmed nor searched.
TEST(LeituraValidarUsuario, OkInAnyCaseOnly) {
    EXPECT_TRUE(UsuarioValidoSNGPC("OK"));
    EXPECT_TRUE(UsuarioValidoSNGPC("ok"));
    EXPECT_TRUE(UsuarioValidoSNGPC("Ok"));
    EXPECT_FALSE(UsuarioValidoSNGPC(" OK"));
    EXPECT_FALSE(UsuarioValidoSNGPC("OKAY"));
    EXPECT_FALSE(UsuarioValidoSNGPC(QString::fromUtf8("Usuário ou senha inválidos")));
    EXPECT_FALSE(UsuarioValidoSNGPC(""));
}

// ---- requests on the wire ---------------------------------------------------------

TEST(ClienteSNGPC, ValidarUsuarioRequestAndOk) {
    FakeSngpcServer server;
    server.replyResult("ValidarUsuario", "OK");
    // The e-mail holds &, < and > and a non-ASCII letter. It must reach the server intact, which
    // proves the client escapes it as XML text.
    const QString email = QString::fromUtf8("farmácia&cia<1>@exemplo.com.br");

    // "segredo123" is passed but "segredo1" is expected on the wire, so the client applies the
    // eight-character password rule itself.
    const QString r = ObterClienteSNGPC(server.url()).ValidarUsuario(email, "segredo123");

    EXPECT_EQ(r, "OK");
    EXPECT_TRUE(UsuarioValidoSNGPC(r));
    const auto reqs = server.requests();
    // Exactly one request is recorded: the call makes no retry and no preliminary request.
    ASSERT_EQ(reqs.size(), 1u);
    expectSoapPost(reqs[0], "ValidarUsuario");
    const SoapCall call = parseSoapCall(reqs[0].body);
    // call.error is filled when the body does not parse as a SOAP call; streaming it explains the
    // failure before the field checks run.
    ASSERT_TRUE(call.error.isEmpty()) << call.error.toStdString();
    EXPECT_EQ(call.operationNs, kNs);
    EXPECT_EQ(call.operation, "ValidarUsuario");
    expectParams(call, {{"Email", email}, {"Senha", "segredo1"}});
}

TEST(ClienteSNGPC, EnviaArquivoRequestCarriesBase64AndReadsReceipt) {
    FakeSngpcServer server;
    server.replyResult("EnviaArquivoSNGPC",
                       "Arquivo recebido com sucesso. O hash calculado foi 00112233445566778899aabbccddeeff");
    // 3 * 256 + 1 = 769 bytes hold every byte value three times plus a zero byte. Since 769 is not
    // a multiple of 3, the Base64 ends in padding, and any byte altered by text handling would
    // break the round trip below.
    QByteArray pacote;
    for (int i = 0; i < 3 * 256 + 1; ++i) pacote.append(char(i % 256));  // every byte value, odd length

    // The stored password "abcdefgh   " has trailing spaces; the request must carry "abcdefgh".
    const QString r =
        ObterClienteSNGPC(server.url()).EnviaArquivoSNGPC("rt@exemplo.com.br", "abcdefgh   ", pacote, "ABCDEF0123");

    EXPECT_TRUE(ArquivoRecebidoSNGPC(r));
    // The receipt's lower-case hash comes back upper-cased.
    EXPECT_EQ(HashDoReciboSNGPC(r), "00112233445566778899AABBCCDDEEFF");
    const auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 1u);
    expectSoapPost(reqs[0], "EnviaArquivoSNGPC");
    const SoapCall call = parseSoapCall(reqs[0].body);
    ASSERT_TRUE(call.error.isEmpty()) << call.error.toStdString();
    EXPECT_EQ(call.operationNs, kNs);
    EXPECT_EQ(call.operation, "EnviaArquivoSNGPC");
    expectParams(call, {{"Email", "rt@exemplo.com.br"},
                        {"Senha", "abcdefgh"},
                        {"Arq", QString::fromLatin1(pacote.toBase64())},
                        {"HashIdentificacao", "ABCDEF0123"}});
    // AbortOnBase64DecodingErrors makes any stray character fail the decode instead of being
    // skipped, so Arq must be strict Base64 of exactly these bytes.
    const auto decoded =
        QByteArray::fromBase64Encoding(call.value("Arq").toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, pacote);
}

TEST(ClienteSNGPC, ConsultaDadosRequestAndEscapedResult) {
    FakeSngpcServer server;
    // The result text itself contains markup, & and accented letters. It must come back as the
    // same text, not be read as child elements of the result.
    const QString estado = QString::fromUtf8("<transmissao><situacao>Validado</situacao></transmissao> & ção");
    server.replyResult("ConsultaDadosArquivoSNGPC", estado);

    // The password "1234567890" goes out cut to "12345678".
    const QString r = ObterClienteSNGPC(server.url())
                          .ConsultaDadosArquivoSNGPC("rt@exemplo.com.br", "1234567890", "11222333000181",
                                                     "0123456789ABCDEF0123456789ABCDEF");

    EXPECT_EQ(r, estado);
    const auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 1u);
    expectSoapPost(reqs[0], "ConsultaDadosArquivoSNGPC");
    const SoapCall call = parseSoapCall(reqs[0].body);
    ASSERT_TRUE(call.error.isEmpty()) << call.error.toStdString();
    EXPECT_EQ(call.operationNs, kNs);
    EXPECT_EQ(call.operation, "ConsultaDadosArquivoSNGPC");
    expectParams(call, {{"Email", "rt@exemplo.com.br"},
                        {"Senha", "12345678"},
                        {"CNPJ", "11222333000181"},
                        {"Hash", "0123456789ABCDEF0123456789ABCDEF"}});
}

// A refusal from the service is an ordinary result: no exception is thrown, and UsuarioValidoSNGPC
// is what tells it apart from "OK".
TEST(ClienteSNGPC, RefusalTextIsReturnedAsIs) {
    FakeSngpcServer server;
    const QString recusa = QString::fromUtf8("Usuário ou senha inválidos.");
    server.replyResult("ValidarUsuario", recusa);

    const QString r = ObterClienteSNGPC(server.url()).ValidarUsuario("rt@exemplo.com.br", "errada");

    EXPECT_EQ(r, recusa);
    EXPECT_FALSE(UsuarioValidoSNGPC(r));
}

TEST(ClienteSNGPC, AbsentResultElementIsEmptyText) {
    FakeSngpcServer server;
    HttpReply reply;
    // Removing the Result element leaves an empty ValidarUsuarioResponse in an otherwise valid
    // envelope. The client reads this as empty text, not as a malformed reply.
    reply.body = FakeSngpcServer::resultEnvelope("ValidarUsuario", "x")
                     .replace("<ValidarUsuarioResult>x</ValidarUsuarioResult>", "");
    server.enqueue(reply);

    EXPECT_EQ(ObterClienteSNGPC(server.url()).ValidarUsuario("a@b.c", "s"), "");
}

TEST(ClienteSNGPC, ControlCharacterInParameterIsRefusedBeforeSending) {
    FakeSngpcServer server;
    // \x01 is a control character that XML 1.0 text cannot hold, so the client refuses the
    // parameter.
    const auto e = erroDe([&] { ObterClienteSNGPC(server.url()).ValidarUsuario("a@b.c", QString("se\x01gredo")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->tipo(), ESNGPCErro::Tipo::Parametro);
    // The message names the parameter, Senha, but what() must not contain the value itself.
    EXPECT_TRUE(e->mensagem().contains("Senha"));
    EXPECT_FALSE(QString::fromUtf8(e->what()).contains("gredo"));
    // No connection was made, so the check runs before any network contact.
    EXPECT_EQ(server.connectionCount(), 0);
}

// ---- failures -----------------------------------------------------------------------

TEST(ClienteSNGPC, SoapFaultIsAnErrorWithTheFaultText) {
    FakeSngpcServer server;
    server.replyFault("soap:Server", QString::fromUtf8("Servidor indisponível para manutenção"));

    const auto e = erroDe([&] { ObterClienteSNGPC(server.url()).ValidarUsuario("rt@exemplo.com.br", "senhasecreta"); });

    ASSERT_TRUE(e);
    // The fault string goes into mensagem() and the fault code into detalhe().
    EXPECT_EQ(e->tipo(), ESNGPCErro::Tipo::Fault);
    EXPECT_TRUE(e->mensagem().contains(QString::fromUtf8("Servidor indisponível para manutenção")));
    EXPECT_TRUE(e->detalhe().contains("soap:Server"));
    // The fault path must not echo the transmitted password either.
    EXPECT_FALSE(QString::fromUtf8(e->what()).contains("senhasec"));
}

// The reply keeps HttpReply's default status, which the test name gives as 200. A fault in the
// body must be reported even when HTTP reports success.
TEST(ClienteSNGPC, SoapFaultWithStatus200IsAnError) {
    FakeSngpcServer server;
    HttpReply reply;
    reply.body = FakeSngpcServer::faultEnvelope("soap:Client", "Parametro ausente");
    server.enqueue(reply);

    const auto e = erroDe([&] { ObterClienteSNGPC(server.url()).ValidarUsuario("a@b.c", "s"); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->tipo(), ESNGPCErro::Tipo::Fault);
    EXPECT_TRUE(e->mensagem().contains("Parametro ausente"));
}

// nome becomes the instance's test name; status and corpo are what the fake server sends back;
// tipo is the error kind expected.
struct RespostaRuimCaso {
    const char* nome;
    int status;
    const char* corpo;
    ESNGPCErro::Tipo tipo;
};
class RespostaRuim : public ::testing::TestWithParam<RespostaRuimCaso> {};

TEST_P(RespostaRuim, IsAnErrorOfItsKind) {
    FakeSngpcServer server;
    HttpReply reply;
    reply.status = GetParam().status;
    reply.body = GetParam().corpo;
    server.enqueue(reply);

    const auto e = erroDe([&] { ObterClienteSNGPC(server.url()).ValidarUsuario("a@b.c", "s"); });

    ASSERT_TRUE(e);
    EXPECT_EQ(e->tipo(), GetParam().tipo) << e->what();
    EXPECT_FALSE(e->mensagem().isEmpty());
    // For HTTP errors the status code must appear in the message, e.g. "404", even when the body
    // is empty.
    if (GetParam().tipo == ESNGPCErro::Tipo::HTTP) {
        EXPECT_TRUE(e->mensagem().contains(QString::number(GetParam().status)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, RespostaRuim,
    ::testing::Values(
        RespostaRuimCaso{"Http500Html", 500, "<html><body>Runtime Error</body></html>", ESNGPCErro::Tipo::HTTP},
        RespostaRuimCaso{"Http500Texto", 500, "erro interno", ESNGPCErro::Tipo::HTTP},
        RespostaRuimCaso{"Http404Vazio", 404, "", ESNGPCErro::Tipo::HTTP},
        RespostaRuimCaso{"Http503", 503, "Service Unavailable", ESNGPCErro::Tipo::HTTP},
        RespostaRuimCaso{"NaoXml", 200, "isto nao e xml", ESNGPCErro::Tipo::Resposta},
        RespostaRuimCaso{"Vazio", 200, "", ESNGPCErro::Tipo::Resposta},
        RespostaRuimCaso{"Truncado", 200,
                         "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                         "<ValidarUsuarioResponse xmlns=\"http://tempuri.org/\"><ValidarUsuarioResult>OK",
                         ESNGPCErro::Tipo::Resposta},
        RespostaRuimCaso{"SemEnvelope", 200, "<ValidarUsuarioResponse xmlns=\"http://tempuri.org/\"/>",
                         ESNGPCErro::Tipo::Resposta},
        RespostaRuimCaso{"OutraOperacao", 200,
                         "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                         "<EnviaArquivoSNGPCResponse xmlns=\"http://tempuri.org/\"><EnviaArquivoSNGPCResult>OK"
                         "</EnviaArquivoSNGPCResult></EnviaArquivoSNGPCResponse></soap:Body></soap:Envelope>",
                         ESNGPCErro::Tipo::Resposta},
        RespostaRuimCaso{"OutroNamespace", 200,
                         "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                         "<ValidarUsuarioResponse xmlns=\"http://exemplo.org/\"><ValidarUsuarioResult>OK"
                         "</ValidarUsuarioResult></ValidarUsuarioResponse></soap:Body></soap:Envelope>",
                         ESNGPCErro::Tipo::Resposta},
        RespostaRuimCaso{"Soap12", 200,
                         "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body>"
                         "<ValidarUsuarioResponse xmlns=\"http://tempuri.org/\"><ValidarUsuarioResult>OK"
                         "</ValidarUsuarioResult></ValidarUsuarioResponse></env:Body></env:Envelope>",
                         ESNGPCErro::Tipo::Resposta}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(ClienteSNGPC, RefusedConnectionIsAConnectionError) {
    // The client is pointed at a local port that unusedLocalPort reports as unused, so connecting
    // is refused without any fake server.
    const QString url = QStringLiteral("http://127.0.0.1:%1/webservice/sngpc.asmx").arg(testsupport::unusedLocalPort());
    const auto e = erroDe([&] { ObterClienteSNGPC(url).ValidarUsuario("a@b.c", "s"); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->tipo(), ESNGPCErro::Tipo::Conexao);
    // detalhe must carry the underlying network error text.
    EXPECT_FALSE(e->detalhe().isEmpty());
}

TEST(ClienteSNGPC, ConnectionClosedWithoutAnswerIsAConnectionError) {
    FakeSngpcServer server;
    HttpReply reply;
    // The fake server takes the request and closes without any answer. The single recorded request
    // shows the call got that far, which separates this case from a refused connection; both still
    // map to Conexao.
    reply.closeWithoutAnswer = true;
    server.enqueue(reply);

    const auto e = erroDe([&] { ObterClienteSNGPC(server.url()).ValidarUsuario("a@b.c", "s"); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->tipo(), ESNGPCErro::Tipo::Conexao);
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(ClienteSNGPC, SilentServerEndsInTimeOut) {
    FakeSngpcServer server;
    HttpReply reply;
    reply.delay = std::chrono::minutes(10);  // cut short when the server stops
    server.enqueue(reply);
    OpcoesSNGPC opcoes;
    // Only the consulta timeout is shortened to 300 ms; the other OpcoesSNGPC fields keep their
    // defaults.
    opcoes.consulta = std::chrono::milliseconds(300);

    const auto e = erroDe([&] { ObterClienteSNGPC(server.url(), opcoes).ValidarUsuario("a@b.c", "s"); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->tipo(), ESNGPCErro::Tipo::TempoEsgotado);
}

class RespostaGrande : public ::testing::TestWithParam<bool> {};

// Runs once with Content-Length and once without, so the size limit must hold whether or not the
// reply announces its length in advance.
TEST_P(RespostaGrande, OverOneMegabyteIsRefused) {
    FakeSngpcServer server;
    HttpReply reply;
    reply.omitContentLength = GetParam();
    // A well-formed reply whose result text alone passes 1 MB.
    reply.body = FakeSngpcServer::resultEnvelope("ValidarUsuario", QString(1024 * 1024, QLatin1Char('A')));
    server.enqueue(reply);

    const auto e = erroDe([&] { ObterClienteSNGPC(server.url()).ValidarUsuario("a@b.c", "s"); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->tipo(), ESNGPCErro::Tipo::Resposta);
    // The message must say that the maximum size was passed, not just report a parse failure.
    EXPECT_TRUE(e->mensagem().contains(QString::fromUtf8("tamanho máximo")));
}

TEST(ClienteSNGPC, ReplyJustUnderTheLimitIsRead) {
    FakeSngpcServer server;
    HttpReply reply;
    reply.omitContentLength = true;
    // 1,000,000 characters plus the envelope stays under 1 MB = 1,048,576 bytes, so this test and
    // the one above pin the limit between the two sizes. Omitting Content-Length makes the client
    // read to the end of the stream.
    reply.body = FakeSngpcServer::resultEnvelope("ValidarUsuario", QString(1000 * 1000, QLatin1Char('A')));
    server.enqueue(reply);

    EXPECT_EQ(ObterClienteSNGPC(server.url()).ValidarUsuario("a@b.c", "s").size(), 1000 * 1000);
}

// testing::Bool() gives two runs, false then true, named /0 and /1.
INSTANTIATE_TEST_SUITE_P(ComESemContentLength, RespostaGrande, ::testing::Bool());

// ---- external entities ---------------------------------------------------------------

struct EntidadeCaso {
    const char* nome;
    // Builds the reply from the marker file's URL and the other server's base URL.
    QByteArray (*montar)(const QString& arquivo, const QString& outroServidor);
};

class EntidadeExterna : public ::testing::TestWithParam<EntidadeCaso> {};

namespace {

// Builds an otherwise valid ValidarUsuario reply with the declaration placed between the XML
// declaration and the envelope. resultado becomes the result text, so the declaration is the only
// thing unusual about the reply.
QByteArray replyComDoctype(const QString& doctype, const QString& resultado) {
    return ("<?xml version=\"1.0\" encoding=\"utf-8\"?>" + doctype +
            "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
            "<ValidarUsuarioResponse xmlns=\"http://tempuri.org/\"><ValidarUsuarioResult>" +
            resultado + "</ValidarUsuarioResult></ValidarUsuarioResponse></soap:Body></soap:Envelope>")
        .toUtf8();
}

}  // namespace

TEST_P(EntidadeExterna, IsNeitherFetchedNorExpanded) {
    // The marker is written to a local file and also served by a second HTTP server. If any entity
    // were resolved, from disk or over the network, the marker would appear in the result or the
    // error, or `outro` would record a connection.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString marcador = QStringLiteral("MARCADOR-SECRETO-7731");
    QFile f(dir.filePath("segredo.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(marcador.toUtf8());
    f.close();
    FakeHttpServer outro;  // any contact would be recorded here
    HttpReply dtd;
    dtd.contentType = "text/plain";
    dtd.body = marcador.toUtf8();
    outro.setDefaultReply(dtd);
    FakeSngpcServer server;
    HttpReply reply;
    reply.body = GetParam().montar(QStringLiteral("file://") + f.fileName(), outro.baseUrl());
    server.enqueue(reply);

    QString resultado;
    std::optional<ESNGPCErro> erro;
    try {
        resultado = ObterClienteSNGPC(server.url()).ValidarUsuario("a@b.c", "s");
    } catch (const ESNGPCErro& e) {
        erro = e;
    }

    // No connection to the second server: no entity or DTD was fetched over HTTP, even before the
    // reply was refused.
    EXPECT_EQ(outro.connectionCount(), 0);
    EXPECT_FALSE(resultado.contains(marcador));
    // A SOAP message may not carry a document type declaration: the reply is refused.
    ASSERT_TRUE(erro);
    EXPECT_EQ(erro->tipo(), ESNGPCErro::Tipo::Resposta);
    // The error text must not carry the marker either, so a parser message quoting an expanded
    // entity would fail.
    EXPECT_FALSE(QString::fromUtf8(erro->what()).contains(marcador));
}

// There are five cases: an entity pointing at a local file, one pointing at an HTTP URL, an
// external DTD subset, a parameter entity fetched before a file entity is declared, and an
// internal entity holding the marker. All of them must end in Resposta.
INSTANTIATE_TEST_SUITE_P(
    Tabela, EntidadeExterna,
    ::testing::Values(
        EntidadeCaso{"ArquivoLocal",
                     [](const QString& arquivo, const QString&) {
                         return replyComDoctype("<!DOCTYPE soap:Envelope [<!ENTITY xxe SYSTEM \"" + arquivo + "\">]>",
                                                "&xxe;");
                     }},
        EntidadeCaso{"Http",
                     [](const QString&, const QString& outro) {
                         return replyComDoctype(
                             "<!DOCTYPE soap:Envelope [<!ENTITY xxe SYSTEM \"" + outro + "/entidade\">]>", "&xxe;");
                     }},
        EntidadeCaso{"SubconjuntoExterno",
                     [](const QString&, const QString& outro) {
                         // The result is plain "OK" here, so only fetching the external subset
                         // could reveal the marker, through a connection to `outro`.
                         return replyComDoctype("<!DOCTYPE soap:Envelope SYSTEM \"" + outro + "/sngpc.dtd\">", "OK");
                     }},
        EntidadeCaso{"EntidadeDeParametro",
                     [](const QString& arquivo, const QString& outro) {
                         return replyComDoctype("<!DOCTYPE soap:Envelope [<!ENTITY % p SYSTEM \"" + outro +
                                                    "/p.dtd\"> %p; <!ENTITY xxe SYSTEM \"" + arquivo + "\">]>",
                                                "&xxe;");
                     }},
        EntidadeCaso{"EntidadeInterna",
                     [](const QString&, const QString&) {
                         // Nothing external is involved, yet the reply is still refused: what
                         // matters is the declaration itself, not where its entities point.
                         return replyComDoctype("<!DOCTYPE soap:Envelope [<!ENTITY a \"MARCADOR-SECRETO-7731\">]>",
                                                "&a;");
                     }}),
    [](const auto& info) { return std::string(info.param.nome); });
