// Stock effects of every movement kind and of their deletions, through the stored procedures
// and the exclusion windows' statements, checked against the stock recomputation.
#include "banco_versao.h"
#include "data/UVerificaEstoque.h"
#include "movimentos.h"
#include "support/BancoTeste.h"

#include <QRandomGenerator>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <tuple>

using dbtest::Item;
using dbtest::micro;
using dbtest::Movimentos;

namespace {

// The three stock table names used by the Saldo rows and by the random model's keys. R1 and R2 are
// two registrations, so the same product and batch can be held under both.
const QString A = QStringLiteral("ESTOQUEANVISA");
const QString I = QStringLiteral("ESTOQUEINSUMO");
const QString T = QStringLiteral("ESTOQUETRANSFORMACAO");
const QString R1 = QStringLiteral("1000000000001");
const QString R2 = QStringLiteral("1000000000002");

// One expected stock row after a case's movements. Raw material and transformation rows are looked
// up with an empty registration, and quantidade is parsed by micro into the millionths the stored
// balance is compared in.
struct Saldo {
    QString tabela;
    QString codigo;
    QString registro;
    QString lote;
    const char* quantidade;  // nullptr: the row must not exist
};

// A named scenario. movimentos runs on a fresh database; then every Saldo is checked, the deletion
// history count is compared, and the stock recomputation must report no difference at all.
struct CasoEstoque {
    const char* nome;
    std::function<void(Movimentos&)> movimentos;
    std::vector<Saldo> saldos;
    int historico = 0;  // deletion history rows expected
};

// Lets gtest print a failing parameter by its name.
void PrintTo(const CasoEstoque& c, std::ostream* os) {
    *os << c.nome;
}

// Each case gets its own BancoTeste database. att is declared after banco, so it is destroyed
// before the database it is attached to.
class EfeitosEstoque : public ::testing::TestWithParam<CasoEstoque> {
protected:
    void SetUp() override { att.attach(banco.parametros()); }
    void TearDown() override { att.detach(); }
    testsupport::BancoTeste banco;
    fb::Attachment att;
};

TEST_P(EfeitosEstoque, TheStockRowsFollowTheMovements) {
    const CasoEstoque& c = GetParam();
    Movimentos mov(att);
    // The movements run through Movimentos on this attachment, so the procedures and statements
    // under test write the stock rows read below.
    c.movimentos(mov);
    for (const Saldo& s : c.saldos) {
        const auto v = mov.saldo(s.tabela, s.codigo, s.registro, s.lote);
        const std::string onde = (s.tabela + " " + s.codigo + " " + s.registro + " " + s.lote).toStdString();
        // A null quantity means the row must be absent. Otherwise ASSERT_TRUE stops the case
        // before the empty optional would be dereferenced.
        if (!s.quantidade) {
            EXPECT_FALSE(v.has_value()) << onde;
            continue;
        }
        ASSERT_TRUE(v.has_value()) << onde;
        EXPECT_EQ(*v, micro(s.quantidade)) << onde;
    }
    // One history row is written per deleted item, so deleting a prescription or transfer header
    // with two items adds two.
    EXPECT_EQ(dbtest::valor(att, "SELECT COUNT(*) FROM HISTORICOEXCLUSAOANVISA").toInt(), c.historico);
    // Besides the listed rows, every stored balance must match what VerificarEstoque recomputes
    // from the movements. Each difference becomes its own failure with its description.
    const auto dif = data::VerificarEstoque(att);
    for (const auto& d : dif) ADD_FAILURE() << data::DescreverDiferenca(d).toStdString();
}

// med, ins and trf build medicine, raw material and transformation items; raw material items have
// no registration. As the cases below show, porUnidade is the number of packs a transformation
// entry consumes, or the multiplier of an output.
Item med(const char* lote, const char* qtd, const QString& reg = R1, const char* codigo = "P1") {
    return {"M", codigo, reg, lote, qtd};
}
Item ins(const char* lote, const char* qtd, const char* porUnidade = "") {
    return {"I", "12", "", lote, qtd, porUnidade};
}
Item trf(const char* lote, const char* qtd, const char* porUnidade = "") {
    return {"T", "P1", R1, lote, qtd, porUnidade};
}

const CasoEstoque kCasos[] = {
    {"EntradaDeMedicamento", [](Movimentos& m) { m.entrada(med("L1", "10")); }, {{A, "P1", R1, "L1", "10"}}},
    {"ExcluirAUnicaEntradaDeixaSaldoZero",
     [](Movimentos& m) { m.excluirItemEntrada(m.entrada(med("L1", "10"))); },
     {{A, "P1", R1, "L1", "0"}},
     1},
    {"EntradaDeInsumo", [](Movimentos& m) { m.entrada(ins("L1", "100.25")); }, {{I, "12", "", "L1", "100.25"}}},
    {"ExcluirEntradaDeInsumo",
     [](Movimentos& m) {
         m.entrada(ins("L1", "100"));
         // Deleting only the second entry removes its 40 and leaves the first 100.
         m.excluirItemEntrada(m.entrada(ins("L1", "40")));
     },
     {{I, "12", "", "L1", "100"}},
     1},
    {"TransformacaoConsomeCaixas",
     [](Movimentos& m) {
         m.entrada(med("L1", "5"));
         // With porUnidade 2 the transformation takes 2 packs from P1/R1/L1 (5 to 3) and adds its
         // 10 to a transformation row keyed without registration.
         m.entrada(trf("L1", "10", "2"));
     },
     {{A, "P1", R1, "L1", "3"}, {T, "P1", "", "L1", "10"}}},
    {"ExcluirTransformacaoDevolveAsCaixas",
     [](Movimentos& m) {
         m.entrada(med("L1", "5"));
         // Deleting the transformation entry gives back its 2 packs and leaves the transformation
         // row at 0 rather than removing it.
         m.excluirItemEntrada(m.entrada(trf("L1", "10", "2")));
     },
     {{A, "P1", R1, "L1", "5"}, {T, "P1", "", "L1", "0"}},
     1},
    {"SaidaDeMedicamento",
     [](Movimentos& m) {
         m.entrada(med("L1", "10"));
         // 10 - 3 leaves 7.
         m.saida({med("L1", "3")});
     },
     {{A, "P1", R1, "L1", "7"}}},
    {"ExcluirReceitaDevolveCadaItem",
     [](Movimentos& m) {
         m.entrada(med("L1", "10"));
         m.entrada(ins("L1", "100"));
         // Deleting the prescription restores both items, the raw material by 30 x 0.5 = 15, and
         // writes two history rows.
         m.excluirReceita(m.saida({med("L1", "3"), ins("L1", "30", "0.5")}));
     },
     {{A, "P1", R1, "L1", "10"}, {I, "12", "", "L1", "100"}},
     2},
    {"SaidaDeInsumo30x0_5",
     [](Movimentos& m) {
         m.entrada(ins("L1", "100"));
         // Raw material outputs take quantity times porUnidade: 30 x 0.5 = 15, so 100 becomes 85.
         m.saida({ins("L1", "30", "0.5")});
     },
     {{I, "12", "", "L1", "85"}}},
    {"SaidaDeTransformado",
     [](Movimentos& m) {
         m.entrada(med("L1", "5"));
         m.entrada(trf("L1", "10", "1"));
         // The entry uses 1 pack (5 to 4). The output takes 4 x 2 = 8 from the transformation row
         // (10 to 2) and leaves the medicine row alone.
         m.saida({trf("L1", "4", "2")});
     },
     {{A, "P1", R1, "L1", "4"}, {T, "P1", "", "L1", "2"}}},
    {"SaidaSemLinhaCriaSaldoNegativo",
     [](Movimentos& m) { m.saida({med("L9", "2")}); },
     {{A, "P1", R1, "L9", "-2"}}},
    {"MesmoLoteEmDoisRegistros",
     [](Movimentos& m) {
         // The same batch under two registrations gives two rows, and the sale under R2 takes only
         // from R2 (7 to 6).
         m.entrada(med("L1", "5", R1));
         m.entrada(med("L1", "7", R2));
         m.saida({med("L1", "1", R2)});
     },
     {{A, "P1", R1, "L1", "5"}, {A, "P1", R2, "L1", "6"}}},
    {"PerdasDosTresTipos",
     [](Movimentos& m) {
         m.entrada(med("L1", "10"));
         m.entrada(ins("L1", "10"));
         // This transformation takes 1 pack from P1/R1/L2, which had no entry, so that medicine
         // row ends at -1.
         m.entrada(trf("L2", "10", "1"));
         m.perda(med("L1", "1"));
         // Losses take the bare quantity with no multiplier: 10 - 2.5 = 7.5 here, and 10 - 3 = 7
         // for the transformation.
         m.perda(ins("L1", "2.5"));
         m.perda(trf("L2", "3"));
     },
     {{A, "P1", R1, "L1", "9"}, {A, "P1", R1, "L2", "-1"}, {I, "12", "", "L1", "7.5"}, {T, "P1", "", "L2", "7"}}},
    {"ExcluirPerdaDevolve",
     [](Movimentos& m) {
         m.entrada(ins("L1", "10"));
         // Deleting the loss restores the 2.5 and writes one history row.
         m.excluirPerda(m.perda(ins("L1", "2.5")));
     },
     {{I, "12", "", "L1", "10"}},
     1},
    {"TransferenciaDeMedicamentoEInsumo",
     [](Movimentos& m) {
         m.entrada(med("L1", "10"));
         m.entrada(ins("L1", "10"));
         // A transfer takes each item's own quantity: 10 - 4 = 6 and 10 - 1.5 = 8.5.
         m.transferencia({med("L1", "4"), ins("L1", "1.5")});
     },
     {{A, "P1", R1, "L1", "6"}, {I, "12", "", "L1", "8.5"}}},
    {"ExcluirUmDosDoisItensDaTransferenciaMantemOCabecalho",
     [](Movimentos& m) {
         m.entrada(med("L1", "10"));
         const int nota = m.transferencia({med("L1", "4"), med("L1", "1")});
         // The item list is read again before each deletion, because the first item's sequence no
         // longer exists once it is deleted.
         m.excluirItemTransferencia(m.itensTransferencia(nota).front());
         // The header stays while one item is left and goes with the last one.
         EXPECT_EQ(dbtest::valor(m.att(), "SELECT COUNT(*) FROM TRANSFERENCIAANVISA").toInt(), 1);
         m.excluirItemTransferencia(m.itensTransferencia(nota).front());
         EXPECT_EQ(dbtest::valor(m.att(), "SELECT COUNT(*) FROM TRANSFERENCIAANVISA").toInt(), 0);
     },
     {{A, "P1", R1, "L1", "10"}},
     2},
    {"ExcluirCabecalhoDaTransferenciaLevaOsItens",
     [](Movimentos& m) {
         m.entrada(med("L1", "10"));
         // Deleting the header removes both items; each writes a history row and returns its
         // quantity.
         m.excluirTransferencia(m.transferencia({med("L1", "4"), med("L1", "1")}));
         EXPECT_EQ(dbtest::valor(m.att(), "SELECT COUNT(*) FROM ITENSTRANSFERENCIAANVISA").toInt(), 0);
     },
     {{A, "P1", R1, "L1", "10"}},
     2},
    {"InventarioGravadoEDepoisMovimentos",
     [](Movimentos& m) {
         // Starts from a recorded inventory instead of entries: 10 - 3 = 7 packs, and 2.5 - 1 x
         // 0.25 = 2.25 of raw material. No transformation row may exist.
         m.gravarInventario({med("L1", "10"), {"I", "12", "", "L1", "2.5"}});
         m.saida({med("L1", "3"), ins("L1", "1", "0.25")});
     },
     {{A, "P1", R1, "L1", "7"}, {I, "12", "", "L1", "2.25"}, {T, "P1", "", "L1", nullptr}}},
};

// Each instance is named after its case's nome.
INSTANTIATE_TEST_SUITE_P(Movimentos, EfeitosEstoque, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nome); });

