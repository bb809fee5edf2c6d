// The book, movements, stock, expiry of batches, buyers and the batch movement: data checked
// against hand-computed figures, then the PDF read back.
#include "Fixture.h"
#include "Pdf.h"
#include "reports/LayoutRelatorios.h"
#include "support/TestDirs.h"

using namespace reports;
using namespace reportstest;

namespace {

// Two distinct registration numbers, so tests can tell medicines apart by registration.
const QString R1 = QStringLiteral("1000000000001");
const QString R2 = QStringLiteral("1000000000002");

class Relatorios : public Farmacia {
protected:
    // Writes each report to a new numbered file (r1.pdf, r2.pdf, …) and returns its full text. A
    // negative page count, the default, skips the page check.
    QString pdf(const Relatorio& r, int paginas = -1) {
        const QString f = dir.file(QStringLiteral("r%1.pdf").arg(++n));
        const int p = GerarPdf(r, f);
        if (paginas >= 0) {
            EXPECT_EQ(p, paginas);
        }
        return Simples(TextoPdf(f));
    }
    testsupport::TestDir dir;
    int n = 0;
    // Taken once per test, so the date passed to a report and the date checked in its text are the
    // same.
    const QDateTime agora = QDateTime::currentDateTime();
};

// P1: 10 before the period; in it a purchase of 5 (two batches on one invoice) and a sale of 3.
TEST_F(Relatorios, BookCarriesTheBalanceOverAndSplitsBatchesOnRequest) {
    produto("P1", "REMEDIO LIVRO", "CX 10");
    produto("P2", "SEM MOVIMENTO", "CX 1");
    produto("P3", "SEM CLASSE", "CX 1");
    entrada(dia(2, 1), {Item{"M", "P1", R1, "L1", "10"}, Item{"M", "P2", R1, "L2", "1"}});
    saida(dia(2, 2), {Item{"M", "P2", R1, "L2", "1"}});                      // P2 ends at zero before the period
    entrada(dia(3, 1), {Item{"M", "P3", R2, "L3", "9"}}, "900", QString());  // registration without class
    // One invoice with two batches of P1: 2 of L1 and 3 of LX, which the book shows as one
    // purchase of 5.
    entrada(dia(5, 5), {Item{"M", "P1", R1, "L1", "2"}, Item{"M", "P1", R1, "LX", "3"}}, "321");
    saida(dia(5, 10), {Item{"M", "P1", R1, "L1", "3"}});

    // Period of May, medicines, class T, batches not split, no page per product.
    OpcoesLivro o{dia(5, 1), dia(5, 31), QLatin1Char('M'), QLatin1Char('T'), false, false};
    const auto v = LerLivro(*dm, o);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].descricao, "Estoque Anterior");
    // The carried-over line is dated the day before the period starts.
    EXPECT_EQ(v[0].data, dia(4, 30));
    // The carried-over balance is the 10 bought on 1 February, the only P1 movement before May.
    EXPECT_EQ(mi(v[0].estoque), mi("10"));
    EXPECT_EQ(v[1].descricao, "Entrada por Compra (Fornec.: 12345678000195 - N.Fiscal: 321)");
    EXPECT_EQ(mi(v[1].entrada), mi("5"));
    // 10 carried over + 5 bought = 15.
    EXPECT_EQ(mi(v[1].estoque), mi("15"));
    EXPECT_EQ(mi(v[2].saida), mi("3"));
    // 15 - 3 sold = 12.
    EXPECT_EQ(mi(v[2].estoque), mi("12"));
    for (const auto& l : v) EXPECT_EQ(l.codigo, "P1");  // P2 (zero, no movement) and P3 (no class) left out

    const QString t = pdf(MontarLivro(v, o, LerEmpresa(*dm)), 2);
    for (const QString& s :
         {QStringLiteral("Livro Eletrônico de Medicamentos"),
          QStringLiteral("Período de %1 a %2").arg(DataParaTexto(dia(5, 1)), DataParaTexto(dia(5, 31))),
          QStringLiteral("RAZÃO SOCIAL: FARMACIA MODELO LTDA"), QStringLiteral("NOME FANTASIA: DROGA MODELO"),
          QStringLiteral("DATA DESCRIÇÃO ENTRADA SAÍDA PERDAS ESTOQUE"),
          QStringLiteral("Estoque Anterior 10,000000 0,000000 0,000000 10,000000"),
          QStringLiteral("N.Fiscal: 321) 5,000000 0,000000 0,000000 15,000000"), QStringLiteral("12,000000")})
        EXPECT_TRUE(t.contains(s)) << s.toStdString() << "\n" << t.toStdString();
    // Without batch splitting there is no batch column.
    EXPECT_FALSE(t.contains(QStringLiteral("LOTE")));

    o.lotes = true;
    const auto lotes = LerLivro(*dm, o);
    // With batches split, the invoice yields one line per batch, so there are 4 lines. The running
    // stock goes 10 + 2 = 12, then + 3 = 15.
    ASSERT_EQ(lotes.size(), 4u);
    EXPECT_EQ(lotes[1].lote + lotes[2].lote, "L1LX");
    EXPECT_EQ(mi(lotes[2].estoque), mi("15"));
    const QString tl = pdf(MontarLivro(lotes, o, LerEmpresa(*dm)), 2);
    EXPECT_TRUE(tl.contains(QStringLiteral("DATA DESCRIÇÃO LOTE ENTRADA SAÍDA PERDAS ESTOQUE")));
    EXPECT_TRUE(tl.contains(QStringLiteral("LX 3,000000")));
}

