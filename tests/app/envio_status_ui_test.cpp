// Sending from the main window and the status thread following ANVISA's verdicts, against the
// fake SNGPC service.
#include "app/FMenuSNGPC.h"
#include "app/JanelasTeste.h"
#include "common/Formatos.h"
#include "data/Configuracao.h"
#include "sngpc/FArqSNGPC.h"
#include "sngpc/UEnvio.h"
#include "sngpc/UHistoricoEnvios.h"
#include "sngpc/UThreadSNGPC.h"
#include "support/FakeSngpcServer.h"
#include "support/FakeSngpcStatus.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

using testes::esperar;
namespace st = testsupport::statussngpc;
using Luz = app::TF_MenuSNGPC::Luz;

namespace {

// ANVISA's hash as the fake service returns it after the fixed sentence of the send reply; it
// differs from the package hash 'HASHDOPACOTE' that enviado stores in PADRAO, so each check can
// tell which of the two hashes the window and the thread ended up using.
const QString kHashAnvisa = QStringLiteral("FEDCBA9876543210FEDCBA9876543210");

// Each test gets a fresh database with the company, an inventory, a user with every permission,
// and a configuration that sends every SNGPC call to the fake server on this machine, so no test
// reaches the real service.
class EnvioPrincipal : public ::testing::Test {
protected:
    void SetUp() override {
        dm = testes::conectar(banco);
        testes::preencherEmpresa(*dm);
        testes::gravarInventario(*dm, 10);
        // The server's date rather than the local clock, so the expected periods agree with the
        // CURRENT_DATE that enviado writes.
        hoje = dm->DataServidor();
        inventario = hoje.addDays(-10);
        usuario = testes::criarUsuario(*dm, "FERNANDA", "f", testes::todasPermissoes());
        data::Configuracao cfg(banco.pasta());
        cfg.gravarServico(data::servicos::SNGPCHost, QStringLiteral("127.0.0.1:%1").arg(servidor.port()));
        cfg.gravarInteiro(data::chaves::ProtocoloHTTP, 1);
        cfg.salvar();
    }
    // Destroys the window, and with it the status thread, while the server and the database are
    // still alive; the members are destroyed only after TearDown returns.
    void TearDown() override { w.reset(); }
    // Automatic backup becomes a no-op. The wait also accepts a window that has hidden itself
    // during start-up. It uses EXPECT, so the test goes on and fails on the later checks instead.
    app::TF_MenuSNGPC& abrir() {
        w = std::make_unique<app::TF_MenuSNGPC>(*dm);
        w->CodigoUsuario = usuario;
        w->executarBackupAutomatico = [](bool) {};
        w->show();
        EXPECT_TRUE(esperar([this] { return w->exibido() || !w->isVisible(); }));
        return *w;
    }
    // Looked up by object name among the window's children; null when the window started no
    // thread.
    sngpc::TThreadSNGPC* thread() const { return w->findChild<sngpc::TThreadSNGPC*>("ThreadSNGPC"); }
    // Waits for the thread's first reply and lets the window interpret it.
    void primeiraRodada() {
        // An ASSERT in this helper only leaves the helper, so the calling test still runs its
        // later checks.
        ASSERT_NE(thread(), nullptr);
        ASSERT_TRUE(esperar([this] { return thread()->rodadas() >= 1 || thread()->isFinished(); }));
        // Delivers the signals queued from the thread to the window, so the light and the text
        // reflect the reply before they are checked.
        QCoreApplication::processEvents();
    }
    // Puts the database in the state left by a send: one VALIDACAOANVISA row for today's period
    // with ANVISA's hash, the inventory flag and the status. The package hash goes in PADRAO.
    void enviado(const char* status, const char* inventarioYN) {
        dm->Executar(
            "INSERT INTO VALIDACAOANVISA (INICIOPERIODO, FINALPERIODO, HASH, ENVIOINVENTARIO, STATUSXML) "
            "VALUES (CURRENT_DATE, CURRENT_DATE, :H, :I, :S)",
            {{"H", kHashAnvisa}, {"I", inventarioYN}, {"S", status}});
        dm->Executar("UPDATE PADRAO SET ULTIMOHASH = 'HASHDOPACOTE'");
    }
    // Assumes the table holds a single row, as every test here writes at most one.
    QString statusXml() { return dm->ConsultarValor("SELECT STATUSXML FROM VALIDACAOANVISA").toString(); }

