// Updates of movement items and of the codes that stock rows share with them keep every stock
// row the running balance of its movements, whatever statement changed them.
#include "banco_versao.h"
#include "data/UVerificaEstoque.h"
#include "movimentos.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>
#include <functional>

using dbtest::Item;
using dbtest::micro;
using dbtest::Movimentos;

namespace {

const QString A = QStringLiteral("ESTOQUEANVISA");
const QString I = QStringLiteral("ESTOQUEINSUMO");
const QString T = QStringLiteral("ESTOQUETRANSFORMACAO");
const QString R1 = QStringLiteral("1000000000001");
const QString R2 = QStringLiteral("1000000000002");

// One expected stock row: the table, the key (code, registration, batch) and the balance as a
// decimal string, compared after micro(); insumo and transformation rows use an empty
// registration.
struct Saldo {
    QString tabela;
    QString codigo;
    QString registro;
    QString lote;
    const char* quantidade;
};

// Each case runs movimentos, then the statement in alteracao, checks depois, and if exclusao is
// set deletes the same item and checks depoisExclusao; cascade cases return 0 and have no
// deletion.
struct CasoAlteracao {
    const char* nome;
    // Stores the movements; returns the SEQUENCIAL of the item the statement changes.
    std::function<int(Movimentos&)> movimentos;
    const char* alteracao;  // :S is that item
    std::vector<Saldo> depois;
    // Deletes the changed item as the exclusion windows do (nothing when null).
    std::function<void(Movimentos&, int)> exclusao;
    std::vector<Saldo> depoisExclusao;
};

// Lets gtest print a failing parameter by its case name instead of its raw bytes.
void PrintTo(const CasoAlteracao& c, std::ostream* os) {
    *os << c.nome;
}

// Item builders for the three kinds. ins always uses code "12" with no registration; trf is always
// P1 under R1. porUnidade is the per-unit amount: on a transformation entry it is taken from the
// medicine stock, and on an insumo or transformation output it multiplies the quantity.
Item med(const char* lote, const char* qtd, const QString& reg = R1, const char* codigo = "P1") {
    return {"M", codigo, reg, lote, qtd};
}
Item ins(const char* lote, const char* qtd, const char* porUnidade = "") {
    return {"I", "12", "", lote, qtd, porUnidade};
}
Item trf(const char* lote, const char* qtd, const char* porUnidade = "") {
    return {"T", "P1", R1, lote, qtd, porUnidade};
}

// Highest SEQUENCIAL in the table, taken as the item just stored; used where the helper (saida,
// transferencia) returns something other than the item.
int ultimo(Movimentos& m, const char* tabela) {
    return dbtest::valor(m.att(), QStringLiteral("SELECT MAX(SEQUENCIAL) FROM %1").arg(QLatin1String(tabela))).toInt();
}

const auto excluirEntrada = [](Movimentos& m, int s) { m.excluirItemEntrada(s); };
const auto excluirPerda = [](Movimentos& m, int s) { m.excluirPerda(s); };
const auto excluirItemTransferencia = [](Movimentos& m, int s) { m.excluirItemTransferencia(s); };
// An output item is deleted by deleting the whole prescription that holds it, found through its
// SEQUENCIALSAIDA.
const auto excluirReceitaDoItem = [](Movimentos& m, int s) {
    m.excluirReceita(
        dbtest::valor(m.att(), "SELECT SEQUENCIALSAIDA FROM ITENSSAIDACONTROLADOS WHERE SEQUENCIAL = :S", {{"S", s}})
            .toInt());
};

const CasoAlteracao kCasos[] = {
    {"EntradaQuantidade",
     [](Movimentos& m) { return m.entrada(med("L1", "5")); },
     "UPDATE ITENSENTRADACONTROLADOS SET QUANTIDADE = 7 WHERE SEQUENCIAL = :S",
     {{A, "P1", R1, "L1", "7"}},
     excluirEntrada,
     {{A, "P1", R1, "L1", "0"}}},
    {"EntradaLote",
     [](Movimentos& m) { return m.entrada(med("L1", "5")); },
     "UPDATE ITENSENTRADACONTROLADOS SET LOTE = 'L2' WHERE SEQUENCIAL = :S",
     {{A, "P1", R1, "L1", "0"}, {A, "P1", R1, "L2", "5"}},
     excluirEntrada,
     {{A, "P1", R1, "L1", "0"}, {A, "P1", R1, "L2", "0"}}},
    {"EntradaRegistroEQuantidade",
     [](Movimentos& m) { return m.entrada(med("L1", "5")); },
     "UPDATE ITENSENTRADACONTROLADOS SET REGISTROMS = '1000000000002', QUANTIDADE = 6 WHERE SEQUENCIAL = :S",
     {{A, "P1", R1, "L1", "0"}, {A, "P1", R2, "L1", "6"}},
     excluirEntrada,
     {{A, "P1", R2, "L1", "0"}}},
    {"EntradaProduto",
     [](Movimentos& m) {
         // P2 first gets an output of 2, so its stock row already exists at -2. Moving the entry
         // of 5 to P2 gives -2 + 5 = 3 and leaves P1 at 0; deleting the entry brings P2 back to
         // -2.
         m.saida({med("L1", "2", R1, "P2")});
         return m.entrada(med("L1", "5"));
     },
     "UPDATE ITENSENTRADACONTROLADOS SET CODIGOPRODUTO = 'P2' WHERE SEQUENCIAL = :S",
     {{A, "P1", R1, "L1", "0"}, {A, "P2", R1, "L1", "3"}},
     excluirEntrada,
     {{A, "P2", R1, "L1", "-2"}}},
    {"EntradaInsumo",
     [](Movimentos& m) { return m.entrada(ins("L1", "100.5")); },
     "UPDATE ITENSENTRADACONTROLADOS SET QUANTIDADE = 80.25 WHERE SEQUENCIAL = :S",
     {{I, "12", "", "L1", "80.25"}},
     excluirEntrada,
     {{I, "12", "", "L1", "0"}}},
    {"EntradaTransformacao",
     [](Movimentos& m) {
         // The transformation entry takes its per-unit 2 straight from the medicine stock: 10 - 2
         // = 8. The update sets it to 3, giving 7, and T follows the quantity to 12.
         m.entrada(med("L1", "10"));
         return m.entrada(trf("L1", "10", "2"));
     },
     "UPDATE ITENSENTRADACONTROLADOS SET QUANTIDADE = 12, QUANTMEDICAMENTOTRANSFORMACAO = 3 WHERE SEQUENCIAL = :S",
     {{A, "P1", R1, "L1", "7"}, {T, "P1", "", "L1", "12"}},
     excluirEntrada,
     {{A, "P1", R1, "L1", "10"}, {T, "P1", "", "L1", "0"}}},
    {"EntradaTipo",
     [](Movimentos& m) { return m.entrada(med("L1", "5")); },
     "UPDATE ITENSENTRADACONTROLADOS SET TIPO = 'I', CODIGOPRODUTO = '12' WHERE SEQUENCIAL = :S",
     {{A, "P1", R1, "L1", "0"}, {I, "12", "", "L1", "5"}},
     excluirEntrada,
     {{I, "12", "", "L1", "0"}}},
    {"SaidaQuantidade",
     [](Movimentos& m) {
         // Balance 10 - 3 = 7; raising the output to 4 gives 6, and deleting the prescription
         // restores 10.
         m.entrada(med("L1", "10"));
         m.saida({med("L1", "3")});
         return ultimo(m, "ITENSSAIDACONTROLADOS");
     },
     "UPDATE ITENSSAIDACONTROLADOS SET QUANTIDADE = 4 WHERE SEQUENCIAL = :S",
     {{A, "P1", R1, "L1", "6"}},
     excluirReceitaDoItem,
     {{A, "P1", R1, "L1", "10"}}},
    {"SaidaLote",
     [](Movimentos& m) {
         m.entrada(med("L1", "10"));
         m.saida({med("L1", "3")});
         return ultimo(m, "ITENSSAIDACONTROLADOS");
     },
     "UPDATE ITENSSAIDACONTROLADOS SET LOTE = 'L2' WHERE SEQUENCIAL = :S",
     {{A, "P1", R1, "L1", "10"}, {A, "P1", R1, "L2", "-3"}},
     excluirReceitaDoItem,
     {{A, "P1", R1, "L1", "10"}, {A, "P1", R1, "L2", "0"}}},
    {"SaidaInsumoPorUnidade",
     [](Movimentos& m) {
         // The output uses quantity × per-unit: 100 - 30 × 0.5 = 85. The update to 0.25 gives 100
         // - 7.5 = 92.5.
         m.entrada(ins("L1", "100"));
         m.saida({ins("L1", "30", "0.5")});
         return ultimo(m, "ITENSSAIDACONTROLADOS");
     },
     "UPDATE ITENSSAIDACONTROLADOS SET QUANTUNIDADEINSUMO = 0.25 WHERE SEQUENCIAL = :S",
     {{I, "12", "", "L1", "92.5"}},
     excluirReceitaDoItem,
     {{I, "12", "", "L1", "100"}}},
    {"PerdaQuantidade",
     [](Movimentos& m) {
         m.entrada(med("L1", "10"));
         return m.perda(med("L1", "1"));
     },
     "UPDATE ITENSPERDA SET QUANTIDADE = 2 WHERE SEQUENCIAL = :S",
     {{A, "P1", R1, "L1", "8"}},
     excluirPerda,
     {{A, "P1", R1, "L1", "10"}}},
    {"PerdaRegistro",
     [](Movimentos& m) {
         m.entrada(med("L1", "10"));
         return m.perda(med("L1", "1"));
     },
     "UPDATE ITENSPERDA SET REGISTROMS = '1000000000002' WHERE SEQUENCIAL = :S",
     {{A, "P1", R1, "L1", "10"}, {A, "P1", R2, "L1", "-1"}},
     excluirPerda,
     {{A, "P1", R1, "L1", "10"}, {A, "P1", R2, "L1", "0"}}},
    {"TransferenciaQuantidade",
     [](Movimentos& m) {
         // 10 - 2 = 8; the update to 5 gives 5.
         m.entrada(med("L1", "10"));
         m.transferencia({med("L1", "2")});
         return ultimo(m, "ITENSTRANSFERENCIAANVISA");
     },
     "UPDATE ITENSTRANSFERENCIAANVISA SET QUANTIDADE = 5 WHERE SEQUENCIAL = :S",
     {{A, "P1", R1, "L1", "5"}},
     excluirItemTransferencia,
     {{A, "P1", R1, "L1", "10"}}},
    {"TransferenciaInsumoLote",
     [](Movimentos& m) {
         m.entrada(ins("L1", "50"));
         m.transferencia({ins("L1", "4.25")});
         return ultimo(m, "ITENSTRANSFERENCIAANVISA");
     },
     "UPDATE ITENSTRANSFERENCIAANVISA SET LOTE = 'L2' WHERE SEQUENCIAL = :S",
     {{I, "12", "", "L1", "50"}, {I, "12", "", "L2", "-4.25"}},
     excluirItemTransferencia,
     {{I, "12", "", "L1", "50"}, {I, "12", "", "L2", "0"}}},
    // An entry item inserted without the entry procedure moves stock too.
    {"EntradaInseridaDireto",
     [](Movimentos& m) {
         // Header 900 and its item are inserted by plain SQL, outside the entry procedure, so only
         // the table triggers can move the stock (4, then 9 after the update).
         dbtest::sql(m.att(), "INSERT INTO ENTRADACONTROLADOS (SEQUENCIAL) VALUES (900)");
         dbtest::sql(m.att(),
                     "INSERT INTO ITENSENTRADACONTROLADOS (SEQUENCIALENTRADA, TIPO, CODIGOPRODUTO, "
                     "REGISTROMS, LOTE, QUANTIDADE) VALUES (900, 'M', 'P1', '1000000000001', 'L1', 4)");
         return ultimo(m, "ITENSENTRADACONTROLADOS");
     },
     "UPDATE ITENSENTRADACONTROLADOS SET QUANTIDADE = 9 WHERE SEQUENCIAL = :S",
     {{A, "P1", R1, "L1", "9"}},
     excluirEntrada,
     {{A, "P1", R1, "L1", "0"}}},
    // Cascades that rename stock rows with their items move no quantity.
    {"CascataRegistroDoLote",
     [](Movimentos& m) {
         // The one stock row holds 10 - 3 - 1 - 2 = 4. Renaming its registration must carry the
         // items along and keep 4, not count them again.
         m.entrada(med("L1", "10"));
         m.saida({med("L1", "3")});
         m.perda(med("L1", "1"));
         m.transferencia({med("L1", "2")});
         return 0;
     },
     "UPDATE ESTOQUEANVISA SET REGISTROMS = '1000000000002' WHERE CODIGOPRODUTO = 'P1' AND LOTE = 'L1'",
     {{A, "P1", R2, "L1", "4"}},
     nullptr,
     {}},
    {"CascataCodigoDoProduto",
     [](Movimentos& m) {
         // A: 10, minus 2 for the transformation entry, minus 3 for the output = 5. T: 6 - 2 × 1.5
         // = 3. Both rows move to P9 unchanged.
         dbtest::sql(m.att(), "INSERT INTO PRODUTOS (CODIGO, PRODUTO) VALUES ('P1', 'UM')");
         m.entrada(med("L1", "10"));
         m.entrada(trf("L1", "6", "2"));
         m.saida({med("L1", "3"), trf("L1", "2", "1.5")});
         return 0;
     },
     "UPDATE PRODUTOS SET CODIGO = 'P9' WHERE CODIGO = 'P1'",
     {{A, "P9", R1, "L1", "5"}, {T, "P9", "", "L1", "3"}},
     nullptr,
     {}},
    {"CascataDcbDoInsumo",
     [](Movimentos& m) {
         // 100 - 30 × 0.5 - 1 = 84, expected under the new DCB 123.
         dbtest::sql(m.att(), "INSERT INTO INSUMOS (DCB, INSUMO) VALUES ('12', 'INSUMO')");
         m.entrada(ins("L1", "100"));
         m.saida({ins("L1", "30", "0.5")});
         m.perda(ins("L1", "1"));
         return 0;
     },
     "UPDATE INSUMOS SET DCB = '123' WHERE DCB = '12'",
     {{I, "123", "", "L1", "84"}},
     nullptr,
     {}},
};

// Each case gets its own test database and attachment: SetUp attaches and TearDown detaches.
class AlteracaoItens : public ::testing::TestWithParam<CasoAlteracao> {
protected:
    void SetUp() override { att.attach(banco.parametros()); }
    void TearDown() override { att.detach(); }

