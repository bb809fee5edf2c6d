// Validation tracking: the reformatted status text, the verdict read from it, its recording in
// VALIDACAOANVISA, the status query against the fake service, and the status thread.
#include "CenarioSNGPC.h"
#include "sngpc/UStatusSNGPC.h"
#include "sngpc/UThreadSNGPC.h"
#include "support/FakeSngpcServer.h"
#include "support/FakeSngpcStatus.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace sngpc;
namespace st = testsupport::statussngpc;

namespace {

// Tests the status helpers and TThreadSNGPC with dates relative to today: a period from 20 to 14
// days ago, validated 12 days ago. ReformatarStatus turns the service's tagged reply into
// CRLF-separated lines. AvaliarStatus reads a colour, an optional STATUSXML, the period and a
// sentence from that text, and InterpretaStatus also writes the result to the VALIDACAOANVISA row.
// ConsultaStatusTransmissao queries the fake and falls back to the second hash. The thread repeats
// the query on its intervals, reports each reply and ends at a verdict or at Parar.
const QDate kHoje = QDate::currentDate();
const QDate kInicio = kHoje.addDays(-20);
const QDate kFim = kHoje.addDays(-14);
const QDate kValidacao = kHoje.addDays(-12);
// Dates appear in the status text as dd/MM/yyyy.
QString br(const QDate& d) {
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

TEST(ReformatarStatus, ReadableLinesWithoutTags) {
    // In this fixture the transmission date equals the period's first day.
    const QString texto = ReformatarStatus(st::validado("H1", kInicio, kFim, kValidacao));
    const QStringList esperado{"STATUS DE TRANSMISSÃO:",
                               "",
                               "Codigo Hash: H1",
                               "Data da Transmissão: " + br(kInicio),
                               "Data da Validação:     " + br(kValidacao),
                               "Data Inicial do Envio: " + br(kInicio),
                               "Data Final do Envio: " + br(kFim),
                               "ERRO NA VALIDAÇÃO:",
                               ""};
    // The text ends with CRLF, so splitting yields a trailing empty string. The validation line
    // keeps its extra spaces, so the comparison is exact.
    EXPECT_EQ(texto.split("\r\n"), esperado);
    // Text without the transmission tag is only stripped of leading spaces.
    EXPECT_EQ(ReformatarStatus("  a<CODIGOHASH>\r\n   b"), "a<CODIGOHASH>\r\nb");
}

struct CasoVeredicto {
    const char* nome;
    // The raw reply, before reformatting.
    QString resposta;
    // Selects the inventory wording of the sentence.
    bool inventario;
    CorStatus cor;
    const char* status;  // nullptr: the row does not change
    QString frase;       // empty: the whole text is the sentence (no period)
};

class Veredicto : public ::testing::TestWithParam<CasoVeredicto> {};

TEST_P(Veredicto, ReadFromTheReformattedText) {
    const CasoVeredicto& c = GetParam();
    const QString texto = ReformatarStatus(c.resposta);
    const VeredictoStatus v = AvaliarStatus(texto, c.inventario);
    EXPECT_EQ(v.cor, c.cor);
    // A STATUSXML value comes back only when the reply names a period, and then inicio and fim are
    // the dates it reports.
    EXPECT_EQ(v.statusXml.has_value(), c.status != nullptr);
    if (c.status) {
        EXPECT_EQ(*v.statusXml, QString(c.status));
        EXPECT_EQ(v.inicio, kInicio);
        EXPECT_EQ(v.fim, kFim);
    }
    // An empty frase means the sentence is the whole reformatted text, except for SemResposta,
    // where it must be empty. For example, HashDesconhecido expects frase equal to texto, and an
    // empty reply expects an empty frase.
    EXPECT_EQ(v.frase, c.frase.isEmpty() && c.cor != CorStatus::SemResposta ? texto : c.frase);
}

// Shared opening of the sentence for a movement file, naming its period.
const QString kMov = "O arquivo XML de " + br(kInicio) + " até " + br(kFim);
// Any error line rejects, whether one or two. An unknown hash gives Preto and an unconfirmed one
// Amarelo, while unreadable dates and an empty reply give SemResposta; none of these four sets a
// STATUSXML value.
INSTANTIATE_TEST_SUITE_P(
    Casos, Veredicto,
    ::testing::Values(
        CasoVeredicto{"Aceito", st::validado("H", kInicio, kFim, kValidacao), false, CorStatus::Verde, "A",
                      kMov + " foi validado em " + br(kValidacao) + " e foi aceito"},
        CasoVeredicto{"ReprovadoDuasLinhas", st::validado("H", kInicio, kFim, kValidacao, {"Erro 1", "Erro 2"}), false,
                      CorStatus::Vermelho, "R", kMov + " foi validado em " + br(kValidacao) + " e foi reprovado"},
        CasoVeredicto{"ReprovadoUmaLinha", st::validado("H", kInicio, kFim, kValidacao, {"Lote inexistente"}), false,
                      CorStatus::Vermelho, "R", kMov + " foi validado em " + br(kValidacao) + " e foi reprovado"},
        CasoVeredicto{
            "InventarioAceito", st::validado("H", kInicio, kFim, kValidacao), true, CorStatus::Verde, "A",
            "O inventário enviado em " + br(kInicio) + " foi validado em " + br(kValidacao) + " e foi aceito"},
        CasoVeredicto{
            "InventarioReprovado", st::validado("H", kInicio, kFim, kValidacao, {"a", "b"}), true, CorStatus::Vermelho,
            "R", "O inventário enviado em " + br(kInicio) + " foi validado em " + br(kValidacao) + " e foi reprovado"},
        CasoVeredicto{"Aguardando", st::aguardando("H", kInicio, kFim), false, CorStatus::Amarelo, "V",
                      kMov + " está aguardando validação"},
        CasoVeredicto{"InventarioAguardando", st::aguardando("H", kInicio, kFim), true, CorStatus::Amarelo, "V",
                      "O inventario enviado está aguardando validação"},
        CasoVeredicto{"HashDesconhecido", st::hashDesconhecido("H"), false, CorStatus::Preto, nullptr, {}},
        CasoVeredicto{"NaoConfirmado", st::naoConfirmado("H"), false, CorStatus::Amarelo, nullptr, {}},
        CasoVeredicto{"DatasIlegiveis", st::datasIlegiveis("H"), false, CorStatus::SemResposta, nullptr, {}},
        CasoVeredicto{"SemResposta", QString(), false, CorStatus::SemResposta, nullptr, {}}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(Veredicto, UnreadableDatesAskAgainLater) {
    // Unreadable dates and an empty reply share SemResposta; only this flag tells them apart.
    EXPECT_TRUE(AvaliarStatus(ReformatarStatus(st::datasIlegiveis("H")), false).datasIlegiveis);
}

TEST(TextoStatusValidacao, TitleFirstAndTheReplyReformatted) {
    const QStringList l = TextoStatusValidacao(st::aguardando("H9", kInicio, kFim)).split("\r\n");
    ASSERT_GE(l.size(), 4);
    EXPECT_EQ(l[0], "STATUS DE TRANSMISSÃO:");
    EXPECT_TRUE(l.contains("Codigo Hash: H9"));
    EXPECT_TRUE(l.contains("Data Inicial do Envio: " + br(kInicio)));
}

// The verdict recorded in the row, and the row left alone when the reply names no period.
class StatusBanco : public ::testing::Test {
protected:
    // One row dated today with status V, as a fresh sending would leave it.
    void enviado(bool inventario) {
        b.dm->Executar(
            "INSERT INTO VALIDACAOANVISA (INICIOPERIODO, FINALPERIODO, HASH, ENVIOINVENTARIO, STATUSXML) "
            "VALUES (CURRENT_DATE, CURRENT_DATE, 'H', :I, 'V')",
            {{"I", inventario ? "Y" : "N"}});
    }
    // Reads the first row only; each test keeps exactly one.
    fb::Row linha() { return b.dm->Consultar("SELECT INICIOPERIODO, FINALPERIODO, STATUSXML FROM VALIDACAOANVISA")[0]; }
    cenario::Banco b;
};

TEST_F(StatusBanco, VerdictsRecordThePeriodReported) {
    const struct {
        QString resposta;
        bool inventario;
        const char* status;
    } casos[] = {
        {st::aguardando("H", kInicio, kFim), false, "V"},
        {st::validado("H", kInicio, kFim, kValidacao), false, "A"},
        {st::validado("H", kInicio, kFim, kValidacao, {"x", "y"}), true, "R"},
    };
    for (const auto& c : casos) {
        b.dm->Executar("DELETE FROM VALIDACAOANVISA");
        enviado(c.inventario);
        // The row receives the verdict's status, and the reported period replaces today's dates.
        const VeredictoStatus v = InterpretaStatus(*b.dm, ReformatarStatus(c.resposta));
        const fb::Row r = linha();
        EXPECT_EQ(r.value("STATUSXML").toString(), QString(c.status));
        EXPECT_EQ(r.value("INICIOPERIODO").toDate(), kInicio);
        EXPECT_EQ(r.value("FINALPERIODO").toDate(), kFim);
        // Inventory sentences appear with and without the accent, so both openings are accepted.
        EXPECT_EQ(v.frase.startsWith("O inventário") || v.frase.startsWith("O inventario"), c.inventario);
    }
    // DataMinima follows the verdict: the rejected period's first day.
    EXPECT_EQ(b.dm->DataMinima(), kInicio);
}

TEST_F(StatusBanco, RepliesWithoutAReadablePeriodLeaveTheRow) {
    enviado(false);
    // The row is not reset between replies, so it must still be V with today's dates after every
    // one, including the empty reply.
    for (const QString& resposta :
         {st::hashDesconhecido("H"), st::naoConfirmado("H"), st::datasIlegiveis("H"), QString()}) {
        InterpretaStatus(*b.dm, ReformatarStatus(resposta));
        const fb::Row r = linha();
        EXPECT_EQ(r.value("STATUSXML").toString(), "V");
        EXPECT_EQ(r.value("INICIOPERIODO").toDate(), b.hoje);
        EXPECT_EQ(r.value("FINALPERIODO").toDate(), b.hoje);
    }
}

// The query against the fake service.
class ConsultaStatus : public ::testing::Test {
protected:
    sngpcSoap cliente() const { return ObterClienteSNGPC(servidor.url()); }
    testsupport::FakeSngpcServer servidor;
    // The CNPJ carries punctuation here; the request must send digits only.
    EntradasStatus entradas{"rt@farmacia.com.br", "segredo12", "11.222.333/0001-81", "HPADRAO", "HENVIO"};
};

// HPADRAO is unknown, so a second query asks for HENVIO, whose reply is the one returned.
TEST_F(ConsultaStatus, AsksTheOtherHashWhenTheFirstIsUnknown) {
    st::responderStatus(servidor, st::hashDesconhecido("HPADRAO"));
    st::responderStatus(servidor, st::aguardando("HENVIO", kInicio, kFim));
    const RespostaStatus r = ConsultaStatusTransmissao(entradas, cliente());
    const auto reqs = servidor.requests();
    ASSERT_EQ(reqs.size(), 2u);
    const auto c1 = testsupport::parseSoapCall(reqs[0].body);
    const auto c2 = testsupport::parseSoapCall(reqs[1].body);
    EXPECT_EQ(c1.value("Hash"), "HPADRAO");
    EXPECT_EQ(c2.value("Hash"), "HENVIO");
    EXPECT_EQ(c1.value("CNPJ"), "11222333000181");
    // The password is sent as its first eight characters.
    EXPECT_EQ(c1.value("Senha"), "segredo1");
    EXPECT_TRUE(r.texto.contains("Codigo Hash: HENVIO"));
    EXPECT_EQ(r.hashConsultado, "HENVIO");
}

TEST_F(ConsultaStatus, NoHashAsksNothingAndAnErrorIsNoReply) {
    EntradasStatus semHash = entradas;
    // With both hashes empty, semHash is set and no request is made.
    semHash.hashPadrao = semHash.hashEnvio = "";
    const RespostaStatus r = ConsultaStatusTransmissao(semHash, cliente());
    EXPECT_TRUE(r.semHash);
    EXPECT_TRUE(servidor.requests().empty());

    // A SOAP fault and an unreachable port both yield empty text, but semHash stays false, so
    // callers can tell no reply from no hash.
    servidor.replyFault("soap:Server", "falha interna");
    EXPECT_TRUE(ConsultaStatusTransmissao(entradas, cliente()).texto.isEmpty());
    const RespostaStatus semRede = ConsultaStatusTransmissao(
        entradas, ObterClienteSNGPC(
                      QStringLiteral("http://127.0.0.1:%1/webservice/sngpc.asmx").arg(testsupport::unusedLocalPort())));
    EXPECT_TRUE(semRede.texto.isEmpty());
    EXPECT_FALSE(semRede.semHash);
}

// The thread, with short waits; the test plays the user-interface thread.
class ThreadStatus : public ::testing::Test {
protected:
    // The first connection is queued to the thread object, which lives on this thread, so
    // interpretar runs here and hands its colour to Continuar, as the user-interface thread would.
    std::unique_ptr<TThreadSNGPC> iniciar(std::function<CorStatus(const RespostaStatus&)> interpretar,
                                          QString endereco = {}) {
        auto t = std::make_unique<TThreadSNGPC>(
            TThreadSNGPC::Intervalos{std::chrono::milliseconds(60), std::chrono::milliseconds(20)});
        t->DefinirEntradas(entradas, endereco.isEmpty() ? servidor.url() : endereco);
        TThreadSNGPC* p = t.get();
        QObject::connect(
            p, &TThreadSNGPC::respostaRecebida, p,
            [p, interpretar](const RespostaStatus& r) { p->Continuar(interpretar(r)); }, Qt::QueuedConnection);
        // Replies arrive on this thread's event loop.
        contexto = std::make_unique<QObject>();  // replies of an earlier thread still queued are dropped
        QObject::connect(p, &TThreadSNGPC::respostaRecebida, contexto.get(),
                         [this](const RespostaStatus& r) { respostas.push_back(r); });
        t->start();
        return t;
    }
    // qWait keeps this thread's event loop running, so queued replies are delivered while waiting
    // for up to 20 seconds.
    bool esperarFim(TThreadSNGPC& t) {
        QElapsedTimer tempo;
        tempo.start();
        while (!t.isFinished() && tempo.elapsed() < 20000) QTest::qWait(5);
        return t.isFinished();
    }
    testsupport::FakeSngpcServer servidor;
    // hashEnvio is empty, so only H1 can be queried.
    EntradasStatus entradas{"rt@farmacia.com.br", "segredo", "11222333000181", "H1", ""};
    std::unique_ptr<QObject> contexto;
    std::vector<RespostaStatus> respostas;
};

TEST_F(ThreadStatus, PollsWhileWaitingAndEndsAtTheVerdict) {
    // Amarelo keeps the thread polling and Verde ends it: two awaiting replies and a validated one
    // make three rounds and three requests.
    st::responderStatus(servidor, st::aguardando("H1", kInicio, kFim));
    st::responderStatus(servidor, st::aguardando("H1", kInicio, kFim));
    st::responderStatus(servidor, st::validado("H1", kInicio, kFim, kValidacao));
    auto t = iniciar([](const RespostaStatus& r) { return AvaliarStatus(r.texto, false).cor; });
    ASSERT_TRUE(esperarFim(*t));
    EXPECT_EQ(t->rodadas(), 3);
    EXPECT_EQ(servidor.requests().size(), 3u);
}

// An unused port and an empty hash both give empty text, which AvaliarStatus reads as SemResposta,
// so the thread keeps retrying until Parar.
TEST_F(ThreadStatus, RetriesWithoutNetworkOrHashUntilStopped) {
    const struct {
        const char* nome;
        QString endereco;
        QString hash;
    } casos[] = {
        {"SemRede", QStringLiteral("http://127.0.0.1:%1/webservice/sngpc.asmx").arg(testsupport::unusedLocalPort()),
         "H1"},
        {"SemHash", servidor.url(), ""},
    };
    for (const auto& c : casos) {
        // Clears the replies of the previous case; iniciar also replaces contexto, so replies
        // still queued from the earlier thread are dropped.
        respostas.clear();
        entradas.hashPadrao = c.hash;
        auto t = iniciar([](const RespostaStatus& r) { return AvaliarStatus(r.texto, false).cor; }, c.endereco);
        QElapsedTimer tempo;
        tempo.start();
        while (t->rodadas() < 3 && tempo.elapsed() < 20000) QTest::qWait(5);
        EXPECT_GE(t->rodadas(), 3) << c.nome;
        EXPECT_FALSE(t->isFinished()) << c.nome;
        t->Parar();
        EXPECT_TRUE(t->wait(5000)) << c.nome;
        ASSERT_FALSE(respostas.empty()) << c.nome;
        EXPECT_TRUE(respostas.front().texto.isEmpty()) << c.nome;
        // The empty hash is reported as semHash; the unreachable server is not.
        EXPECT_EQ(respostas.front().semHash, c.hash.isEmpty()) << c.nome;
    }
    // Neither case reached the service.
    EXPECT_TRUE(servidor.requests().empty());
}

TEST_F(ThreadStatus, StopsPromptlyDuringASlowReply) {
    // A reply held back for 60 s keeps the thread inside its call.
    testsupport::HttpReply lenta;
    lenta.body = testsupport::FakeSngpcServer::resultEnvelope("ConsultaDadosArquivoSNGPC", st::naoConfirmado("H1"));
    lenta.delay = std::chrono::seconds(60);
    servidor.enqueue(lenta);
    auto t = iniciar([](const RespostaStatus&) { return CorStatus::Amarelo; });
    QElapsedTimer tempo;
    tempo.start();
    while (servidor.connectionCount() < 1 && tempo.elapsed() < 20000) QTest::qWait(5);
    ASSERT_EQ(servidor.connectionCount(), 1);
    tempo.restart();
    t.reset();  // stops and waits
    // Far sooner than the 60 s the reply would take (the call is abandoned, not awaited).
    EXPECT_LT(tempo.elapsed(), 10000);
    // The abandoned call delivers no reply.
    EXPECT_TRUE(respostas.empty());
}

}  // namespace