    testsupport::BancoTeste banco;
    ScriptedDialogs dialogs;
    testsupport::FakeSngpcServer servidor;
    std::unique_ptr<data::TDatacliente> dm;
    std::unique_ptr<app::TF_MenuSNGPC> w;
    QDate hoje, inventario;
    int usuario = 0;
};

// The inventory sent directly, the program closing, the next start reading the verdict, and the
// form offering the next period.
TEST_F(EnvioPrincipal, InventorySentThenAcceptedOffersTheNextPeriod) {
    abrir();
    // With no send recorded, the light is black and the text says there is no hash.
    EXPECT_EQ(w->luz(), Luz::Preto);
    EXPECT_EQ(w->textoStatus(), "Não há nenhum hash de envio cadastrado");
    servidor.replyResult("ValidarUsuario", "OK");
    servidor.replyResult("EnviaArquivoSNGPC", "Arquivo recebido com sucesso. O hash calculado foi " + kHashAnvisa);
    QSignalSpy fechada(w.get(), &app::TF_MenuSNGPC::fechada);
    {
        testes::RoteiroModais roteiro;
        roteiro.quando("TArqSNGPC", [](QWidget* f) {
            auto* form = qobject_cast<sngpc::TArqSNGPC*>(f);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->TipoEnvio(), sngpc::TTipoEnvio::TEInventario);
            form->BtnEnviar->click();
        });
        // The trigger runs the send to completion inside the scripted form. The checks below
        // expect it to close the window once, leave the row at status "V", and keep ANVISA's hash
        // as HashEnvio.
        w->acao("Enviar Arquivo", "Enviar XML para a ANVISA")->trigger();
        EXPECT_TRUE(roteiro.concluido());
    }
    EXPECT_EQ(fechada.count(), 1);
    EXPECT_EQ(statusXml(), "V");
    EXPECT_EQ(w->HashEnvio, kHashAnvisa);
    EXPECT_FALSE(w->HashPadrao.isEmpty());
    // Destroying the window stands for the program ending; abrir then plays the next start.
    w.reset();

    // The next start: ANVISA accepted the inventory.
    st::responderStatus(servidor, st::validado(kHashAnvisa, inventario, inventario, hoje));
    dialogs.clear();
    abrir();
    primeiraRodada();
    EXPECT_EQ(w->luz(), Luz::Verde);
    EXPECT_EQ(w->textoStatus(), "O inventário enviado em " + DataParaTexto(inventario) + " foi validado em " +
                                    DataParaTexto(hoje) + " e foi aceito");
    EXPECT_EQ(statusXml(), "A");
    EXPECT_TRUE(esperar([this] { return thread()->isFinished(); }));
    const auto historico = sngpc::ListarHistorico(banco.pasta());
    ASSERT_EQ(historico.size(), 1u);
    EXPECT_TRUE(sngpc::TextoRegistro(historico[0]).contains("Status da validação"));

    testes::RoteiroModais roteiro2;
    QString de, ate;
    roteiro2.quando("TArqSNGPC", [&](QWidget* f) {
        auto* form = qobject_cast<sngpc::TArqSNGPC*>(f);
        de = form->EdtDe->text();
        ate = form->EdtAte->text();
        form->close();
    });
    w->acao("Enviar Arquivo", "Enviar XML para a ANVISA")->trigger();
    // The next period starts the day after the inventory and spans seven days: with the inventory
    // ten days back, it runs from nine days ago to three days ago.
    EXPECT_EQ(de, DataParaTexto(inventario.addDays(1)));
    EXPECT_EQ(ate, DataParaTexto(inventario.addDays(7)));
}

struct CasoLuz {
    const char* nome;
    int resposta;  // 0 accepted, 1 rejected, 2 awaiting, 3 unknown hash twice, 4 no service
    Luz luz;
    const char* status;
    // Whether the thread is expected to stop after this reply; the test waits 15 s for a stop and
    // only 200 ms otherwise.
    bool termina;
};

class LuzStatus : public EnvioPrincipal, public ::testing::WithParamInterface<CasoLuz> {};

