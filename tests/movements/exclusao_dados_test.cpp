// The exclusions' data: the open period, the searches, the negative-stock check, the deletions
// with their history rows, the history filter and the movement-item cursors.
#include "correcao_fixture.h"

#include "movements/UExclusoes.h"

#include "data/UVerificaEstoque.h"

using namespace testes;
using namespace movements;

namespace {

// The registration shared by every medicine movement in these tests.
const QString R1 = QStringLiteral("1000100010001");

class ExclusaoDados : public MovimentosTeste {
protected:
    void SetUp() override {
        MovimentosTeste::SetUp();
        sql("INSERT INTO INSUMOS (DCB, INSUMO) VALUES ('03456', 'ÁCIDO BÓRICO')");
        // Ten days ago, the inventory sets L1 at 50 and the input batch LI at 100.
        inventario({{"M", "P1", R1, "L1", "50", "C", "DIAZEPAM"}, {"I", "03456", "", "LI", "100", "", "ÁCIDO BÓRICO"}},
                   hoje.addDays(-10));
        // Renamed after the inventory, so name searches meet an apostrophe and an accented first
        // letter.
        sql("UPDATE PRODUTOS SET PRODUTO = 'ÁGUA D''ALHO' WHERE CODIGO = 'P1'");
        // A file accepted up to four days ago: the first open day is three days ago.
        envio(QStringLiteral("A"), hoje.addDays(-10), hoje.addDays(-4));
        // Inside the already-accepted period, unlike aberto, which lies two days ago in the open
        // period.
        fechado = hoje.addDays(-5);
        aberto = hoje.addDays(-2);
    }
    QDate fechado, aberto;
};

TEST_F(ExclusaoDados, SoOPeriodoAbertoEListadoEAsPesquisasUsamOTextoComoLiteral) {
    // The accepted file ends four days ago, so the open period starts the next day.
    ASSERT_EQ(dm->DataMinima(), hoje.addDays(-3));
    entrada({{"M", "P1", R1, "L1", "5"}}, fechado, "100");
    entrada({{"M", "P1", R1, "L2", "5"}}, aberto, "200");
    entrada({{"I", "03456", "", "LJ", "5", ""}}, aberto, "300");
    saida({{"M", "P1", R1, "L1", "1"}}, fechado, "N-FECHADA", "JOANA D'ARC");
    saida({{"M", "P1", R1, "L1", "1"}}, aberto, "N-ABERTA", "JOANA D'ARC");
    transferencia({{"M", "P1", R1, "L1", "1"}}, fechado, "500");
    transferencia({{"M", "P1", R1, "L1", "1"}}, aberto, "600");
    perda({"M", "P1", R1, "L1", "1"}, fechado);
    perda({"M", "P1", R1, "L1", "2"}, aberto);
    perda({"I", "03456", "", "LI", "3"}, aberto);
    // Every search below starts at this first open day, so every movement dated fechado drops out.
    const QDate dia = dm->DataMinima();

    struct {
        const char* texto;
        QStringList notas;
    } entradas[] = {
        {"", {"200", "300"}}, {"100", {}},          // the invoice of a period already sent never shows
        {"200", {"200"}},     {"d'alho", {"200"}},  // an apostrophe is part of the text; names match whatever the case
        {"BÓRICO", {"300"}},  {"x' OR '1'='1", {}}, {"2000000000000000000000000000000000000000", {}},
    };
    // Notes are compared in the order returned, so ordering counts as well as membership.
    for (const auto& c : entradas) {
        QStringList notas;
        for (const NotaEntrada& n : PesquisarEntradas(*dm, QString::fromUtf8(c.texto), dia)) notas << n.numero;
        EXPECT_EQ(notas, c.notas) << c.texto;
    }

    // "D'ARCO" is longer than the stored name, so a containing match finds nothing.
    struct {
        const char* texto;
        QStringList receitas;
    } receitas[] = {{"", {"N-ABERTA"}},      {"N-FECHADA", {}},        {"JOANA D'ARC", {"N-ABERTA"}},
                    {"house", {"N-ABERTA"}}, {"COMPRA", {"N-ABERTA"}}, {"ALHO", {"N-ABERTA"}},
                    {"D'ARCO", {}}};
    for (const auto& c : receitas) {
        QStringList r;
        for (const ReceitaLancada& x : PesquisarReceitas(*dm, QString::fromUtf8(c.texto), dia)) r << x.notificacao;
        EXPECT_EQ(r, c.receitas) << c.texto;
    }

    struct {
        const char* numero;
        QStringList notas;
    } transferencias[] = {{"", {"600"}}, {"500", {}}, {"600", {"600"}}, {"60", {}}};
    for (const auto& c : transferencias) {
        QStringList r;
        for (const NotaTransferenciaLancada& x : PesquisarTransferencias(*dm, QString::fromLatin1(c.numero), dia))
            r << x.numero;
        EXPECT_EQ(r, c.notas) << c.numero;
    }

    const auto medicamentos = PesquisarPerdas(*dm, "M", dia);
    ASSERT_EQ(medicamentos.size(), 1u);
    EXPECT_EQ(medicamentos[0].registroOuDcb, R1);
    EXPECT_EQ(medicamentos[0].produto, QStringLiteral("ÁGUA D'ALHO"));
    // Only the open-period medicine loss of 2 is listed. Rescaled to three decimals, it reads
    // 2000.
    EXPECT_EQ(medicamentos[0].quantidade.rescaled(3).value, 2000);
    const auto insumos = PesquisarPerdas(*dm, "I", dia);
    ASSERT_EQ(insumos.size(), 1u);
    EXPECT_EQ(insumos[0].registroOuDcb, QStringLiteral("03456"));
    EXPECT_EQ(insumos[0].produto, QStringLiteral("ÁCIDO BÓRICO"));
}

TEST_F(ExclusaoDados, ItemDeEntradaComSaidaPosteriorNaoPodeSerExcluido) {
    // Batch L5 enters with 10 and later sells 8. Removing the entry would leave it at -2.
    const int itemVendido = entrada({{"M", "P1", R1, "L5", "10"}}, aberto).front();
    const auto outros = entrada({{"M", "P1", R1, "L6", "4"}, {"M", "P1", R1, "L7", "3"}}, aberto, "201");
    saida({{"M", "P1", R1, "L5", "8"}}, hoje, "N1");

    ItemEntradaLancada vendido;
    vendido.sequencial = itemVendido;
    EXPECT_TRUE(ExclusaoDeixaEstoqueNegativo(*dm, vendido));
    ItemEntradaLancada livre;
    // The first item of invoice 201 (L6) has no later sale, so its removal keeps stock at or above
    // zero.
    livre.sequencial = outros[0];
    EXPECT_FALSE(ExclusaoDeixaEstoqueNegativo(*dm, livre));
    // The check only reads; the batch keeps its 10 - 8 = 2.
    EXPECT_EQ(saldo("P1", "L5"), 2.0);
}

TEST_F(ExclusaoDados, ExclusoesDevolvemOEstoqueERegistramOOperador) {
    const int unico = entrada({{"M", "P1", R1, "L5", "10"}}, aberto, "200").front();
    const auto dois = entrada({{"M", "P1", R1, "L6", "4"}, {"I", "03456", "", "LJ", "3", ""}}, aberto, "201");
    const int receita = saida({{"M", "P1", R1, "L1", "2"}, {"M", "P1", R1, "L1", "1"}}, hoje, "N1");
    const int nota = transferencia({{"M", "P1", R1, "L1", "5"}}, hoje, "600");
    const int perdida = perda({"M", "P1", R1, "L1", "4"}, hoje);
    // 50 - 2 - 1 - 5 - 4 = 38 after the receipt, the transfer and the loss.
    ASSERT_EQ(saldo("P1", "L1"), 38.0);
    const QString op = sessao.nomeUsuario;

    // The only item of an invoice takes the invoice with it; the other invoice keeps its header.
    ExcluirItemEntrada(*dm, unico, op);
    // Invoice 201 still holds the input item, so deleting L6 leaves its header.
    ExcluirItemEntrada(*dm, dois[0], op);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ENTRADACONTROLADOS WHERE NUMERONOTA = '200'"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ENTRADACONTROLADOS WHERE NUMERONOTA = '201'"), 1);
    // The L5 stock row may be gone or hold zero, and both count as 0.
    EXPECT_EQ(saldo("P1", "L5").value_or(0), 0.0);

    ExcluirReceita(*dm, receita, op);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ITENSSAIDACONTROLADOS"), 0);
    // The transfer's last item takes its header along, leaving TRANSFERENCIAANVISA empty.
    ExcluirItemTransferencia(*dm, ItensDaTransferencia(*dm, nota).front().sequencial, op);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM TRANSFERENCIAANVISA"), 0);
    ExcluirPerda(*dm, perdida, op);
    // Each deletion returned its quantity, giving back the 38 + 2 + 1 + 5 + 4.
    EXPECT_EQ(saldo("P1", "L1"), 50.0);

    // One history row per deleted item, today, with the operator's name.
    const auto h = PesquisarHistorico(*dm, hoje, hoje, FiltroHistorico::Ambos);
    QStringList linhas;
    for (const LinhaHistorico& l : h) {
        EXPECT_EQ(l.operador, op);
        EXPECT_EQ(l.data, hoje);
        linhas << l.tabela + "|" + l.lote + "|" + QString::number(l.quantidade.toDouble());
    }
    linhas.sort();
    // Two entry items, two receipt items, one transfer item and one loss make six history rows.
    EXPECT_EQ(linhas.size(), 6);
    // Every stock row still agrees with the movements left.
    for (const auto& d : data::VerificarEstoque(dm->IBVordane()))
        ADD_FAILURE() << data::DescreverDiferenca(d).toStdString();
    EXPECT_TRUE(linhas.contains("Entradas|L5|10")) << linhas.join(", ").toStdString();
    EXPECT_TRUE(linhas.contains("Entradas|L6|4")) << linhas.join(", ").toStdString();
}