    // Checks that each expected row exists with micro(quantidade). Then it reports, one failure
    // each, the differences VerificarEstoque finds between the stock rows and the balance of their
    // movements. An ASSERT here ends only this call, not the test.
    void conferir(Movimentos& mov, const std::vector<Saldo>& saldos, const char* quando) {
        for (const Saldo& s : saldos) {
            const auto v = mov.saldo(s.tabela, s.codigo, s.registro, s.lote);
            const std::string onde =
                quando + (" " + s.tabela + " " + s.codigo + " " + s.registro + " " + s.lote).toStdString();
            ASSERT_TRUE(v.has_value()) << onde;
            EXPECT_EQ(*v, micro(s.quantidade)) << onde;
        }
        for (const auto& d : data::VerificarEstoque(att))
            ADD_FAILURE() << quando << ": " << data::DescreverDiferenca(d).toStdString();
    }

    testsupport::BancoTeste banco;
    fb::Attachment att;
};

TEST_P(AlteracaoItens, TheStockStaysTheRunningBalanceAfterTheUpdateAndAfterTheDeletion) {
    const CasoAlteracao& c = GetParam();
    Movimentos mov(att);
    const int item = c.movimentos(mov);
    // The stock must be consistent before the statement, so any difference found later comes from
    // the update or the deletion.
    ASSERT_TRUE(data::VerificarEstoque(att).empty());
    QVariantMap p;
    // Only statements that mention :S get the item bound; cascade statements take no parameter.
    if (QString::fromLatin1(c.alteracao).contains(QLatin1String(":S"))) p.insert("S", item);
    dbtest::sql(att, QString::fromLatin1(c.alteracao), p);
    conferir(mov, c.depois, "after the update");
    // Cascade cases have no deletion step.
    if (c.exclusao) {
        c.exclusao(mov, item);
        conferir(mov, c.depoisExclusao, "after the deletion");
    }
}

// Names each instance after its case, so a failure shows which statement broke.
INSTANTIATE_TEST_SUITE_P(Movimentos, AlteracaoItens, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nome); });