// Raw materials: outputs of 3 x 0.3333 (0.9999) print rounded to three decimals in the period,
// while the carried-over line sums the earlier ones unrounded.
TEST_F(Relatorios, BookOfRawMaterialsRoundsThePeriodOutputsOnly) {
    insumo("123", "INSUMO LIVRO", "A1");
    insumo("456", "INSUMO ANTIMICROBIANO", "A1", {}, "A");
    entrada(dia(2, 1), {Item{"I", "123", "", "LI", "10"}});
    entrada(dia(2, 1), {Item{"I", "456", "", "LA", "5"}}, "124", "A");  // the item's class becomes the material's
    // Three units of 0.3333 before the period: 0.9999 out, leaving 10 - 0.9999 = 9.0001 carried
    // over. The same output in May is booked as 1, leaving 8.0001.
    saida(dia(3, 1), {Item{"I", "123", "", "LI", "3", "0.3333"}});
    saida(dia(5, 10), {Item{"I", "123", "", "LI", "3", "0.3333"}});
    OpcoesLivro o{dia(5, 1), dia(5, 31), QLatin1Char('I'), QLatin1Char('A'), false, false};  // controlled only
    const auto v = LerLivro(*dm, o);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].produto, "123 - INSUMO LIVRO");
    // The carried-over line keeps the earlier outputs unrounded.
    EXPECT_EQ(mi(v[0].saida), mi("0.9999"));
    EXPECT_EQ(mi(v[0].estoque), mi("9.0001"));
    EXPECT_EQ(mi(v[1].saida), mi("1"));
    EXPECT_EQ(mi(v[1].estoque), mi("8.0001"));
    const QString t = pdf(MontarLivro(v, o, LerEmpresa(*dm)));
    EXPECT_TRUE(t.contains(QStringLiteral("Livro Eletrônico de Insumos")));
    EXPECT_TRUE(t.contains(QStringLiteral("123 - INSUMO LIVRO")));
    // The May line: nothing in, 1 out, stock 8.0001 printed to six decimals.
    EXPECT_TRUE(t.contains(QStringLiteral("0,000000 1,000000 0,000000 8,000100")));
    EXPECT_FALSE(t.contains(QStringLiteral("INSUMO ANTIMICROBIANO")));
}

