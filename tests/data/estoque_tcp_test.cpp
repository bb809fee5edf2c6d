// Two workstations dispensing from the same batch at the same time, through the Firebird server.
#include "banco_versao.h"
#include "data/Esquema.h"
#include "data/UVerificaEstoque.h"
#include "movimentos.h"
#include "support/BancoTeste.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>
#include <latch>
#include <thread>

namespace {

const QString R1 = QStringLiteral("1000000000001");

// The outcome of one dispensing: ok, or the engine message when it failed and was rolled back.
struct Resultado {
    bool ok = false;
    QString mensagem;
};

// One dispensing item in a transaction of its own: the header first, then the item.
class Balcao {
public:
    // Each counter has its own attachment, so the two compete as separate connections to the
    // server.
    Balcao(const fb::ConnectionParams& p) {
        att.attach(p);
        mov = std::make_unique<dbtest::Movimentos>(att);
    }
    // Released in reverse order of creation: the statement belongs to the transaction, and both
    // belong to the attachment detached last.
    ~Balcao() {
        st.reset();
        tra.reset();
        mov.reset();
        att.detach();
    }
    // Opens a transaction and creates the prescription header by calling the procedure with
    // CODIGORECEITA 0, keeping the returned id. The prepared statement is reused by dispensar for
    // the item.
    void abrirReceita() {
        st.reset();
        tra = std::make_unique<fb::Transaction>(att);  // read committed, waits on locked rows
        st = std::make_unique<fb::Statement>(*tra, "EXECUTE PROCEDURE PROC_SAIDACONTROLADOS(:CODIGORECEITA, "
                                                   ":DATAVENDA, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                                                   "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, :TIPOPRODUTO, "
                                                   ":CODIGOPRODUTO, :REGISTROMS, :LOTE, :QUANTIDADE, NULL, NULL, NULL, "
                                                   "'Cx', NULL, NULL, NULL)");
        st->set("CODIGORECEITA", 0);
        st->set("DATAVENDA", mov->hoje());
        receita = st->execute().at(0).toInt();
    }
    // Binds one item to the open prescription. With comitar false the transaction stays open and
    // keeps its lock on the stock row. On error the statement is dropped before the rollback, and
    // abrirReceita must be called again before the next dispensing.
    Resultado dispensar(const QString& quantidade, bool comitar = true) {
        Resultado r;
        try {
            st->clearParams();
            st->set("CODIGORECEITA", receita);
            st->set("TIPOPRODUTO", "M");
            st->set("CODIGOPRODUTO", "P1");
            st->set("REGISTROMS", R1);
            st->set("LOTE", "L1");
            st->set("QUANTIDADE", quantidade);
            st->execute();
            if (comitar) tra->commit();
            r.ok = true;
        } catch (const fb::Error& e) {
            r.mensagem = e.message();
            st.reset();
            tra->rollback();
        }
        return r;
    }
    void comitar() { tra->commit(); }
    qint64 id() { return att.attachmentId(); }

    fb::Attachment att;
    std::unique_ptr<dbtest::Movimentos> mov;
    std::unique_ptr<fb::Transaction> tra;
    std::unique_ptr<fb::Statement> st;
    int receita = 0;
};

class ConcorrenciaTcp : public ::testing::Test {
protected:
    // The file name joins the process id and the test name, so concurrent runs and tests never
    // share a database. The inventory sets the starting balance of P1/R1/L1.
    void criar(const testsupport::ServidorTeste& srv, const char* saldoInicial) {
        p.server = srv.host;
        p.password = srv.senha;
        p.database = QDir(srv.pasta).filePath(QStringLiteral("concorrencia-%1-%2.fdb")
                                                  .arg(QCoreApplication::applicationPid())
                                                  .arg(QString::fromLatin1(::testing::UnitTest::GetInstance()
                                                                               ->current_test_info()
                                                                               ->name())));
        data::CriarBancoDados(p);
        gerente.attach(p);
        dbtest::Movimentos m(gerente);
        m.gravarInventario({{"M", "P1", R1, "L1", saldoInicial}});
    }
    // Drops the database file created by criar.
    void TearDown() override {
        if (gerente.isAttached()) gerente.drop();
    }
    // -1 in micro units when the row is missing, which never equals an expected balance.
    qint64 saldo() {
        dbtest::Movimentos m(gerente);
        return m.saldo("ESTOQUEANVISA", "P1", R1, "L1").value_or(-1);
    }
    void semDiferencas() {
        for (const auto& d : data::VerificarEstoque(gerente)) ADD_FAILURE() << data::DescreverDiferenca(d).toStdString();
    }
    // The engine messages accepted for a dispensing that lost the race.
    static bool mensagemDeConflito(const QString& m) {
        return m.contains("update conflicts with concurrent update") || m.contains("deadlock") ||
               m.contains("lock conflict");
    }