// A cascade that fails halfway leaves the transaction able to move stock again.
TEST(AlteracaoItens, AFailedCascadeDoesNotSilenceTheItemTriggersOfItsTransaction) {
    testsupport::BancoTeste banco;
    fb::Attachment att;
    att.attach(banco.parametros());
    Movimentos mov(att);
    // P1 gets a product row and P2 does not; the second entry gives P2 a stock row under R1/L1
    // with balance 1.
    dbtest::sql(att, "INSERT INTO PRODUTOS (CODIGO, PRODUTO) VALUES ('P1', 'UM')");
    const int entrada = mov.entrada(med("L1", "5"));
    mov.entrada(med("L1", "1", R1, "P2"));
    {
        // Both statements share this one transaction, so the update runs after the failed cascade
        // in the same context.
        fb::Transaction t(att);
        // P2 (no product row) already has a stock row under the same registration and batch: the
        // renaming passes the product table and then fails inside its cascade.
        fb::Statement falha(t, "UPDATE PRODUTOS SET CODIGO = 'P2' WHERE CODIGO = 'P1'");
        // The failed statement is undone as a whole, so P1 keeps its name and the transaction
        // stays usable.
        EXPECT_THROW(falha.execute(), fb::Error);
        fb::Statement upd(t, "UPDATE ITENSENTRADACONTROLADOS SET QUANTIDADE = 8 WHERE SEQUENCIAL = :S");
        upd.set("S", entrada);
        upd.execute();
        t.commit();
    }
    // Entry raised from 5 to 8 on P1: the item triggers still moved the difference after the
    // failure.
    EXPECT_EQ(mov.saldo(A, "P1", R1, "L1"), micro("8"));
    for (const auto& d : data::VerificarEstoque(att)) ADD_FAILURE() << data::DescreverDiferenca(d).toStdString();
    att.detach();
}