TEST_F(Relatorios, BookStartsEachProductOnANewPageOnRequest) {
    produto("P1", "ALFA", "CX");
    produto("P2", "BETA", "CX");
    entrada(dia(5, 5), {Item{"M", "P1", R1, "L1", "2"}, Item{"M", "P2", R1, "L2", "3"}});
    OpcoesLivro o{dia(5, 1), dia(5, 31), QLatin1Char('M'), QLatin1Char('T'), false, true};
    const auto v = LerLivro(*dm, o);
    // Two lines per product: its carried-over line and the May purchase.
    ASSERT_EQ(v.size(), 4u);
    const QString f = dir.file("pp.pdf");
    // With a page per product this is 3 pages; the second holds only ALFA and the third BETA.
    ASSERT_EQ(GerarPdf(MontarLivro(v, o, LerEmpresa(*dm)), f), 3);
    const QStringList p = PaginasPdf(f);
    EXPECT_TRUE(Simples(p[1]).contains(QStringLiteral("ALFA")) && !Simples(p[1]).contains(QStringLiteral("BETA")));
    EXPECT_TRUE(Simples(p[2]).contains(QStringLiteral("BETA")));
    o.paginaPorProduto = false;
    EXPECT_EQ(ContarPaginas(MontarLivro(v, o, LerEmpresa(*dm))), 2);
}

TEST_F(Relatorios, MovementsByKindClassAndNumber) {
    produto("P1", "COM CLASSE", "CX");
    produto("P2", "SEM CLASSE", "CX");
    insumo("123", "INSUMO MOV", "A1");
    // Invoice "123" and invoice "0123" below are different numbers; only the first matches a
    // number filter of "123".
    entrada(dia(5, 5), {Item{"M", "P1", R1, "L1", "10"}}, "123");
    entrada(dia(5, 6), {Item{"M", "P1", R1, "L2", "4"}}, "0123");
    entrada(dia(5, 7), {Item{"M", "P2", R2, "L3", "8"}}, "123", QString());
    entrada(dia(5, 8), {Item{"I", "123", "", "LI", "50"}}, "55");
    // Three units of 2 on notification NOTIF9; the report is expected to show the total dispensed
    // of 6.
    saida(dia(5, 10), {Item{"I", "123", "", "LI", "3", "2"}}, "NOTIF9");
    perda(dia(5, 11), Item{"M", "P1", R1, "L1", "1"}, "3");
    transferencia(dia(5, 12), {Item{"M", "P1", R1, "L1", "2"}}, "4455");

    // May, inputs, medicines, class T, no number filter.
    OpcoesMovimentacao o{dia(5, 1), dia(5, 31), Movimento::Entradas, QLatin1Char('M'), QLatin1Char('T'), {}};
    auto d = LerMovimentacao(*dm, o);
    EXPECT_EQ(d.titulo, "RELATÓRIO DE ENTRADA DE MEDICAMENTOS");
    ASSERT_EQ(d.linhas.size(), 2u);  // P2's registration has no class
    o.numero = QStringLiteral("123");
    d = LerMovimentacao(*dm, o);
    ASSERT_EQ(d.linhas.size(), 1u);  // "0123" is another invoice
    EXPECT_EQ(d.linhas[0].value("LOTE").toString(), "L1");
    QString t = pdf(MontarMovimentacao(d, o, agora), 1);
    EXPECT_TRUE(t.contains(QStringLiteral("RELATÓRIO DE ENTRADA DE MEDICAMENTOS")));
    EXPECT_TRUE(
        t.contains(QStringLiteral("Período: De %1 até %2").arg(DataParaTexto(dia(5, 1)), DataParaTexto(dia(5, 31)))));
    EXPECT_TRUE(t.contains(QStringLiteral("Compra")));
    EXPECT_TRUE(t.contains(QStringLiteral("COM CLASSE")) && t.contains(QStringLiteral("10,000 Controlados")));
    EXPECT_TRUE(t.contains(QStringLiteral("Página: 1 de 1")));

    // Material outputs filtered by the notification number.
    o = {dia(5, 1), dia(5, 31), Movimento::Saidas, QLatin1Char('I'), QLatin1Char('T'), QStringLiteral("NOTIF9")};
    d = LerMovimentacao(*dm, o);
    ASSERT_EQ(d.linhas.size(), 1u);
    t = pdf(MontarMovimentacao(d, o, agora));
    EXPECT_TRUE(t.contains(QStringLiteral("RELATÓRIO DE SAÍDA DE INSUMOS")));
    EXPECT_TRUE(t.contains(QStringLiteral("Total Disp.")));
    EXPECT_TRUE(t.contains(QStringLiteral("3,000 6,000000")));
    EXPECT_TRUE(t.contains(QStringLiteral("Carteira de Identidade")));
    EXPECT_TRUE(t.contains(QStringLiteral("Notificação de Receita B (Notificação Azul)")));

    o = {dia(5, 1), dia(5, 31), Movimento::Perdas, QLatin1Char('M'), QLatin1Char('C'), {}};
    d = LerMovimentacao(*dm, o);  // antimicrobials only: the class C loss is left out
    EXPECT_TRUE(d.linhas.empty());
    // Excluding class A instead brings the class C loss back.
    o.classeExcluida = QLatin1Char('A');
    d = LerMovimentacao(*dm, o);
    ASSERT_EQ(d.linhas.size(), 1u);
    t = pdf(MontarMovimentacao(d, o, agora));
    EXPECT_TRUE(t.contains(QStringLiteral("RELATÓRIO DE PERDA DE MEDICAMENTOS")));
    EXPECT_TRUE(t.contains(QStringLiteral("Vencimento")));
    EXPECT_TRUE(t.contains(QStringLiteral("Total de Perdas: 1")));

    o = {dia(5, 1), dia(5, 31), Movimento::Transferencias, QLatin1Char('M'), QLatin1Char('T'), {}};
    t = pdf(MontarMovimentacao(LerMovimentacao(*dm, o), o, agora));
    EXPECT_TRUE(t.contains(QStringLiteral("RELATÓRIO DE TRANSFERÊNCIAS DE MEDICAMENTOS")));
    EXPECT_TRUE(t.contains(QStringLiteral("4455 99888777000166")));
    EXPECT_TRUE(t.contains(QStringLiteral("Total de Transferências: 1")));

    // Asking for transformed items on transfers must throw RecusaRelatorio carrying the message
    // the window shows. Returning normally fails the test.
    o.tipo = QLatin1Char('T');
    try {
        LerMovimentacao(*dm, o);
        ADD_FAILURE() << "transformed transfers were not refused";
    } catch (const RecusaRelatorio& r) {
        EXPECT_EQ(r.mensagem, "Não existe a rotina de transferência com medicamentos transformados!!!");
    }
}

