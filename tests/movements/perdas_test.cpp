// Losses and transfers on a real database: the stock search, the supplier of a batch, and the
// saves in one transaction, checked against the stock recomputation.
#include "data/UVerificaEstoque.h"
#include "movements/UEstoqueLotes.h"
#include "movements/UPerdas.h"
#include "movements/UTransferencias.h"
#include "perdas_apoio.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>
#include <memory>

using namespace movements;
using namespace perdastest;

namespace {

// Each test gets a new database holding P1 batches L1 (5) and L2 (4), P2 batch ZERO (1) and raw
// material 123 batch LI (10.5), all received three days before the server date.
class PerdasBanco : public ::testing::Test {
protected:
    void SetUp() override {
        dm = std::make_unique<data::TDatacliente>(banco.pasta());
        dm->CarregarParametrosConexao("SYSDBA", "masterkey");
        dm->Conectar();
        dm->DefinirMarcadorSessao();
        // Test dates are taken from the server clock, not the local one.
        hoje = dm->DataServidor();
        produto(*dm, "P1", "CLONAZEPAM", R1);
        produto(*dm, "P2", "DIAZEPAM", R2);
        insumo(*dm, "123", "FENOBARBITAL");
        entrada(*dm, "M", "P1", R1, "L1", "5", hoje.addDays(-3));
        entrada(*dm, "M", "P1", R1, "L2", "4", hoje.addDays(-3));
        entrada(*dm, "M", "P2", R2, "ZERO", "1", hoje.addDays(-3));
        // The raw material is entered under registration "00123", a padded form of its DCB.
        entrada(*dm, "I", "123", "00123", "LI", "10.5", hoje.addDays(-3));
    }

    // Compares the stored stock with a recomputation and reports each difference as a separate
    // failure without stopping the test.
    void semDiferencas() {
        for (const auto& d : data::VerificarEstoque(dm->IBVordane()))
            ADD_FAILURE() << data::DescreverDiferenca(d).toStdString();
    }
    // A database refusal of a batch, as a failing trigger would give.
    void recusarLote(const QString& tabela, const QString& lote) {
        // A before-insert trigger raising a custom exception makes the database reject only rows
        // of the given batch; the batch is pasted into the trigger text.
        dm->Executar(QStringLiteral("CREATE EXCEPTION EXC_TESTE_RECUSA 'recusado pelo teste'"));
        dm->Executar(QStringLiteral("CREATE TRIGGER TESTE_RECUSA FOR %1 BEFORE INSERT AS BEGIN "
                                    "IF (NEW.LOTE = '%2') THEN EXCEPTION EXC_TESTE_RECUSA; END")
                         .arg(tabela, lote));
    }

    // A loss of reason 2 dated today, with the code also used as the name; only raw materials get
    // kOutroFornecedor as supplier.
    Perda perda(const QString& tipo, const QString& codigo, const QString& registro, const QString& lote, double q) {
        Perda p;
        p.Tipo = tipo;
        p.CodigoProduto = codigo;
        p.NomeProduto = codigo;
        p.DataPerda = hoje;
        p.MotivoPerda = "2";
        p.RegistroMS = registro;
        p.Lote = lote;
        p.Quantidade = q;
        p.UnidadeInsumo = tipo == "M" ? "Cx" : "Gr";
        if (tipo == "I") p.CNPJFornecedor = kOutroFornecedor;
        return p;
    }