// An item update without the session marker is refused, not applied without its stock.
TEST(AlteracaoItens, AnUpdateWithoutTheSessionMarkerIsRefused) {
    testsupport::BancoTeste banco;
    int entrada = 0;
    {
        fb::Attachment att;
        att.attach(banco.parametros());
        Movimentos mov(att);
        entrada = mov.entrada(med("L1", "5"));
        att.detach();
    }
    fb::Attachment att;
    att.attach(banco.parametros());
    try {
        dbtest::sql(att, "UPDATE ITENSENTRADACONTROLADOS SET QUANTIDADE = 7 WHERE SEQUENCIAL = :S", {{"S", entrada}});
        ADD_FAILURE() << "the update was accepted";
    } catch (const fb::Error& e) {
        // The refusal is recognised by the text of the engine message.
        EXPECT_TRUE(e.message().contains(QStringLiteral("Esta versão do SNGPC está defazada")))
            << e.message().toStdString();
    }
    // The quantity is still 5 and the stock agrees with it, so nothing was half-applied.
    EXPECT_EQ(dbtest::valor(att, "SELECT CAST(QUANTIDADE AS INTEGER) FROM ITENSENTRADACONTROLADOS").toInt(), 5);
    EXPECT_TRUE(data::VerificarEstoque(att).empty());
    att.detach();
}

