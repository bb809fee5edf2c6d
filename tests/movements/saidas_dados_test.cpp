// The prescription data room on a real database: stock searches, the supplier of a batch, the
// prescriber lookup, the save in one transaction with the counter, and a refusal leaving nothing.
#include "data/UVerificaEstoque.h"
#include "movements/URegrasSaidas.h"
#include "movements/USaidas.h"
#include "saidas_apoio.h"

using namespace movements;

namespace {

class DadosSaidas : public saidas::BancoSaidas {
protected:
    void SetUp() override {
        BancoSaidas::SetUp();
        medicamento("7891", "DIAZEPAM 10MG");
        medicamento("7892", "CLONAZEPAM D'AGUA 2MG");
        insumo("123", "ALPRAZOLAM", "1.10");
        insumo("45678", "FENOBARBITAL", QVariant());
        // Stock after SetUp: L1 holds 5 of 7891, LOTE-B holds 2 of 7892, LI holds 100 of 123 from
        // supplier 12345678000195, and LF holds 10 of 45678 with no supplier. ZERADO's single unit
        // is removed by the loss below.
        entrada("M", "7891", "1234567890123", "L1", "5", hoje);
        entrada("M", "7892", "9876543210987", "LOTE-B", "2", hoje);
        entrada("M", "7892", "9876543210987", "ZERADO", "1", hoje);
        entrada("I", "123", "00123", "LI", "100", hoje);
        entrada("I", "45678", "45678", "LF", "10", hoje, "");
        // A batch emptied by a loss is left out of the search.
        fb::Transaction t(dm->IBVordane());
        // A loss of the whole unit of ZERADO, dated today, through the same procedure the loss
        // screen feeds.
        fb::Statement st(t,
                         "EXECUTE PROCEDURE PROC_CADASTRAPERDA(:D, 'M', '7892', '1', '9876543210987', 'ZERADO', 1, "
                         "'Cx', NULL)");
        st.set("D", hoje);
        st.execute();
        t.commit();
    }

    // A complete prescription with both dates today. Tests change only tipo and numero, or the
    // buyer and patient fields.
    Receita receita(const QString& tipo, const QString& numero) {
        Receita r;
        r.tipo = tipo;
        r.numero = numero;
        r.dataPrescricao = hoje;
        r.dataVenda = hoje;
        r.nomePrescritor = "DRA ANA";
        r.registroProfissional = "12345";
        r.ufConselho = "SP";
        r.nomeComprador = "JOSE DA SILVA";
        r.numeroDocumento = "998877";
        r.ufDocumento = "SP";
        return r;
    }

