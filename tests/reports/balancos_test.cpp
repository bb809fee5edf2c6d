// BSPO, BMPO, RMNRA/RMNRB: the figures of small pharmacies computed by hand, and the pages
// rendered to PDF and read back.
#include "Fixture.h"
#include "Pdf.h"
#include "reports/LayoutRelatorios.h"
#include "support/TestDirs.h"

using namespace reports;
using namespace reportstest;

namespace {

// Quarter 0 is checked to mean the whole year, and month ends follow leap years (2024-02-29 but
// 2023-02-28).
TEST(Periodos, QuartersYearAndMonths) {
    struct Caso {
        int ano, trimestre;
        QDate inicio, fim;
    };
    const Caso casos[] = {{2024, 1, {2024, 1, 1}, {2024, 3, 31}},
                          {2024, 2, {2024, 4, 1}, {2024, 6, 30}},
                          {2024, 3, {2024, 7, 1}, {2024, 9, 30}},
                          {2024, 4, {2024, 10, 1}, {2024, 12, 31}},
                          {2023, 0, {2023, 1, 1}, {2023, 12, 31}}};
    for (const Caso& c : casos) {
        const Periodo p = PeriodoTrimestre(c.ano, c.trimestre);
        EXPECT_EQ(p.inicio, c.inicio) << c.trimestre;
        EXPECT_EQ(p.fim, c.fim) << c.trimestre;
    }
    EXPECT_EQ(PeriodoMes(2024, 2).fim, QDate(2024, 2, 29));
    EXPECT_EQ(PeriodoMes(2023, 2).fim, QDate(2023, 2, 28));
    EXPECT_EQ(PeriodoMes(2024, 12).fim, QDate(2024, 12, 31));
    EXPECT_EQ(NomeMes(3), QStringLiteral("Março"));
}

// Gives the balance tests the pharmacy database and its helpers.
class Balancos : public Farmacia {};

// A first read creates the report's selection row with its defaults: BMPO A1, A2, A3, B2, C4; BSPO
// every list in kListas; RMNRB only B2. Each column holds its own list name when the list is
// selected and "XX" when it is not, so after saving {"C1"} A1 || C1 reads "XXC1".
TEST_F(Balancos, ListSelectionRowsAreCreatedWithTheDefaultsAndSaved) {
    EXPECT_EQ(LerListas(*dm, "BMPO"), QStringList({"A1", "A2", "A3", "B2", "C4"}));
    EXPECT_EQ(dm->ConsultarValor("SELECT B1 FROM LISTARELATORIOSANVISA WHERE RELATORIO = 'BMPO'").toString(), "XX");
    EXPECT_EQ(LerListas(*dm, "BSPO"), kListas);
    EXPECT_EQ(LerListas(*dm, "RMNRB"), QStringList({"B2"}));
    GravarListas(*dm, "BMPO", {"C1"});
    EXPECT_EQ(LerListas(*dm, "BMPO"), QStringList({"C1"}));
    EXPECT_EQ(dm->ConsultarValor("SELECT A1 || C1 FROM LISTARELATORIOSANVISA WHERE RELATORIO = 'BMPO'").toString(),
              "XXC1");
}

// Raw material 123 (A1): 100 before the 2nd quarter; in it +50 bought, 6 sold (3 x 2), 4 lost,
// 5 transferred; after it +20 bought and 3 sold. 456 (C1, "Psicotrópico"): 40 before, 10 sold
// in the quarter. 789 (C1): 10 before, nothing since. 999 (A2): bought only after the quarter.
TEST_F(Balancos, BspoFiguresPagesAndTotalOfSheets) {
    insumo("123", "ALFA SUBSTANCIA", "A1");
    insumo("456", "BETA SUBSTANCIA", "C1", "Psicotrópico");
    insumo("789", "GAMA SUBSTANCIA", "C1");
    insumo("999", "DELTA SUBSTANCIA", "A2");
    fornecedor(1, "FORNECEDOR UM", "12345678000195");
    fornecedor(2, "COMPRADORA DOIS", "99888777000166");
    // Called only so the BSPO selection row exists with its defaults before the report is read;
    // the returned lists are not used.
    LerListas(*dm, "BSPO");
    // Raw-material item in lot L1 with no registration; the third argument is the per-unit amount
    // of an output.
    auto I = [](const char* c, const char* q, const char* u = "") { return Item{"I", c, "", "L1", q, u}; };
    entrada(dia(1, 10), {I("123", "100"), I("456", "40"), I("789", "10")});
    entrada(dia(5, 5), {I("123", "50")}, "555");
    // 3 units of 2 give 6 of 123, and 2 units of 5 give 10 of 456.
    saida(dia(5, 10), {I("123", "3", "2"), I("456", "2", "5")});
    perda(dia(5, 12), I("123", "4"));
    transferencia(dia(5, 15), {I("123", "5")});
    entrada(dia(8, 1), {I("123", "20"), I("999", "7")});
    saida(dia(8, 2), {I("123", "2", "1.5")});

    const DadosBSPO d = LerBSPO(*dm, PeriodoTrimestre(ano, 2));
    ASSERT_EQ(d.balanco.size(), 3u);  // 999 has only movements after the quarter
    const LinhaBSPO& a = d.balanco[0];
    EXPECT_EQ(a.dcb, "00123");
    EXPECT_EQ(a.insumo, "ALFA SUBSTANCIA");
    EXPECT_EQ(mi(a.estoqueInicial), mi("100"));
    EXPECT_EQ(mi(a.entrada), mi("50"));
    // The only "venda" in the quarter is the 5 transferred on May 15; the 6 sold on prescription
    // go to saidaPsico instead.
    EXPECT_EQ(mi(a.venda), mi("5"));
    EXPECT_EQ(mi(a.saidaPsico), mi("6"));
    EXPECT_EQ(mi(a.saidaNaoPsico), 0);
    EXPECT_EQ(mi(a.perda), mi("4"));
    // 100 + 50 − 6 sold − 4 lost − 5 transferred = 135. The August movements fall after the
    // quarter and do not count.
    EXPECT_EQ(mi(a.estoqueFinal), mi("135"));
    const LinhaBSPO& b = d.balanco[1];
    EXPECT_EQ(b.insumo, "BETA SUBSTANCIA");
    EXPECT_EQ(mi(b.saidaPsico), mi("10"));  // C1 with the "Psicotrópico" addendum
    EXPECT_EQ(mi(b.saidaNaoPsico), 0);
    EXPECT_EQ(mi(b.estoqueInicial), mi("40"));
    EXPECT_EQ(mi(b.estoqueFinal), mi("30"));
    const LinhaBSPO& g = d.balanco[2];
    EXPECT_EQ(g.insumo, "GAMA SUBSTANCIA");
    EXPECT_EQ(mi(g.estoqueInicial), mi("10"));
    EXPECT_EQ(mi(g.estoqueFinal), mi("10"));
    // Only note 555 is listed: the January note is before the quarter and the August one after it.
    ASSERT_EQ(d.aquisicoes.size(), 1u);
    EXPECT_EQ(d.aquisicoes[0].empresa, "FORNECEDOR UM");
    EXPECT_EQ(d.aquisicoes[0].nota, "555");
    EXPECT_EQ(mi(d.aquisicoes[0].quantidade), mi("50"));
    // The sale row is the transfer, named after the supplier whose CNPJ matches the destination.
    ASSERT_EQ(d.vendas.size(), 1u);
    EXPECT_EQ(d.vendas[0].empresa, "COMPRADORA DOIS");
    EXPECT_EQ(d.vendas[0].cnpj, "99888777000166");
    ASSERT_EQ(d.perdas.size(), 1u);
    EXPECT_EQ(d.perdas[0].motivo, "Avaria");
    EXPECT_EQ(mi(d.perdas[0].quantidade), mi("4"));

    testsupport::TestDir dir;
    const Empresa e = LerEmpresa(*dm);
    const QString pdf = dir.file("bspo.pdf");
    // GerarPdf returns the page count: the cover plus four sheets. The cover's "Total de Folhas
    // Utilizadas: 4" counts the sheets without the cover.
    ASSERT_EQ(GerarPdf(MontarBSPO(d, e, ano, 2, hoje), pdf), 5);
    const QStringList p = PaginasPdf(pdf);
    ASSERT_EQ(p.size(), 5);
    const QString capa = Simples(p[0]);
    for (const QString& t :
         {QStringLiteral("Secretaria de Saúde: SECRETARIA X"),
          QStringLiteral("BALANÇO DE SUBSTÂNCIAS PSICOATIVAS E OUTRAS SUJEITAS A CONTROLE ESPECIAL - BSPO"),
          QStringLiteral("Razão Social FARMACIA MODELO LTDA"), QStringLiteral("RUA A 10 - CENTRO - CAMPINAS - SP"),
          QStringLiteral("Total de Folhas Utilizadas: 4"), QStringLiteral("Anual ( ) Trimestral ( X )"),
          QStringLiteral("De %1 até %2").arg(DataParaTexto(dia(4, 1)), DataParaTexto(dia(6, 30))),
          QStringLiteral("IDENTIFICAÇÃO DO RESPONSÁVEL PELA INFORMAÇÃO"),
          QStringLiteral("Data: ") + DataParaTexto(hoje)})
        EXPECT_TRUE(capa.contains(t)) << t.toStdString() << "\n" << capa.toStdString();
    const char* titulos[] = {"BALANÇO DE AQUISIÇÕES", "BALANÇO DE VENDAS", "BALANÇO COMPLETO DE MEDICAMENTOS",
                             "OBSERVAÇÕES"};
    // Sheets are on PDF pages 2 to 5, numbered "PAG.: 2" onward. Only the complete balance (index
    // 3) carries the signature of the person giving the information; the others carry the
    // technical manager's.
    for (int i = 1; i < 5; ++i) {
        const QString t = Simples(p[i]);
        EXPECT_TRUE(t.contains(QString::fromUtf8(titulos[i - 1]))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("PAG.: %1").arg(i + 1)));
        // Compared without blanks because the text extraction does not keep the spacing of the
        // period boxes.
        EXPECT_TRUE(SemBrancos(t).contains(QStringLiteral("ANUAL()-TRIMESTRAL:1°()2°(X)3°()4°()"))) << t.toStdString();
        EXPECT_TRUE(t.contains(i == 3 ? QStringLiteral("ASSINATURA DO RESPONSÁVEL PELA INFORMAÇÃO")
                                      : QStringLiteral("ASSINATURA DO RESPONSÁVEL TÉCNICO:")));
    }
    // Raw-material amounts print with six decimals and the unit, followed by supplier, CNPJ and
    // note.
    EXPECT_TRUE(
        Simples(p[1]).contains(QStringLiteral("00123 ALFA SUBSTANCIA 50,000000 Gr FORNECEDOR UM 12345678000195 555")));
    const QString bal = Simples(p[3]);
    // Column headings of the complete balance, the opening and closing stock of 123, and the word
    // "Zero" that appears on this page.
    for (const char* t : {"ESTOQUE INICIAL", "IMPORTAÇÃO", "PRODUÇÃO", "AQUISIÇÃO", "FAB. NÃO PSICOT.", "FAB. PSICOT.",
                          "EXPORTAÇÃO", "UNIDADE DE MEDIDA", "ESTOQUE FINAL", "100,000000", "135,000000", "Zero"})
        EXPECT_TRUE(bal.contains(QString::fromUtf8(t))) << t;
    EXPECT_TRUE(Simples(p[4]).contains(QStringLiteral("Avaria")));