// Stock at a date works backwards through every movement, including the medicine consumed by
// a transformation (2 packs of batch L1 on the 20th of May).
TEST_F(Relatorios, StockNowAndAtADateCountingTransformations) {
    produto("P1", "REMEDIO ESTOQUE", "CX 10");
    insumo("123", "INSUMO ESTOQUE", "A1");
    // The inventory of 1 March is the starting point: 6 of P1 batch L1 and 20 of material LI.
    inventario(dia(3, 1), {Item{"M", "P1", R1, "L1", "6"}, Item{"I", "123", "", "LI", "20"}});
    entrada(dia(5, 5), {Item{"M", "P1", R1, "L1", "4"}});
    entrada(dia(5, 20), {Item{"T", "P1", R1, "L1", "30", "2"}});
    saida(dia(6, 1), {Item{"M", "P1", R1, "L1", "1"}, Item{"I", "123", "", "LI", "2", "1.5"}});

    OpcoesEstoque o{QLatin1Char('M'), {}, QLatin1Char('T')};
    auto v = LerEstoque(*dm, o);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(mi(v[0].quantidade), mi("7"));  // 6 + 4 - 2 - 1
    QString t = pdf(MontarEstoque(v, o, agora));
    EXPECT_TRUE(t.contains(QStringLiteral("RELATÓRIO DE ESTOQUE - SNGPC ANVISA")));
    EXPECT_TRUE(t.contains(QStringLiteral("Código Produto Apresentação Lote Quant.")));
    EXPECT_TRUE(t.contains(QStringLiteral("REMEDIO ESTOQUE CX 10 L1 7,000")));
    EXPECT_TRUE(t.contains(QStringLiteral("Total de Produtos: 1")));

    struct Caso {
        QDate data;
        const char* quantidade;
    };
    // Movements on the given date itself count: 6 + 4 = 10 on 10 May; 10 - 2 = 8 once the
    // transformation of 20 May counts; 8 - 1 = 7 on 1 June.
    for (const Caso& c : {Caso{dia(5, 10), "10"}, Caso{dia(5, 20), "8"}, Caso{dia(6, 1), "7"}}) {
        o.data = c.data;
        v = LerEstoque(*dm, o);
        ASSERT_EQ(v.size(), 1u);
        EXPECT_EQ(mi(v[0].quantidade), mi(c.quantidade)) << c.data.toString().toStdString();
    }
    o.data = dia(5, 20);
    t = pdf(MontarEstoque(LerEstoque(*dm, o), o, agora));
    EXPECT_TRUE(t.contains(QStringLiteral("Estoque de Medicamentos na data de ") + DataParaTexto(dia(5, 20))));
    // On 20 May the stock is 8: the transformation has consumed 2, and the sale of 1 on 1 June is
    // not yet counted.
    EXPECT_TRUE(t.contains(QStringLiteral("Estoque Total: 8,000000")));

    // Materials at 1 June, class C.
    OpcoesEstoque oi{QLatin1Char('I'), dia(6, 1), QLatin1Char('C')};
    v = LerEstoque(*dm, oi);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(mi(v[0].quantidade), mi("17"));  // 20 - 2 x 1.5
    oi.classe = QLatin1Char('A');
    // Filtering by class A leaves the material out.
    EXPECT_TRUE(LerEstoque(*dm, oi).empty());

    o.data = dia(2, 28);  // before the inventory
    try {
        LerEstoque(*dm, o);
        ADD_FAILURE() << "a date before the inventory was accepted";
    } catch (const RecusaRelatorio& r) {
        EXPECT_EQ(r.mensagem, QString::fromUtf8(MensagemEstoqueAntesInventario));
    }
}