// A database of the previous version gets the triggers through the upgrade.
TEST(AlteracaoItens, AnUpgradedDatabaseMovesTheDifferenceToo) {
    // Starts from the previous schema version, stores an entry there, then upgrades to the current
    // one.
    dbtest::BancoVersao banco(data::VersaoAtualEsquema - 1);
    auto dm = banco.conectar();
    auto& att = dm->IBVordane();
    {
        Movimentos mov(att);
        mov.entrada(med("L1", "5"));
    }
    const auto r = dbtest::atualizarQuieto(*dm, data::VersaoAtualEsquema);
    ASSERT_FALSE(r.falhou);
    ASSERT_EQ(r.versao, data::VersaoAtualEsquema);
    Movimentos mov(att);
    // No WHERE is needed: the table holds only the one item. Changing batch and quantity together
    // should empty L1 (5 → 0) and put 7 in L2.
    dbtest::sql(att, "UPDATE ITENSENTRADACONTROLADOS SET QUANTIDADE = 7, LOTE = 'L2'");
    EXPECT_EQ(mov.saldo(A, "P1", R1, "L1"), micro("0"));
    EXPECT_EQ(mov.saldo(A, "P1", R1, "L2"), micro("7"));
    for (const auto& d : data::VerificarEstoque(att)) ADD_FAILURE() << data::DescreverDiferenca(d).toStdString();
}

}  // namespace