TEST_F(ExclusaoDados, UmaFalhaNaoApagaNadaNemDeixaHistorico) {
    const int item = entrada({{"M", "P1", R1, "L5", "10"}}, aberto, "200").front();
    // A connection without the session marker: the operator is written, then the stock trigger
    // refuses the deletion and the whole transaction goes back.
    data::TDatacliente semMarcador(banco.pasta());
    semMarcador.CarregarParametrosConexao("SYSDBA", "masterkey");
    semMarcador.Conectar();
    EXPECT_THROW(ExcluirItemEntrada(semMarcador, item, sessao.nomeUsuario), fb::Error);
    // The item is still unmarked, so the operator update was undone with the rest.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ITENSENTRADACONTROLADOS WHERE EXCLUIDOPOR IS NULL"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM HISTORICOEXCLUSAOANVISA"), 0);
    EXPECT_EQ(saldo("P1", "L5"), 10.0);
}

TEST_F(ExclusaoDados, FiltroDoHistoricoDeixaDeForaSoOTipoExcluido) {
    for (const char* tipo : {"M", "I", "T", "Z"})
        sql("INSERT INTO HISTORICOEXCLUSAOANVISA (DATA, HORA, TABELA, TIPO, CODIGOPRODUTO, LOTE, QUANTIDADE, OPERADOR) "
            "VALUES (CURRENT_DATE, CURRENT_TIME, 'Entradas', :T, 'P1', 'L1', 1, 'ANA')",
            {{"T", tipo}});
    sql("INSERT INTO HISTORICOEXCLUSAOANVISA (DATA, HORA, TABELA, TIPO, CODIGOPRODUTO, LOTE, QUANTIDADE, OPERADOR) "
        "VALUES (CURRENT_DATE - 1, CURRENT_TIME, 'Perdas', 'M', 'P1', 'L1', 1, 'ANA')");
    struct {
        FiltroHistorico filtro;
        QDate de;
        QStringList tipos;
    } casos[] = {
        {FiltroHistorico::Medicamentos, hoje, {"M", "T", "Z"}},
        {FiltroHistorico::Insumos, hoje, {"I", "T", "Z"}},
        {FiltroHistorico::Ambos, hoje, {"I", "M", "T", "Z"}},
        {FiltroHistorico::Medicamentos, hoje.addDays(-1), {"M", "M", "T", "Z"}},
    };
    for (const auto& c : casos) {
        QStringList tipos;
        // Sorted because only which kinds are returned is under test, not their order.
        for (const LinhaHistorico& l : PesquisarHistorico(*dm, c.de, hoje, c.filtro)) tipos << l.tipo;
        tipos.sort();
        EXPECT_EQ(tipos, c.tipos);
    }
}