TEST_F(Relatorios, StockAtAnyDateWithoutInventory) {
    produto("P1", "REMEDIO", "CX");
    entrada(dia(5, 5), {Item{"M", "P1", R1, "L1", "4"}});
    // With no inventory any date is accepted. This early date precedes the only purchase, so the
    // result is empty rather than refused.
    OpcoesEstoque o{QLatin1Char('M'), dia(1, 1, -1), QLatin1Char('T')};
    EXPECT_TRUE(LerEstoque(*dm, o).empty());  // accepted; nothing in stock then
    o.data = dia(5, 5);
    EXPECT_EQ(LerEstoque(*dm, o).size(), 1u);
}

TEST_F(Relatorios, ExpiryListsZeroBatchesUnlessAskedAndOrders) {
    produto("P1", "BBB", "CX");
    produto("P2", "AAA", "CX");
    entrada(dia(5, 5), {Item{"M", "P1", R1, "L1", "4"}, Item{"M", "P2", R2, "L2", "3"}});
    saida(dia(5, 6), {Item{"M", "P2", R2, "L2", "3"}});  // L2 at zero
    sql("UPDATE ESTOQUEANVISA SET VENCIMENTO = :V WHERE LOTE = 'L1'", {{"V", hoje.addDays(40)}});
    sql("UPDATE ESTOQUEANVISA SET VENCIMENTO = :V WHERE LOTE = 'L2'", {{"V", hoje.addDays(20)}});
    // Medicines expiring from today to 60 days ahead, ordered by registration, zero batches
    // included.
    OpcoesVencimento o{QLatin1Char('M'), hoje, hoje.addDays(60), OrdemVencimento::Codigo, false};
    auto v = LerVencimentos(*dm, o);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].lote + v[1].lote, "L1L2");  // by registration
    o.ordem = OrdemVencimento::Produto;
    v = LerVencimentos(*dm, o);
    // Ordered by product name, AAA (batch L2) comes before BBB.
    EXPECT_EQ(v[0].lote + v[1].lote, "L2L1");
    o.ordem = OrdemVencimento::Vencimento;
    // Ordered by expiry, L2 at 20 days comes before L1 at 40.
    EXPECT_EQ(LerVencimentos(*dm, o)[0].lote, "L2");
    o.semZerados = true;
    v = LerVencimentos(*dm, o);
    // Leaving out zero batches drops L2, whose stock is 0.
    ASSERT_EQ(v.size(), 1u);
    o.ate = hoje.addDays(30);
    o.semZerados = false;
    // Within 30 days only L2, at 20 days, remains; it is listed at zero because zero batches are
    // included again.
    EXPECT_EQ(LerVencimentos(*dm, o).size(), 1u);
    const QString t = pdf(MontarVencimentos(LerVencimentos(*dm, o), o, agora));
    EXPECT_TRUE(t.contains(QStringLiteral("RELATÓRIO DE VENCIMENTO DE MEDICAMENTOS")));
    EXPECT_TRUE(t.contains(QStringLiteral("Registro MS Medicamento Lote Quant. Vencimento")));
    EXPECT_TRUE(t.contains(QStringLiteral("AAA CX L2 0,000 ") + DataParaTexto(hoje.addDays(20))));
    EXPECT_TRUE(t.contains(QStringLiteral("Total de Medicamentos: 1")));
}