// ------------------------------------------------------------------ the recomputation itself

TEST(VerificaEstoque, FindsAChangedBalanceAndAMissingRow) {
    // Starts from a consistent database, so the first check must find nothing. The transformation
    // with porUnidade "0" takes no packs from the inventory's 10.
    testsupport::BancoTeste banco;
    fb::Attachment att;
    att.attach(banco.parametros());
    Movimentos m(att);
    m.gravarInventario({med("L1", "10")});
    m.entrada(ins("L1", "5"));
    m.entrada(trf("L2", "4", "0"));
    EXPECT_TRUE(data::VerificarEstoque(att).empty());

    // Breaking one balance and deleting the raw material rows must give exactly two differences,
    // the medicine one first, with quantities printed to six decimals.
    dbtest::sql(att, "UPDATE ESTOQUEANVISA SET QUANTIDADE = 11 WHERE CODIGOPRODUTO = 'P1' AND LOTE = 'L1'");
    dbtest::sql(att, "DELETE FROM ESTOQUEINSUMO");
    const auto dif = data::VerificarEstoque(att);
    ASSERT_EQ(dif.size(), 2u);
    EXPECT_EQ(dif[0].tabela, A);
    EXPECT_EQ(dif[0].registroMS, R1);
    EXPECT_EQ(dif[0].gravado.toString(), "11.000000");
    EXPECT_EQ(dif[0].calculado.toString(), "10.000000");
    EXPECT_EQ(dif[1].tabela, I);
    // A deleted row is reported with linhaExiste false, and the computed value is the entry's 5.
    EXPECT_FALSE(dif[1].linhaExiste);
    EXPECT_EQ(dif[1].calculado.toString(), "5.000000");
    EXPECT_EQ(data::DescreverDiferenca(dif[1]), "ESTOQUEINSUMO: produto 12, lote L1: gravado sem linha, calculado 5.000000");
    att.detach();
}