TEST_F(ExclusaoDados, CursoresDeItensPorTipoEPeriodo) {
    entrada({{"M", "P1", R1, "L5", "10"}, {"I", "03456", "", "LJ", "3", ""}}, aberto, "200");
    entrada({{"M", "P1", R1, "L6", "1"}}, hoje, "201");
    saida({{"M", "P1", R1, "L1", "2"}}, hoje, "N1");
    perda({"M", "P1", R1, "L1", "1"}, aberto);
    transferencia({{"M", "P1", R1, "L1", "5"}, {"I", "03456", "", "LI", "1"}}, hoje, "600");
    struct {
        const char* cursor;
        const char* tipo;
        QDate de, ate;
        QStringList lotes;
    } casos[] = {
        {"TBEntradas", "M", aberto, hoje, {"L5", "L6"}},
        {"TBEntradas", "M", hoje, hoje, {"L6"}},
        {"TBEntradas", "I", aberto, hoje, {"LJ"}},
        {"TBSaidas", "M", aberto, hoje, {"L1"}},
        {"TBSaidas", "I", aberto, hoje, {}},
        {"TBPerdas", "M", aberto, aberto, {"L1"}},
        {"TBPerdas", "M", hoje, hoje, {}},
        {"TBTransferencias", "I", aberto, hoje, {"LI"}},
    };
    for (const auto& c : casos) {
        // The same named cursor is reopened with new parameters on every case, and its batches are
        // read in order.
        data::Consulta& q = dm->cursor(QString::fromLatin1(c.cursor));
        q.setParametro("TIPO", QString::fromLatin1(c.tipo));
        q.setParametro("DATAINICIAL", c.de);
        q.setParametro("DATAFINAL", c.ate);
        q.abrir();
        QStringList lotes;
        for (const fb::Row& r : q.linhas()) lotes << r.value("LOTE").toString();
        EXPECT_EQ(lotes, c.lotes) << c.cursor << " " << c.tipo;
    }
}

}  // namespace