    testsupport::BancoTeste banco;
    std::unique_ptr<data::TDatacliente> dm;
    QDate hoje;
};

TEST_F(PerdasBanco, SavesEveryLossTogetherAndTheStockFollows) {
    // A raw material first, then a medicine: only the raw material keeps a supplier.
    Perda medicamento = perda("M", "P1", R1, "L1", 2);
    medicamento.CNPJFornecedor = kOutroFornecedor;  // left from the previous kind on the screen
    const std::vector<Perda> lista{perda("I", "123", "00123", "LI", 0.25), medicamento, perda("M", "P1", R1, "L2", 1)};
    QString erro;
    // All three losses go in one call to GravarPerdas.
    ASSERT_TRUE(GravarPerdas(*dm, lista, &erro)) << erro.toStdString();
    const auto linhas = dm->Consultar(
        "SELECT TIPO, CODIGOPRODUTO, REGISTROMS, LOTE, CAST(QUANTIDADE AS NUMERIC(18,6)), MOTIVO, UNIDADEMEDIDA, "
        "COALESCE(CNPJFORNECEDOR, ''), DATAPERDA, DATAOCORRENCIA FROM ITENSPERDA ORDER BY SEQUENCIAL");
    ASSERT_EQ(linhas.size(), 3u);
    // Expected rows in save order: the medicine keeps no CNPJ even though one was set, and the raw
    // material is stored in grams.
    const QStringList esperadas{"I|123|00123|LI|0.250000|2|Gr|" + kOutroFornecedor, "M|P1|" + R1 + "|L1|2.000000|2|Cx|",
                                "M|P1|" + R1 + "|L2|1.000000|2|Cx|"};
    for (size_t i = 0; i < linhas.size(); ++i) {
        QStringList v;
        for (int c = 0; c < 8; ++c)
            v << (c == 4 ? fb::toDecimal(linhas[i].at(c), 6).toString() : linhas[i].at(c).toString());
        EXPECT_EQ(v.join('|'), esperadas.at(static_cast<qsizetype>(i)));
        EXPECT_EQ(linhas[i].at(8).toDate(), hoje);
        EXPECT_EQ(linhas[i].at(9).toDate(), hoje);
    }
    // Stock falls by each loss: L1 5−2=3, L2 4−1=3, LI 10.5−0.25=10.25.
    EXPECT_EQ(saldo(*dm, "ESTOQUEANVISA", "CODIGOPRODUTO", "P1", "L1"), "3.000000");
    EXPECT_EQ(saldo(*dm, "ESTOQUEANVISA", "CODIGOPRODUTO", "P1", "L2"), "3.000000");
    EXPECT_EQ(saldo(*dm, "ESTOQUEINSUMO", "CODIGOINSUMO", "123", "LI"), "10.250000");
    semDiferencas();
}

TEST_F(PerdasBanco, ARefusedLossLeavesNothingStored) {
    // The refused batch is the second of three, so the loss before it and the one after it must
    // both be left out.
    recusarLote("ITENSPERDA", "L2");
    const std::vector<Perda> lista{perda("M", "P1", R1, "L1", 1), perda("M", "P1", R1, "L2", 1),
                                   perda("I", "123", "00123", "LI", 1)};
    QString erro;
    EXPECT_FALSE(GravarPerdas(*dm, lista, &erro));
    // The error carries a fixed prefix followed by the database message.
    EXPECT_TRUE(erro.startsWith("Falha na operação!!! Anote a mensagem abaixo e envie para o suporte: "))
        << erro.toStdString();
    EXPECT_TRUE(erro.contains("recusado pelo teste")) << erro.toStdString();
    // Nothing is kept and L1 keeps its full 5.
    EXPECT_EQ(dm->ConsultarValor("SELECT COUNT(*) FROM ITENSPERDA").toInt(), 0);
    EXPECT_EQ(saldo(*dm, "ESTOQUEANVISA", "CODIGOPRODUTO", "P1", "L1"), "5.000000");
    semDiferencas();
}

TEST_F(PerdasBanco, SavesATransferInvoiceOrNothingOfIt) {
    // Invoice number, invoice date, transfer date and destination CNPJ, checked back in that order
    // below.
    NotaTransferencia nota{"4521", hoje.addDays(-1), hoje, "11222333000181"};
    ItemTransferencia m{"M", "P1", "CLONAZEPAM", "", R1, "L1", 2, "Cx"};
    ItemTransferencia i{"I", "123", "FENOBARBITAL", kFornecedor, "00123", "LI", 10.5, "Gr"};
    QString erro;
    // The returned key is the SEQUENCIAL of the transfer header.
    const auto chave = GravarTransferencia(*dm, nota, {m, i}, &erro);
    ASSERT_TRUE(chave.has_value()) << erro.toStdString();
    const auto cab = dm->Consultar(
        "SELECT NUMERONOTA, DATANOTA, DATATRANSFERENCIA, CNPJDESTINO FROM TRANSFERENCIAANVISA "
        "WHERE SEQUENCIAL = :K",
        {{"K", *chave}});
    ASSERT_EQ(cab.size(), 1u);
    EXPECT_EQ(cab[0].at(0).toString(), "4521");
    EXPECT_EQ(cab[0].at(1).toDate(), hoje.addDays(-1));
    EXPECT_EQ(cab[0].at(2).toDate(), hoje);
    EXPECT_EQ(cab[0].at(3).toString(), "11222333000181");
    // Items keep their order; the medicine keeps no supplier and the raw material keeps
    // kFornecedor.
    EXPECT_EQ(dm->ConsultarValor("SELECT LIST(TIPO || ':' || COALESCE(CNPJFORNECEDOR, ''), ',') FROM "
                                 "(SELECT TIPO, CNPJFORNECEDOR FROM ITENSTRANSFERENCIAANVISA "
                                 "WHERE SEQUENCIALTRANSFERENCIA = :K ORDER BY SEQUENCIAL)",
                                 {{"K", *chave}})
                  .toString(),
              "M:,I:" + kFornecedor);
    // L1 goes from 5 to 3 after sending 2.
    EXPECT_EQ(saldo(*dm, "ESTOQUEANVISA", "CODIGOPRODUTO", "P1", "L1"), "3.000000");
    // The raw-material batch was sent whole: its stock row is empty.
    EXPECT_EQ(saldo(*dm, "ESTOQUEINSUMO", "CODIGOINSUMO", "123", "LI"), "0.000000");

    recusarLote("ITENSTRANSFERENCIAANVISA", "L2");
    ItemTransferencia outro{"M", "P1", "CLONAZEPAM", "", R1, "L2", 1, "Cx"};
    // The second invoice repeats the L1 item and adds a refused L2 one; row counts and L1 stock
    // must stay as the first invoice left them.
    EXPECT_FALSE(GravarTransferencia(*dm, {"4522", hoje, hoje, "11222333000181"}, {m, outro}, &erro));
    EXPECT_TRUE(erro.contains("recusado pelo teste")) << erro.toStdString();
    EXPECT_EQ(dm->ConsultarValor("SELECT COUNT(*) FROM TRANSFERENCIAANVISA").toInt(), 1);
    EXPECT_EQ(dm->ConsultarValor("SELECT COUNT(*) FROM ITENSTRANSFERENCIAANVISA").toInt(), 2);
    EXPECT_EQ(saldo(*dm, "ESTOQUEANVISA", "CODIGOPRODUTO", "P1", "L1"), "3.000000");
    semDiferencas();
}

// One search: where it is made from, the type, the typed text and the code/registration/batch
// lines expected.
struct CasoPesquisa {
    const char* nome;
    OrigemEstoque origem;
    const char* tipo;
    const char* texto;
    QStringList lotes;  // codes and batches found, in order
};

void PrintTo(const CasoPesquisa& c, std::ostream* os) {
    *os << c.nome;
}

// Reuses the database fixture with one search per parameter.
class PesquisaEstoque : public PerdasBanco, public ::testing::WithParamInterface<CasoPesquisa> {};

TEST_P(PesquisaEstoque, ListsTheStockRowsThatMatch) {
    // A batch brought to zero is never offered.
    Perda zerada = perda("M", "P2", R2, "ZERO", 1);
    QString erro;
    // The loss of 1 takes P2's only batch to zero before every search.
    ASSERT_TRUE(GravarPerdas(*dm, {zerada}, &erro)) << erro.toStdString();
    const auto& c = GetParam();
    QStringList achados;
    for (const LinhaEstoque& l : PesquisarEstoque(*dm, c.origem, c.tipo, c.texto))
        achados << l.codigo + "/" + l.registro + "/" + l.lote;
    EXPECT_EQ(achados, c.lotes);
}

// The cases show the text matched case-insensitively within the name, within the batch and at the
// start of the registration; quotes in it stay text; a raw material matches by its padded
// registration; and transfers offer no transformed products.
INSTANTIATE_TEST_SUITE_P(
    Casos, PesquisaEstoque,
    ::testing::Values(
        CasoPesquisa{"every_medicine", OrigemEstoque::Perdas, "M", "", {"P1/" + R1 + "/L1", "P1/" + R1 + "/L2"}},
        CasoPesquisa{"name_contains", OrigemEstoque::Perdas, "M", "nazep", {"P1/" + R1 + "/L1", "P1/" + R1 + "/L2"}},
        CasoPesquisa{"batch_contains", OrigemEstoque::Transferencias, "M", "2", {"P1/" + R1 + "/L2"}},
        CasoPesquisa{"registration_starts",
                     OrigemEstoque::Perdas,
                     "M",
                     "1000000000001",
                     {"P1/" + R1 + "/L1", "P1/" + R1 + "/L2"}},
        CasoPesquisa{"apostrophe_is_just_text", OrigemEstoque::Perdas, "M", "x' OR '1'='1", {}},
        CasoPesquisa{"raw_material_padded_dcb", OrigemEstoque::Perdas, "I", "0012", {"123/00123/LI"}},
        CasoPesquisa{"raw_material_name", OrigemEstoque::Transferencias, "I", "barb", {"123/00123/LI"}},
        CasoPesquisa{"no_transformed_products_in_transfers", OrigemEstoque::Transferencias, "T", "", {}}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(PerdasBanco, TransformedRowsShowTheirOwnRegistration) {
    // P2 gets a medicine batch LT of 3, then a transformed row of 50 grams recorded with 1
    // transformed box.
    entrada(*dm, "M", "P2", R2, "LT", "3", hoje.addDays(-2));
    entrada(*dm, "T", "P2", R2, "LT", "50", hoje.addDays(-1), kFornecedor, "1");
    // Changing the product's registration afterwards leaves the transformed stock row on R2.
    dm->Executar("UPDATE PRODUTOS SET REGMS = :R WHERE CODIGO = 'P2'", {{"R", R1}});
    // A 12-character prefix of R2 finds the row, while the product's new registration R1 finds
    // nothing.
    const auto porRegistroDoEstoque = PesquisarEstoque(*dm, OrigemEstoque::Perdas, "T", R2.left(12));
    ASSERT_EQ(porRegistroDoEstoque.size(), 1u);
    EXPECT_EQ(porRegistroDoEstoque[0].registro, R2);
    EXPECT_EQ(porRegistroDoEstoque[0].quantidade.toString(), "50.000000");
    EXPECT_TRUE(PesquisarEstoque(*dm, OrigemEstoque::Perdas, "T", R1).empty());
}

TEST_F(PerdasBanco, TheSupplierOfABatchIsTheMostRecentKnown) {
    // The batch's supplier follows its latest entry: first the setup's kFornecedor, then
    // kOutroFornecedor once a newer entry comes in.
    EXPECT_EQ(FornecedorDoLote(*dm, "I", "123", "LI"), kFornecedor);
    entrada(*dm, "I", "123", "00123", "LI", "1", hoje.addDays(-1), kOutroFornecedor);
    EXPECT_EQ(FornecedorDoLote(*dm, "I", "123", "LI"), kOutroFornecedor);
    // An unknown batch gives an empty text.
    EXPECT_EQ(FornecedorDoLote(*dm, "I", "123", "OUTRO"), QString());
    // A medicine code equal to the DCB does not lend its supplier.
    EXPECT_EQ(FornecedorDoLote(*dm, "M", "123", "LI"), QString());
}

}  // namespace