TEST(VerificaEstoque, AnUnrecordedInventoryDoesNotCount) {
    testsupport::BancoTeste banco;
    fb::Attachment att;
    att.attach(banco.parametros());
    Movimentos m(att);
    m.gravarInventario({med("L1", "10")});
    m.saida({med("L1", "4")});
    // Finalising with a new inventory from the stock leaves it waiting for confirmation, with
    // no stock rows: not a difference.
    dbtest::sql(att, "EXECUTE PROCEDURE PROC_FINALIZAINVENTARIO(2, 'TESTE')");
    // Finalising wrote the current stock, 10 - 4 = 6, into the inventory.
    EXPECT_EQ(dbtest::valor(att, "SELECT CAST(QUANTIDADE AS INTEGER) FROM INVENTARIOANVISA").toInt(), 6);
    EXPECT_EQ(dbtest::valor(att, "SELECT COUNT(*) FROM ESTOQUEANVISA").toInt(), 0);
    EXPECT_TRUE(data::VerificarEstoque(att).empty());
    // Recorded again, the inventory is the stock.
    dbtest::sql(att, "EXECUTE PROCEDURE PROC_GRAVAINVENTARIO('TESTE', CURRENT_DATE)");
    EXPECT_TRUE(data::VerificarEstoque(att).empty());
    // With the recorded inventory counting again, deleting the stock rows leaves exactly one
    // difference.
    dbtest::sql(att, "DELETE FROM ESTOQUEANVISA");
    EXPECT_EQ(data::VerificarEstoque(att).size(), 1u);
    att.detach();
}