    // The 4th quarter has no acquisitions, sales or losses: cover and balance only.
    const DadosBSPO q4 = LerBSPO(*dm, PeriodoTrimestre(ano, 4));
    EXPECT_TRUE(q4.aquisicoes.empty() && q4.vendas.empty() && q4.perdas.empty());
    const QString pdf4 = dir.file("bspo4.pdf");
    // With no acquisitions, sales or losses only the balance sheet is left, so the cover counts 1
    // sheet and the file has 2 pages.
    ASSERT_EQ(GerarPdf(MontarBSPO(q4, e, ano, 4, hoje), pdf4), 2);
    const QStringList p4 = PaginasPdf(pdf4);
    EXPECT_TRUE(Simples(p4[0]).contains(QStringLiteral("Total de Folhas Utilizadas: 1")));
    EXPECT_TRUE(Simples(p4[0]).contains(QStringLiteral("De 01/10/%1 até 31/12/%1").arg(ano)));
    EXPECT_TRUE(Simples(p4[1]).contains(QStringLiteral("BALANÇO COMPLETO DE MEDICAMENTOS")));
    EXPECT_TRUE(SemBrancos(p4[1]).contains(QStringLiteral("1°()2°()3°()4°(X)")));
}

// Medicine P1 (principle in A1): 10 before the 2nd quarter; in it +5 bought, 3 sold, 2 consumed
// by a transformation, 1 transferred, 1 lost; after it 2 sold.
TEST_F(Balancos, BmpoFiguresAndPages) {
    produto("P1", "REMEDIO UM", "CX 20 COMP");
    principio("P1", "555", "PRINCIPIO UM", "A1");
    produto("P2", "REMEDIO FORA", "CX 10");
    // P2 has stock but no BMPO row, because its only principle is in C1.
    principio("P2", "666", "PRINCIPIO C1", "C1");  // C1 is not a default BMPO list
    LerListas(*dm, "BMPO");
    const QString r = QStringLiteral("1000000000001");
    auto M = [&](const char* q) { return Item{"M", "P1", r, "L1", q}; };
    entrada(dia(1, 10), {M("10"), Item{"M", "P2", "1000000000002", "L9", "4"}});
    entrada(dia(5, 5), {M("5")}, "888");
    saida(dia(5, 10), {M("3")});
    // A transformation entry of 50 that consumes 2 packs of P1; those 2 packs count as output of
    // the medicine in the quarter.
    entrada(dia(5, 20), {Item{"T", "P1", r, "L1", "50", "2"}});
    transferencia(dia(5, 15), {M("1")});
    perda(dia(5, 12), M("1"));
    saida(dia(8, 2), {M("2")});

    const DadosBMPO d = LerBMPO(*dm, PeriodoTrimestre(ano, 2));
    ASSERT_EQ(d.balanco.size(), 1u);
    const LinhaBMPO& b = d.balanco[0];
    EXPECT_EQ(b.dcb, "00555");
    EXPECT_EQ(b.produto, "REMEDIO UM");
    EXPECT_EQ(mi(b.estoqueInicial), mi("10"));
    EXPECT_EQ(mi(b.entrada), mi("5"));
    // 6 = 3 sold + 2 consumed by the transformation + 1 transferred, and the final 10 + 5 − 6 − 1
    // = 8. The transformation entry is not counted as an entry of P1.
    EXPECT_EQ(mi(b.saida), mi("6"));
    EXPECT_EQ(mi(b.perda), mi("1"));
    EXPECT_EQ(mi(b.estoqueFinal), mi("8"));
    ASSERT_EQ(d.aquisicoes.size(), 1u);
    EXPECT_EQ(d.aquisicoes[0].nota, "888");

    testsupport::TestDir dir;
    const QString pdf = dir.file("bmpo.pdf");
    // Quarter 0 makes the balance annual: the cover marks "Anual ( X )" and has no sheet total.
    // Medicine amounts print with three decimals.
    ASSERT_EQ(GerarPdf(MontarBMPO(d, LerEmpresa(*dm), ano, 0, hoje), pdf), 3);
    const QStringList p = PaginasPdf(pdf);
    ASSERT_EQ(p.size(), 3);
    EXPECT_TRUE(Simples(p[0]).contains(
        QStringLiteral("BALANÇO DE MEDICAMENTOS PSICOATIVOS E OUTROS SUJEITOS A CONTROLE ESPECIAL - BMPO")));
    EXPECT_TRUE(Simples(p[0]).contains(QStringLiteral("Anual ( X ) Trimestral ( )")));
    EXPECT_FALSE(Simples(p[0]).contains(QStringLiteral("Total de Folhas")));
    EXPECT_TRUE(Simples(p[1]).contains(QStringLiteral("BALANÇO COMPLETO DE MEDICAMENTOS")));
    EXPECT_TRUE(SemBrancos(p[1]).contains(QStringLiteral("PERIODICIDADE:TRIMESTRAL:1°()2°()3°()4°()-ANUAL(X)")));
    EXPECT_TRUE(Simples(p[1]).contains(
        QStringLiteral("00555 PRINCIPIO UM REMEDIO UM CX 20 COMP 10,000 5,000 6,000 1,000 8,000")))
        << Simples(p[1]).toStdString();
    EXPECT_TRUE(Simples(p[1]).contains(QStringLiteral("ASSINATURA DO RESPONSÁVEL TÉCNICO:")));
    EXPECT_TRUE(Simples(p[2]).contains(QStringLiteral("BALANÇO DE AQUISIÇÃO DE MEDICAMENTOS")));
    EXPECT_TRUE(Simples(p[2]).contains(QStringLiteral("888 5,000")));
}