TEST_P(LuzStatus, FollowsTheReply) {
    const CasoLuz& c = GetParam();
    // A movement file awaiting its verdict, not an inventory, sent today.
    enviado("V", "N");
    // The period the fake verdicts report. It is the first week after the inventory and differs
    // from today's, so the row must take the reply's dates.
    const QDate de = inventario.addDays(1), ate = inventario.addDays(7);
    switch (c.resposta) {
        case 0:
            st::responderStatus(servidor, st::validado(kHashAnvisa, de, ate, hoje));
            break;
        case 1:
            st::responderStatus(servidor, st::validado(kHashAnvisa, de, ate, hoje, {"Erro 1", "Erro 2"}));
            break;
        case 2:
            st::responderStatus(servidor, st::aguardando(kHashAnvisa, de, ate));
            break;
        case 3:
            // Two replies queued: unknown for the package hash, then unknown for ANVISA's hash.
            // The case expects a black light and a finished thread.
            st::responderStatus(servidor, st::hashDesconhecido("HASHDOPACOTE"));
            st::responderStatus(servidor, st::hashDesconhecido(kHashAnvisa));
            break;
        default:
            // Every call answers HTTP 500. The light stays black, the text stays unchanged and the
            // thread keeps polling.
            servidor.setDefaultReply({500, "text/plain", "fora do ar"});
            break;
    }
    abrir();
    // Taken before the first round, so the no-service case can show that the text did not change.
    const QString antes = w->textoStatus();
    primeiraRodada();
    EXPECT_EQ(w->luz(), c.luz);
    EXPECT_EQ(statusXml(), QString(c.status));
    // Only final verdicts rewrite the row's period, from today's date to the reply's de.
    if (c.resposta <= 1) {
        EXPECT_EQ(dm->ConsultarValor("SELECT INICIOPERIODO FROM VALIDACAOANVISA").toDate(), de);
        EXPECT_TRUE(w->textoStatus().startsWith("O arquivo XML de " + DataParaTexto(de) + " até "));
    }
    if (c.resposta == 4) {
        EXPECT_EQ(w->textoStatus(), antes);
    }
    // A final verdict ends the thread; waiting or no reply keeps it polling.
    EXPECT_EQ(esperar([this] { return thread()->isFinished(); }, c.termina ? 15000 : 200), c.termina);
    // The next opening of the form offers the period the verdict calls for.
    const sngpc::PeriodoEnvio oferta = sngpc::OfertaAtual(*dm);
    // Accepted: the next offer starts the day after the accepted period. Rejected: the same period
    // is offered again.
    if (c.resposta == 0) {
        EXPECT_EQ(oferta.de, ate.addDays(1));
    }
    if (c.resposta == 1) {
        EXPECT_EQ(oferta.de, de);
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, LuzStatus,
                         ::testing::Values(CasoLuz{"Aceito", 0, Luz::Verde, "A", true},
                                           CasoLuz{"Reprovado", 1, Luz::Vermelho, "R", true},
                                           CasoLuz{"Aguardando", 2, Luz::Amarelo, "V", false},
                                           CasoLuz{"HashDesconhecido", 3, Luz::Preto, "V", true},
                                           CasoLuz{"SemServico", 4, Luz::Preto, "V", false}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(EnvioPrincipal, ClosingDuringASlowReplyIsPrompt) {
    enviado("V", "N");
    testsupport::HttpReply lenta;
    // Every call gets a not-confirmed reply held back for 60 s, so the thread is left inside a
    // pending call.
    lenta.body = testsupport::FakeSngpcServer::resultEnvelope("ConsultaDadosArquivoSNGPC", st::naoConfirmado("H"));
    lenta.delay = std::chrono::seconds(60);
    servidor.setDefaultReply(lenta);
    abrir();
    // Waits until the thread has connected, so the close below falls during the slow call.
    ASSERT_TRUE(esperar([this] { return servidor.connectionCount() >= 1; }));
    // The window stays responsive while the thread waits for the reply.
    QElapsedTimer tempo;
    tempo.start();
    // Opening a panel works while the thread is blocked on the network.
    w->AbrirPainel(w->titulosBotoes().first());
    EXPECT_NE(w->painelAberto(), nullptr);
    w->close();
    w.reset();
    // Far sooner than the 60 s the reply would take (the call is abandoned, not awaited).
    EXPECT_LT(tempo.elapsed(), 10000);
}

}  // namespace