    // A medicine item on 7891; the sold, prescribed and total quantities are all q.
    ItemSaida itemM(const QString& lote, double q) {
        ItemSaida i;
        i.tipoProduto = "M";
        i.codigoProduto = "7891";
        i.registroMS = "1234567890123";
        i.lote = lote;
        i.quantidade = q;
        i.quantPrescrita = q;
        i.unInsumo = "Cx";
        i.quantidadeTotal = q;
        return i;
    }
    // A raw-material item on LI carrying its entry's supplier. The total is q * quantUnid: for 60
    // and 0.55 that is 33, which leaves 67 of LI's 100.
    ItemSaida itemI(double q, double quantUnid) {
        ItemSaida i;
        i.tipoProduto = "I";
        i.codigoProduto = "123";
        i.registroMS = "00123";
        i.cnpjFornecedor = "12345678000195";
        i.lote = "LI";
        i.quantidade = q;
        i.unFarmac = "Ca";
        i.quantUnid = quantUnid;
        i.unInsumo = "Gr";
        i.quantidadeTotal = q * quantUnid;
        return i;
    }
};

struct CasoPesquisa {
    const char* nome;
    const char* tipo;
    const char* texto;
    QStringList lotes;  // in the order listed
};

class PesquisaEstoqueSaida : public DadosSaidas, public ::testing::WithParamInterface<CasoPesquisa> {};

// Only the batch codes are compared, in the order returned. ZERADO never appears, and the expected
// orders follow the product name: CLONAZEPAM before DIAZEPAM, ALPRAZOLAM before FENOBARBITAL.
TEST_P(PesquisaEstoqueSaida, ListsTheMatchingBatchesWithStock) {
    QStringList lotes;
    for (const LinhaEstoqueSaida& l : PesquisarEstoqueSaida(*dm, GetParam().tipo, GetParam().texto)) lotes << l.lote;
    EXPECT_EQ(lotes, GetParam().lotes);
}

// Matching ignores case ("diazep", "te-b"). It takes the start of a code or registration ("789",
// "98765", "0012") and any part of a name or batch. An apostrophe in the text still finds its
// product.
INSTANTIATE_TEST_SUITE_P(Casos, PesquisaEstoqueSaida,
                         ::testing::Values(CasoPesquisa{"TodosOsMedicamentos", "M", "", {"LOTE-B", "L1"}},
                                           CasoPesquisa{"NomeEmParte", "M", "diazep", {"L1"}},
                                           CasoPesquisa{"Apresentacao", "M", "2mg", {"LOTE-B"}},
                                           CasoPesquisa{"ApostrofoNoTexto", "M", "D'AGUA", {"LOTE-B"}},
                                           CasoPesquisa{"InicioDoCodigo", "M", "789", {"LOTE-B", "L1"}},
                                           CasoPesquisa{"InicioDoRegistro", "M", "98765", {"LOTE-B"}},
                                           CasoPesquisa{"LoteEmParte", "M", "te-b", {"LOTE-B"}},
                                           CasoPesquisa{"NadaEncontrado", "M", "XYZ", {}},
                                           CasoPesquisa{"TodosOsInsumos", "I", "", {"LI", "LF"}},
                                           CasoPesquisa{"DcbPreenchido", "I", "0012", {"LI"}},
                                           CasoPesquisa{"NomeDoInsumo", "I", "fenob", {"LF"}}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(DadosSaidas, RowsCarryNumberAndFactor) {
    const auto m = PesquisarEstoqueSaida(*dm, "M", "diazepam");
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].numero, "1234567890123");
    // The name joins the product and its presentation, and the laboratory comes from LABORATORIOS.
    EXPECT_EQ(m[0].nome, "DIAZEPAM 10MG CX 30");
    EXPECT_EQ(m[0].laboratorio, "LAB TESTE");
    EXPECT_DOUBLE_EQ(m[0].quantidade, 5);
    EXPECT_DOUBLE_EQ(m[0].fator, 1);
    const auto i = PesquisarEstoqueSaida(*dm, "I", "");
    ASSERT_EQ(i.size(), 2u);
    EXPECT_EQ(i[0].numero, "00123");
    EXPECT_DOUBLE_EQ(i[0].fator, 1.1);
    EXPECT_EQ(i[1].numero, "45678");
    EXPECT_DOUBLE_EQ(i[1].fator, 1);  // no factor: 1
}

// The 'latest' supplier is chosen by receipt date, not by insertion order: the entry dated -1 wins
// over the later-inserted -3. LF's own entry today has no supplier, yet -5's supplier is returned,
// so entries without one are passed over.
TEST_F(DadosSaidas, SupplierOfTheBatchIsTheLatestKnown) {
    EXPECT_EQ(FornecedorDoLoteSaida(*dm, "123", "LI"), "12345678000195");
    EXPECT_EQ(FornecedorDoLoteSaida(*dm, "45678", "LF"), "");
    entrada("I", "45678", "45678", "LF", "1", hoje.addDays(-5), "11222333000181");
    EXPECT_EQ(FornecedorDoLoteSaida(*dm, "45678", "LF"), "11222333000181");
    entrada("I", "45678", "45678", "LF", "1", hoje.addDays(-1), "60701190000104");
    entrada("I", "45678", "45678", "LF", "1", hoje.addDays(-3), "33000167000101");
    EXPECT_EQ(FornecedorDoLoteSaida(*dm, "45678", "LF"), "60701190000104");
}

TEST_F(DadosSaidas, PrescriberFoundByNumberStateAndCouncilIgnoringCase) {
    sql("INSERT INTO PRESCRITORES (NOME, CONSELHO, ESTADO, REGISTRO) VALUES ('DRA ANA', 'crm', 'sp', '12345')");
    // The record is stored as 'crm' and 'sp' and is still found with "CRM" and "SP". A different
    // state, a different council or the shorter number "1234" finds nothing.
    EXPECT_EQ(NomePrescritor(*dm, "12345", "SP", "CRM"), std::optional<QString>("DRA ANA"));
    EXPECT_EQ(NomePrescritor(*dm, "12345", "RJ", "CRM"), std::nullopt);
    EXPECT_EQ(NomePrescritor(*dm, "12345", "SP", "CRO"), std::nullopt);
    EXPECT_EQ(NomePrescritor(*dm, "1234", "SP", "CRM"), std::nullopt);
}

TEST_F(DadosSaidas, SavesHeaderItemsStockAndCounterTogether) {
    sql("UPDATE PADRAO SET NUMERORECEITABRANCA = 41");
    // With the counter at 41 the proposed number is 42; saving number 42 moves the counter to 42,
    // so the next proposal is 43.
    EXPECT_EQ(NumeroProposto(ContadorReceitaBranca(*dm)), "42");
    const auto codigo = GravarReceita(*dm, receita("1", "42"), {itemM("L1", 3), itemI(60, 0.55)}, nullptr);
    ASSERT_TRUE(codigo.has_value());
    EXPECT_EQ(contador().toInt(), 42);
    EXPECT_EQ(NumeroProposto(ContadorReceitaBranca(*dm)), "43");
    // L1 goes from 5 to 2 after selling 3, and LI goes from 100 to 67 after 60 * 0.55.
    EXPECT_DOUBLE_EQ(estoqueMedicamento("7891", "L1"), 2);
    EXPECT_DOUBLE_EQ(estoqueInsumo("123", "LI"), 67);

    const auto cab = dm->Consultar(
        "SELECT TIPORECEITUARIO, NUMERONOTIFICACAO, NOMECOMPRADOR, TIPODOCUMENTO, "
        "ORGAOEXPEDIDOR, NOMEPACIENTE, TIPODEUSO, CONSELHOPROFISSIONAL, DATAVENDA "
        "FROM SAIDACONTROLADOS WHERE SEQUENCIAL = :S",
        {{"S", *codigo}});
    ASSERT_EQ(cab.size(), 1u);
    EXPECT_EQ(cab[0].value("TIPORECEITUARIO").toString(), "1");
    EXPECT_EQ(cab[0].value("NUMERONOTIFICACAO").toString(), "42");
    EXPECT_EQ(cab[0].value("NOMECOMPRADOR").toString(), "JOSE DA SILVA");
    // TIPODOCUMENTO, ORGAOEXPEDIDOR, TIPODEUSO and CONSELHOPROFISSIONAL are not set by receipt(),
    // so these values come from GravarReceita. NOMEPACIENTE stays NULL because no patient was
    // filled.
    EXPECT_EQ(cab[0].value("TIPODOCUMENTO").toString(), "2");
    EXPECT_EQ(cab[0].value("ORGAOEXPEDIDOR").toString(), "SSP");
    EXPECT_TRUE(cab[0].value("NOMEPACIENTE").isNull());
    EXPECT_EQ(cab[0].value("TIPODEUSO").toString(), "1");
    EXPECT_EQ(cab[0].value("CONSELHOPROFISSIONAL").toString(), "CRM");
    EXPECT_EQ(cab[0].value("DATAVENDA").toDate(), hoje);

    const auto itens = dm->Consultar(
        "SELECT TIPOPRODUTO, REGISTROMS, QUANTIDADE, QUANTIDADEPRESCRITA, "
        "QUANTUNIDADEINSUMO, UNIDADEFARMACOTECNICA, CNPJFORNECEDOR, UNIDADEMEDIDA "
        "FROM ITENSSAIDACONTROLADOS WHERE SEQUENCIALSAIDA = :S ORDER BY SEQUENCIAL",
        {{"S", *codigo}});
    ASSERT_EQ(itens.size(), 2u);
    EXPECT_EQ(itens[0].value("REGISTROMS").toString(), "1234567890123");
    // The medicine keeps its prescribed quantity and has no per-unit quantity or supplier; the raw
    // material is the reverse.
    EXPECT_DOUBLE_EQ(itens[0].value("QUANTIDADEPRESCRITA").toDouble(), 3);
    EXPECT_TRUE(itens[0].value("QUANTUNIDADEINSUMO").isNull());
    EXPECT_TRUE(itens[0].value("CNPJFORNECEDOR").isNull());
    EXPECT_EQ(itens[1].value("REGISTROMS").toString(), "00123");
    EXPECT_TRUE(itens[1].value("QUANTIDADEPRESCRITA").isNull());
    EXPECT_DOUBLE_EQ(itens[1].value("QUANTUNIDADEINSUMO").toDouble(), 0.55);
    EXPECT_EQ(itens[1].value("UNIDADEFARMACOTECNICA").toString(), "Ca");
    EXPECT_EQ(itens[1].value("CNPJFORNECEDOR").toString(), "12345678000195");
    // The stock and the movements agree.
    EXPECT_TRUE(data::VerificarEstoque(dm->IBVordane()).empty());
}

TEST_F(DadosSaidas, CounterMovesOnlyForWhiteAndAntimicrobialWholeNumbers) {
    struct Caso {
        const char* tipo;
        const char* numero;
        int contador;  // after saving, from 41
    };
    // Each save sells one unit of L1, so these five cases use exactly its 5. The counter is reset
    // to 41 each time, and it moves only for the whole numbers 50 (type 1) and 60 (type 5). Type
    // 2, "A51" and the eleven-digit number leave it at 41.
    for (const Caso& c : {Caso{"2", "777", 41}, Caso{"1", "50", 50}, Caso{"1", "A51", 41}, Caso{"5", "60", 60},
                          Caso{"1", "99999999999", 41}}) {
        sql("UPDATE PADRAO SET NUMERORECEITABRANCA = 41");
        Receita r = receita(c.tipo, c.numero);
        // Type 5 is saved with a patient, age and age unit instead of a buyer.
        if (QString(c.tipo) == "5") {
            r.nomeComprador.clear();
            r.nomePaciente = "MARIA";
            r.idadePaciente = "8";
            r.unidadeIdade = "M";
        }
        QString erro;
        ASSERT_TRUE(GravarReceita(*dm, r, {itemM("L1", 1)}, &erro).has_value()) << erro.toStdString();
        EXPECT_EQ(contador().toInt(), c.contador) << c.tipo << " " << c.numero;
    }
}

TEST_F(DadosSaidas, RefusalOfTheSecondItemLeavesNothing) {
    // The database refuses an item of this batch.
    sql("ALTER TABLE ITENSSAIDACONTROLADOS ADD CONSTRAINT CHK_LOTE_RECUSADO CHECK (LOTE <> 'RECUSADO')");
    sql("UPDATE PADRAO SET NUMERORECEITABRANCA = 41");
    QString erro;
    ItemSaida recusado = itemM("RECUSADO", 1);
    const auto codigo = GravarReceita(*dm, receita("1", "42"), {itemM("L1", 3), recusado}, &erro);
    EXPECT_FALSE(codigo.has_value());
    EXPECT_TRUE(erro.startsWith("Falha na operação!!! Anote a mensagem abaixo e envie para o suporte: \r\n"))
        << erro.toStdString();
    EXPECT_TRUE(erro.contains("CHK_LOTE_RECUSADO")) << erro.toStdString();
    // No header, no item, L1 still at 5 and the counter still at 41 show that the whole save was
    // undone.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM SAIDACONTROLADOS"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ITENSSAIDACONTROLADOS"), 0);
    EXPECT_DOUBLE_EQ(estoqueMedicamento("7891", "L1"), 5);
    EXPECT_EQ(contador().toInt(), 41);
    // The next prescription goes through on the same connection.
    ASSERT_TRUE(GravarReceita(*dm, receita("1", "42"), {itemM("L1", 3)}, &erro).has_value()) << erro.toStdString();
    EXPECT_EQ(contador().toInt(), 42);
    EXPECT_DOUBLE_EQ(estoqueMedicamento("7891", "L1"), 2);
}

TEST_F(DadosSaidas, StockAtTheSaleDateCountsOnlyEarlierMovements) {
    // Received today: on yesterday's date the batch held nothing.
    EXPECT_DOUBLE_EQ(dm->AnalisaEstoque("7891", "1234567890123", hoje, "M", "L1"), 5);
    EXPECT_DOUBLE_EQ(dm->AnalisaEstoque("7891", "1234567890123", hoje.addDays(-1), "M", "L1"), 0);
    EXPECT_DOUBLE_EQ(dm->AnalisaEstoque("123", "00123", hoje, "I", "LI"), 100);
}

}  // namespace