// Month of May: a medicine with two A-list principles, a raw material in capsules and one in "Gr".
TEST_F(Balancos, RmnraRowsPresentationAndTheEmptyMonth) {
    produto("P1", "REMEDIO DUPLO", "CX 30");
    principio("P1", "111", "PRINC A1", "A1");
    principio("P1", "222", "PRINC A2", "A2");
    insumo("333", "INSUMO A3", "A3");
    insumo("444", "INSUMO B1", "B1");
    LerListas(*dm, "RMNRA");
    const QString r = QStringLiteral("1000000000001");
    entrada(dia(4, 1),
            {Item{"M", "P1", r, "L1", "10"}, Item{"I", "333", "", "L3", "100"}, Item{"I", "444", "", "L4", "100"}});
    // Each output gets its own notification number so the rows can be told apart in the result.
    saida(dia(5, 10), {Item{"M", "P1", r, "L1", "2"}}, "NRA1");
    saida(dia(5, 11), {Item{"I", "333", "", "L3", "30", "0.5"}}, "NRA2");
    saida(dia(5, 12), {Item{"I", "333", "", "L3", "4", "1", "Gr"}}, "NRA3");
    saida(dia(5, 13), {Item{"I", "444", "", "L4", "1", "1"}}, "NRB1");  // B1: not in the RMNRA lists
    saida(dia(6, 1), {Item{"M", "P1", r, "L1", "1"}}, "NRA9");          // another month

    const auto v = LerRMNR(*dm, "RMNRA", PeriodoMes(ano, 5));
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].notificacao, "NRA1");
    EXPECT_EQ(v[1].notificacao, "NRA1");
    // A medicine with two A-list principles gives one row per principle under the same
    // notification, with codes padded to five digits (111 becomes 00111).
    EXPECT_EQ(QStringList({v[0].dcb, v[1].dcb}).join(','), "00111,00222");
    EXPECT_EQ(v[2].notificacao, "NRA2");
    // Capsules of 0.5 Gr: 30 × 0.5 gives 15 both prescribed and dispensed. The NRA3 output in Gr
    // has no presentation text.
    EXPECT_EQ(v[2].apresentacao, QStringLiteral("30,000000 Cápsulas de 0,500000 Gr"));
    EXPECT_EQ(mi(v[2].prescrita), mi("15"));
    EXPECT_EQ(mi(v[2].dispensada), mi("15"));
    EXPECT_EQ(v[2].produto, "INSUMO A3");
    EXPECT_EQ(v[3].notificacao, "NRA3");
    EXPECT_EQ(v[3].apresentacao, "");

    testsupport::TestDir dir;
    const Empresa e = LerEmpresa(*dm);
    const QString pdf = dir.file("rmnra.pdf");
    // The four rows fit on one page.
    ASSERT_EQ(GerarPdf(MontarRMNR(v, "RMNRA", e, PeriodoMes(ano, 5)), pdf), 1);
    const QString t = Simples(TextoPdf(pdf));
    for (const QString& s :
         {QStringLiteral("RELATÓRIO MENSAL DE NOTIFICAÇÕES DE RECEITA A (RMNRA)"), QStringLiteral("Mês: Maio"),
          QStringLiteral("Exercício: %1").arg(ano), QStringLiteral("Número da Licença de Funcionamento: LIC-77"),
          QStringLiteral("da NRA"), QStringLiteral("30,000000 Cápsulas de 0,500000 Gr"),
          QStringLiteral("15,000000 15,000000"), QStringLiteral("Assinatura do Responsável Técnico:"),
          QStringLiteral("Órgão/Setor:"), QStringLiteral("Devolvido em:"), QStringLiteral("PAG.: 1")})
        EXPECT_TRUE(t.contains(s)) << s.toStdString() << "\n" << t.toStdString();

    // RMNRB with only B2 by default: the B1 output is not listed; the month shows the picture.
    const auto b = LerRMNR(*dm, "RMNRB", PeriodoMes(ano, 5));
    EXPECT_TRUE(b.empty());
    const QString pdfb = dir.file("rmnrb.pdf");
    ASSERT_EQ(GerarPdf(MontarRMNR(b, "RMNRB", e, PeriodoMes(ano, 5)), pdfb), 1);
    const QString tb = Simples(TextoPdf(pdfb));
    EXPECT_TRUE(tb.contains(QStringLiteral("RELATÓRIO MENSAL DE NOTIFICAÇÕES DE RECEITA B2 (RMNRB2)")));
    EXPECT_TRUE(tb.contains(QStringLiteral("SEM MOVIMENTAÇÃO NO MÊS")));
    EXPECT_TRUE(tb.contains(QStringLiteral("Devolvido em:")));
    // Once B1 is selected, the NRB1 output of May 13 is the one row listed.
    GravarListas(*dm, "RMNRB", {"B1", "B2"});
    EXPECT_EQ(LerRMNR(*dm, "RMNRB", PeriodoMes(ano, 5)).size(), 1u);
}

}  // namespace