    fb::ConnectionParams p;
    fb::Attachment gerente;
};

TEST_F(ConcorrenciaTcp, TheSecondDispensingWaitsForTheFirstAndNothingIsLost) {
    REQUIRE_FB_SERVER(srv);
    criar(srv, "10");
    Balcao a(p), b(p);
    a.abrirReceita();
    b.abrirReceita();
    ASSERT_TRUE(a.dispensar("3", false).ok);  // A holds the stock row, uncommitted

    const qint64 idB = b.id();
    Resultado rb;
    // B runs on its own thread because its statement blocks on A's uncommitted row.
    std::thread tb([&] { rb = b.dispensar("4"); });
    // Wait until B's statement is running (blocked on A's row).
    bool bAtivo = false;
    QElapsedTimer limite;
    limite.start();
    // Polls for an active statement of B's attachment (MON$STATE 1), for up to 60 s. If none is
    // seen, the test goes on and records "nao".
    while (!bAtivo && limite.elapsed() < 60000) {
        bAtivo = dbtest::valor(gerente,
                               "SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID = :ID AND MON$STATE = 1",
                               {{"ID", idB}})
                     .toInt() > 0;
    }
    a.comitar();
    tb.join();
    RecordProperty("segundo", rb.ok ? "ok" : rb.mensagem.toStdString());
    RecordProperty("bloqueado", bAtivo ? "sim" : "nao");

    if (!rb.ok) {
        EXPECT_TRUE(mensagemDeConflito(rb.mensagem)) << rb.mensagem.toStdString();
    }
    // 10 - 3 - 4 = 3 if B succeeded after A committed; 7 if B got a conflict and only A's 3 left.
    EXPECT_EQ(saldo(), dbtest::micro(rb.ok ? "3" : "7"));
    EXPECT_EQ(dbtest::valor(gerente, "SELECT COUNT(*) FROM ITENSSAIDACONTROLADOS").toInt(), rb.ok ? 2 : 1);
    semDiferencas();
}

TEST_F(ConcorrenciaTcp, SimultaneousDispensingsEitherBothSucceedOrOneGetsTheEngineMessage) {
    REQUIRE_FB_SERVER(srv);
    criar(srv, "100");
    Balcao a(p), b(p);
    qint64 esperado = dbtest::micro("100");
    for (int rodada = 0; rodada < 8; ++rodada) {
        a.abrirReceita();
        b.abrirReceita();
        // The latch releases both threads together, so both dispensings hit the same stock row at
        // once.
        std::latch largada(2);
        Resultado ra, rb;
        std::thread ta([&] {
            largada.arrive_and_wait();
            ra = a.dispensar("2");
        });
        std::thread tb([&] {
            largada.arrive_and_wait();
            rb = b.dispensar("3");
        });
        ta.join();
        tb.join();
        EXPECT_TRUE(ra.ok || rb.ok) << "round " << rodada;
        for (const Resultado* r : {&ra, &rb}) {
            if (!r->ok) {
                EXPECT_TRUE(mensagemDeConflito(r->mensagem)) << r->mensagem.toStdString();
            }
        }
        // The expected balance falls only by the dispensings that succeeded, e.g. 100 - 2 - 3 = 95
        // after a round where both passed.
        if (ra.ok) esperado -= dbtest::micro("2");
        if (rb.ok) esperado -= dbtest::micro("3");
        ASSERT_EQ(saldo(), esperado) << "round " << rodada;
    }
    semDiferencas();
}

}  // namespace