TEST_F(Relatorios, BuyersByCodeOrName) {
    sql("INSERT INTO CLIENTES (CODIGO, NOME, NASCIMENTO) VALUES (1, 'ZELIA', :N)", {{"N", dia(3, 4, -30)}});
    sql("INSERT INTO CLIENTES (CODIGO, NOME) VALUES (2, 'ANTONIO')");
    // false orders by code, so ZELIA (code 1) comes first; true orders by name, putting ANTONIO
    // first.
    auto v = LerCompradores(*dm, false);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].nome, "ZELIA");
    v = LerCompradores(*dm, true);
    EXPECT_EQ(v[0].nome, "ANTONIO");
    const QString t = pdf(MontarCompradores(v, agora), 1);
    EXPECT_TRUE(t.contains(QStringLiteral("RELATÓRIO DE COMPRADORES")));
    EXPECT_TRUE(t.contains(QStringLiteral("Código Nome Nascimento")));
    EXPECT_TRUE(t.contains(QStringLiteral("1 ZELIA ") + DataParaTexto(dia(3, 4, -30))));
    EXPECT_TRUE(t.contains(QStringLiteral("Total de Clientes: 2")));
    EXPECT_TRUE(t.contains(QStringLiteral("Data: ") + DataParaTexto(agora.date())));
}

TEST_F(Relatorios, BatchMovementOfAMedicineAndARawMaterial) {
    produto("P1", "REMEDIO LOTE", "CX 20");
    insumo("123", "INSUMO LOTE", "A1");
    entrada(dia(5, 5), {Item{"M", "P1", R1, "L1", "4"}, Item{"I", "123", "", "LI", "10"}});
    saida(dia(5, 6), {Item{"M", "P1", R1, "L1", "1"}, Item{"I", "123", "", "LI", "2", "1.25"}});
    // Medicines are looked up with their registration; the material lookup below passes none.
    auto d = LerMovimentoLote(*dm, QLatin1Char('M'), "P1", "L1", R1);
    EXPECT_EQ(d.descricao, "REMEDIO LOTE CX 20 - LOTE: L1");
    ASSERT_EQ(d.linhas.size(), 2u);
    // 4 in - 1 out = 3.
    EXPECT_EQ(mi(d.linhas[1].saldo), mi("3"));
    QString t = pdf(MontarMovimentoLote(d, agora), 1);
    EXPECT_TRUE(t.contains(QStringLiteral("RELATÓRIO DE MOVIMENTAÇÃO DE LOTES")));
    EXPECT_TRUE(t.contains(QStringLiteral("REMEDIO LOTE CX 20 - LOTE: L1")));
    EXPECT_TRUE(t.contains(QStringLiteral("Data Descrição Quantidade Saldo")));
    EXPECT_TRUE(t.contains(QStringLiteral("3,000000")));
    EXPECT_TRUE(t.contains(QStringLiteral("Total de Movimentações: 2")));
    d = LerMovimentoLote(*dm, QLatin1Char('I'), "123", "LI");
    EXPECT_EQ(d.descricao, "INSUMO LOTE - LOTE: LI");
    ASSERT_EQ(d.linhas.size(), 2u);
    // 10 in - 2 * 1.25 out = 7.5.
    EXPECT_EQ(mi(d.linhas[1].saldo), mi("7.5"));
}

}  // namespace