// ------------------------------------------------------------------ seeded random sequences

using Chave = std::tuple<QString, QString, QString, QString>;  // table, code, registration, batch

// Parameterised by a random seed, so each seed replays the same sequence of steps.
class Aleatorio : public ::testing::TestWithParam<quint32> {};

// Formats v thousandths as the decimal string that Item quantities hold.
QString milesimos(qint64 v) {
    return fb::Decimal{v, 3}.toString();
}

TEST_P(Aleatorio, RandomMovementsAndDeletionsKeepEveryBalance) {
    testsupport::BancoTeste banco;
    fb::Attachment att;
    att.attach(banco.parametros());
    Movimentos m(att);
    QRandomGenerator rnd(GetParam());
    std::map<Chave, qint64> modelo;  // millionths

    // P1 appears under two registrations; P2 is the third product.
    const QString medicamentos[][2] = {{"P1", R1}, {"P1", R2}, {"P2", "1000000000003"}};
    const QString insumos[] = {"12", "345"};
    const QString lotes[] = {"L1", "L2"};
    // escolhe(n) draws a value from 0 to n - 1.
    const auto escolhe = [&](int n) { return static_cast<int>(rnd.bounded(n)); };
    const auto chaveM = [&](const Item& i) { return Chave{A, i.codigo, i.registro, i.lote}; };
    // Raw material and transformation keys carry an empty registration, matching the '' that the
    // final reads select for those tables.
    const auto chaveI = [&](const Item& i) { return Chave{I, i.codigo, QString(), i.lote}; };
    const auto chaveT = [&](const Item& i) { return Chave{T, i.codigo, QString(), i.lote}; };

    // items: milli quantities, whole packs for medicines
    const auto itemM = [&] {
        const auto& p = medicamentos[escolhe(3)];
        // Medicine quantities are whole packs, from 1 to 6.
        return Item{"M", p[0], p[1], lotes[escolhe(2)], milesimos(1000 * (1 + escolhe(6)))};
    };
    const auto itemI = [&] {
        // Raw material quantities run from 0.001 to 50, and multipliers from 0.001 to 2.
        return Item{"I", insumos[escolhe(2)], "", lotes[escolhe(2)], milesimos(1 + escolhe(50000)),
                    milesimos(1 + escolhe(2000))};
    };
    const auto itemT = [&] {
        const auto& p = medicamentos[escolhe(2)];  // P1 under either registration
        // Transformations produce up to 20 units and consume 1 to 3 whole packs.
        return Item{"T", p[0], p[1], lotes[escolhe(2)], milesimos(1 + escolhe(20000)),
                    milesimos(1000 * (1 + escolhe(3)))};
    };
    const auto qtd = [](const Item& i) { return micro(i.quantidade); };
    // Both factors are in millionths, so the product is divided by 1000000 to stay in millionths.
    // For 30 x 0.5: 30000000 x 500000 / 1000000 = 15000000, that is 15. The largest case here, 50
    // x 2, stays far below the qint64 limit.
    const auto produto = [](const Item& i) { return micro(i.quantidade) * micro(i.porUnidade) / 1000000; };

    // the opening inventory
    std::vector<Item> inventario;
    // The opening inventory holds 5 to 24 packs of every medicine and batch, plus one raw material
    // between 100 and 199.999. The model starts from the same quantities.
    for (const auto& p : medicamentos)
        for (const auto& l : lotes) inventario.push_back({"M", p[0], p[1], l, milesimos(1000 * (5 + escolhe(20)))});
    inventario.push_back({"I", "12", "", "L1", milesimos(100000 + escolhe(100000))});
    m.gravarInventario(inventario);
    for (const Item& i : inventario) modelo[i.tipo == "M" ? chaveM(i) : chaveI(i)] += qtd(i);

    // Each list keeps the sequence returned when the movement was recorded, so a later deletion
    // can target it and the model can undo exactly that item. Transf also keeps its header, to
    // find the header's other items.
    struct Entrada {
        int seq;
        Item item;
    };
    struct Receita {
        int seq;
        std::vector<Item> itens;
    };
    struct Transf {
        int seq;
        int cabecalho;
        Item item;
    };
    std::vector<Entrada> entradas, perdas;
    std::vector<Receita> receitas;
    std::vector<Transf> transferencias;
    // Expected history rows, one per deleted item.
    int exclusoes = 0;

    // Mirrors an entry in the model; sinal -1 undoes it. A transformation entry takes porUnidade
    // packs from the medicine row with the same code, registration and batch, as in
    // TransformacaoConsomeCaixas.
    const auto aplicarEntrada = [&](const Item& i, int sinal) {
        if (i.tipo == "M") modelo[chaveM(i)] += sinal * qtd(i);
        if (i.tipo == "I") modelo[chaveI(i)] += sinal * qtd(i);
        if (i.tipo == "T") {
            modelo[chaveM(i)] -= sinal * micro(i.porUnidade);
            modelo[chaveT(i)] += sinal * qtd(i);
        }
    };
    // Outputs take medicines by quantity, and the other two types by quantity times porUnidade.
    const auto aplicarSaida = [&](const Item& i, int sinal) {  // sinal -1 takes out
        if (i.tipo == "M") modelo[chaveM(i)] += sinal * qtd(i);
        if (i.tipo == "I") modelo[chaveI(i)] += sinal * produto(i);
        if (i.tipo == "T") modelo[chaveT(i)] += sinal * produto(i);
    };
    // Losses and transfers take the bare quantity for every type.
    const auto aplicarBaixa = [&](const Item& i, int sinal) {  // losses and transfers
        if (i.tipo == "M") modelo[chaveM(i)] += sinal * qtd(i);
        if (i.tipo == "I") modelo[chaveI(i)] += sinal * qtd(i);
        if (i.tipo == "T") modelo[chaveT(i)] += sinal * qtd(i);
    };
    const auto qualquer = [&]() -> Item {
        const int k = escolhe(3);
        return k == 0 ? itemM() : k == 1 ? itemI() : itemT();
    };

    // op splits 0 to 99 into 25 entries, 25 outputs, 10 losses, 10 transfers and then deletions. A
    // deletion whose list is empty falls through to the next branch's test, and from 96 up nothing
    // happens when no transfers are left.
    for (int passo = 0; passo < 150; ++passo) {
        const int op = escolhe(100);
        if (op < 25) {
            // One entry in four is a transformation; the rest are medicine or raw material in
            // equal shares.
            const Item i = escolhe(4) == 0 ? itemT() : (escolhe(2) ? itemM() : itemI());
            entradas.push_back({m.entrada(i), i});
            aplicarEntrada(i, 1);
        } else if (op < 50) {
            std::vector<Item> itens;
            for (int k = 0, n = 1 + escolhe(3); k < n; ++k) itens.push_back(qualquer());
            receitas.push_back({m.saida(itens), itens});
            for (const Item& i : itens) aplicarSaida(i, -1);
        } else if (op < 60) {
            const Item i = qualquer();
            perdas.push_back({m.perda(i), i});
            aplicarBaixa(i, -1);
        } else if (op < 70) {
            std::vector<Item> itens;
            for (int k = 0, n = 1 + escolhe(2); k < n; ++k) itens.push_back(qualquer());
            const int nota = m.transferencia(itens);
            const auto seqs = m.itensTransferencia(nota);
            // Pairs the k-th item with the k-th sequence returned for the note; at throws if fewer
            // sequences come back.
            for (size_t k = 0; k < itens.size(); ++k) transferencias.push_back({seqs.at(k), nota, itens[k]});
            for (const Item& i : itens) aplicarBaixa(i, -1);
        } else if (op < 78 && !entradas.empty()) {
            // The deleted movement is erased from its list, so it can never be deleted twice.
            const size_t k = rnd.bounded(static_cast<quint32>(entradas.size()));
            m.excluirItemEntrada(entradas[k].seq);
            aplicarEntrada(entradas[k].item, -1);
            entradas.erase(entradas.begin() + static_cast<long>(k));
            ++exclusoes;
        } else if (op < 86 && !receitas.empty()) {
            const size_t k = rnd.bounded(static_cast<quint32>(receitas.size()));
            m.excluirReceita(receitas[k].seq);
            for (const Item& i : receitas[k].itens) aplicarSaida(i, 1);
            // One history row is expected per item of the prescription.
            exclusoes += static_cast<int>(receitas[k].itens.size());
            receitas.erase(receitas.begin() + static_cast<long>(k));
        } else if (op < 91 && !perdas.empty()) {
            const size_t k = rnd.bounded(static_cast<quint32>(perdas.size()));
            m.excluirPerda(perdas[k].seq);
            aplicarBaixa(perdas[k].item, 1);
            perdas.erase(perdas.begin() + static_cast<long>(k));
            ++exclusoes;
        } else if (op < 96 && !transferencias.empty()) {
            const size_t k = rnd.bounded(static_cast<quint32>(transferencias.size()));
            m.excluirItemTransferencia(transferencias[k].seq);
            aplicarBaixa(transferencias[k].item, 1);
            transferencias.erase(transferencias.begin() + static_cast<long>(k));
            ++exclusoes;
        } else if (!transferencias.empty()) {
            // Picks an item at random and deletes its whole header. Every item still listed under
            // that header is restored, counted and erased.
            const int nota = transferencias[rnd.bounded(static_cast<quint32>(transferencias.size()))].cabecalho;
            m.excluirTransferencia(nota);
            for (auto it = transferencias.begin(); it != transferencias.end();) {
                if (it->cabecalho == nota) {
                    aplicarBaixa(it->item, 1);
                    ++exclusoes;
                    it = transferencias.erase(it);
                } else {
                    ++it;
                }
            }
        }
    }

    // Every stock row equals the model, and every non-zero balance of the model has its row.
    std::map<Chave, qint64> banco_;
    // Reads one stock table into banco_, scaling each quantity to six decimals so it compares with
    // the model's millionths.
    const auto ler = [&](const QString& tabela, const char* s) {
        for (const auto& r : dbtest::linhas(att, s))
            banco_[{tabela, r.at(0).toString(), r.at(1).toString(), r.at(2).toString()}] = fb::toDecimal(r.at(3), 6).value;
    };
    ler(A, "SELECT CODIGOPRODUTO, REGISTROMS, LOTE, QUANTIDADE FROM ESTOQUEANVISA");
    ler(I, "SELECT CODIGOINSUMO, '', LOTE, QUANTIDADE FROM ESTOQUEINSUMO");
    ler(T, "SELECT CODIGOPRODUTO, '', LOTE, QUANTIDADE FROM ESTOQUETRANSFORMACAO");
    // A stored row with no model key must hold zero.
    for (const auto& [k, v] : banco_) {
        const auto it = modelo.find(k);
        EXPECT_EQ(v, it == modelo.end() ? 0 : it->second)
            << std::get<0>(k).toStdString() << " " << std::get<1>(k).toStdString() << " "
            << std::get<2>(k).toStdString() << " " << std::get<3>(k).toStdString();
    }
    // Zero balances may lack a row; deletions can bring a balance back to zero.
    for (const auto& [k, v] : modelo) {
        if (v != 0) {
            EXPECT_TRUE(banco_.count(k)) << std::get<1>(k).toStdString() << " " << std::get<3>(k).toStdString();
        }
    }
    EXPECT_EQ(dbtest::valor(att, "SELECT COUNT(*) FROM HISTORICOEXCLUSAOANVISA").toInt(), exclusoes);

    // Finally, the recomputation must also agree with the stored rows.
    const auto dif = data::VerificarEstoque(att);
    for (const auto& d : dif) ADD_FAILURE() << data::DescreverDiferenca(d).toStdString();
    att.detach();
}

// Three fixed seeds.
INSTANTIATE_TEST_SUITE_P(Sementes, Aleatorio, ::testing::Values(7u, 2024u, 31337u));

}  // namespace
