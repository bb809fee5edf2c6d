// The banded engine: pagination, page numbers and totals, groups, empty reports, orientation;
// rendered to PDF and read back.
#include "Pdf.h"
#include "reports/engine/Listagem.h"
#include "support/TestDirs.h"

#include <gtest/gtest.h>
#include <QPainter>
#include <QPdfWriter>

using namespace reports;
using reportstest::PaginasPdf;
using reportstest::Simples;

namespace {

// Builds a three-column listing of `linhas` rows. Row i gets its number as code, a name
// zero-padded to four digits (row 7 becomes "LINHA0007") and i * 0.5 as the quantity to three
// decimals. The footer carries the row count, so the last page can be checked for it.
std::shared_ptr<Listagem> listagem(int linhas, QPageLayout::Orientation o) {
    auto l = std::make_shared<Listagem>();
    l->titulo = QStringLiteral("RELATÓRIO DE TESTE");
    l->orientacao = o;
    l->colunas = {
        {QStringLiteral("Código"), 1}, {QStringLiteral("Nome"), 4}, {QStringLiteral("Quant."), 1, Qt::AlignRight}};
    // Rows start at 1, so the first page must show "1 LINHA0001 0,500": 1 * 0.5 printed with three
    // decimals and a decimal comma.
    for (int i = 1; i <= linhas; ++i)
        l->linhas.push_back({QString::number(i), QStringLiteral("LINHA%1").arg(i, 4, 10, QLatin1Char('0')),
                             Numero(QVariant(i * 0.5), 3)});
    l->rodape = QStringLiteral("Total de Linhas: %1").arg(linhas);
    return l;
}

// One pagination case: the rows to print, the orientation, the pages expected and the start of the
// page size that TamanhoPdf reports for the written PDF.
struct CasoPaginas {
    int linhas;
    QPageLayout::Orientation orientacao;
    // Expected page counts follow from the lines a page holds. Portrait 150 rows: 66 + 66 leaves
    // 18 rows and the closing line on page 3. Landscape 150 rows: 43 * 3 leaves 21 rows and the
    // closing line on page 4.
    int paginas;
    // Width before height, so the landscape case expects the A4 figures swapped.
    const char* tamanho;
};

// A4 less 28 pt margins; page header 44 pt, column titles 15 pt, lines 11 pt: portrait
// (841.89 - 56 - 59) / 11 = 66 lines a page, landscape (595.28 - 56 - 59) / 11 = 43.
const CasoPaginas kPaginas[] = {
    {1, QPageLayout::Portrait, 1, "595 x 842"},
    {66, QPageLayout::Portrait, 2, "595 x 842"},  // the closing line goes to a page of its own
    {150, QPageLayout::Portrait, 3, "595 x 842"},
    {150, QPageLayout::Landscape, 4, "842 x 595"},
};

// Value-parameterised fixture; the instantiation below runs the test once per entry of kPaginas.
class Paginacao : public ::testing::TestWithParam<CasoPaginas> {};

TEST_P(Paginacao, EveryPageNumberedWithTheTotalAndTheTitlesRepeated) {
    const CasoPaginas& c = GetParam();
    testsupport::TestDir dir;
    const QString pdf = dir.file("r.pdf");
    // The page count is checked twice. ContarPaginas gives it without rendering, and GerarPdf
    // returns the pages it wrote; both must match the case.
    const Relatorio r = MontarListagem(listagem(c.linhas, c.orientacao));
    EXPECT_EQ(ContarPaginas(r), c.paginas);
    ASSERT_EQ(GerarPdf(r, pdf), c.paginas);
    // startsWith lets the check ignore whatever TamanhoPdf appends after the two dimensions.
    EXPECT_TRUE(reportstest::TamanhoPdf(pdf).startsWith(QString::fromLatin1(c.tamanho)))
        << reportstest::TamanhoPdf(pdf).toStdString();
    const QStringList paginas = PaginasPdf(pdf);
    ASSERT_EQ(paginas.size(), c.paginas);
    // Number of the next row still to be found. Each page advances it over the consecutive rows it
    // contains, so a skipped or reordered row stops the count short. Portrait 150 rows: pages take
    // it to 67, 133 and 151.
    int proxima = 1;
    for (int i = 0; i < paginas.size(); ++i) {
        const QString t = Simples(paginas[i]);
        // Every page, the first included, must print the final total, so the total has to be known
        // before any page is painted.
        EXPECT_TRUE(t.contains(QStringLiteral("Página: %1 de %2").arg(i + 1).arg(c.paginas))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("RELATÓRIO DE TESTE")));
        EXPECT_TRUE(t.contains(QStringLiteral("Código Nome Quant.")));
        EXPECT_TRUE(t.contains(QStringLiteral("Data: ")) && t.contains(QStringLiteral("Hora: ")));
        // the lines continue in order from page to page
        for (int n = proxima; n <= c.linhas; ++n) {
            // Stops at the first row missing from this page; the scan resumes from it on the next
            // page.
            if (!t.contains(QStringLiteral("LINHA%1").arg(n, 4, 10, QLatin1Char('0')))) break;
            proxima = n + 1;
        }
    }
    // Every row was seen, in order, across the pages.
    EXPECT_EQ(proxima, c.linhas + 1);
    // The closing "Total de Linhas" line is expected only to appear on the last page; earlier
    // pages are not checked for it.
    EXPECT_TRUE(Simples(paginas.last()).contains(QStringLiteral("Total de Linhas: %1").arg(c.linhas)));
    EXPECT_TRUE(Simples(paginas.first()).contains(QStringLiteral("1 LINHA0001 0,500")));
}

INSTANTIATE_TEST_SUITE_P(Engine, Paginacao, ::testing::ValuesIn(kPaginas));

TEST(Engine, GroupsWithHeadersFootersAndAPageEachOnRequest) {
    testsupport::TestDir dir;
    // Group key of each detail row by index: rows 0–1 are ALFA, row 2 is BETA and rows 3–5 are
    // GAMA. A group is a run of consecutive rows sharing a key.
    const char* grupos[] = {"ALFA", "ALFA", "BETA", "GAMA", "GAMA", "GAMA"};
    // Runs the same report twice: all groups flowing on one page, then each group forced onto its
    // own page.
    for (bool porPagina : {false, true}) {
        Relatorio r;
        r.titulo = QStringLiteral("Grupos");
        Secao s;
        // Page header band: a height and a painter. It prints the absolute page number from the
        // context.
        s.cabecalhoPagina = {20, [](Pintor& p, const Contexto& c) {
                                 p.texto(0, 0, p.largura(), 20, QStringLiteral("CABEÇALHO PAG.: %1").arg(c.pagina));
                             }};
        // The page footer combines the page number within the section with the whole report's
        // total. With a page per group, the first three pages read "RODAPÉ i/4".
        s.rodapePagina = {20, [](Pintor& p, const Contexto& c) {
                              p.texto(0, 0, p.largura(), 20,
                                      QStringLiteral("RODAPÉ %1/%2").arg(c.paginaSecao).arg(c.totalPaginas));
                          }};
        s.linhas = 6;
        // Detail band for row i, 12 pt high. The row index is captured by value so each band
        // paints its own row.
        s.detalhe = [&](int i) {
            return Banda{12,
                         [i](Pintor& p, const Contexto&) { p.texto(0, 0, 200, 12, QStringLiteral("item %1").arg(i)); }};
        };
        s.chaveGrupo = [&](int i) { return QString::fromLatin1(grupos[i]); };
        s.cabecalhoGrupo = [&](int i) {
            const QString g = QString::fromLatin1(grupos[i]);
            return Banda{12, [g](Pintor& p, const Contexto&) { p.texto(0, 0, 200, 12, QStringLiteral("grupo ") + g); }};
        };
        // Group footer; the expected runs show it printed right after the last row of each group.
        s.rodapeGrupo = [&](int i) {
            const QString g = QString::fromLatin1(grupos[i]);
            return Banda{12, [g](Pintor& p, const Contexto&) { p.texto(0, 0, 200, 12, QStringLiteral("fim ") + g); }};
        };
        s.paginaPorGrupo = porPagina;
        // The summary follows the last group's footer, so it ends the GAMA run and shares that
        // group's page.
        s.resumo = {12, [](Pintor& p, const Contexto&) { p.texto(0, 0, 200, 12, QStringLiteral("RESUMO FINAL")); }};
        r.secoes.push_back(s);
        Secao capa;  // a second section always starts on its own page
        // The second section has only a summary and no page header. The check on the last page
        // therefore expects no "CABEÇALHO" text there.
        capa.resumo = {30, [](Pintor& p, const Contexto& c) {
                           p.texto(0, 0, 300, 30, QStringLiteral("SEÇÃO DOIS página %1").arg(c.pagina));
                       }};
        r.secoes.push_back(capa);
        int total = 0;
        // The pagination callback receives the report's page total; it is compared with the PDF's
        // page count below.
        r.aoPaginar = [&total](int t) { total = t; };
        const QString pdf = dir.file(porPagina ? "g1.pdf" : "g0.pdf");
        // Flowing, section one fits on a page and section two adds one: 2 pages. With a page per
        // group, three group pages plus section two's page make 4.
        const int esperado = porPagina ? 4 : 2;
        ASSERT_EQ(GerarPdf(r, pdf), esperado);
        EXPECT_EQ(total, esperado);
        const QStringList pags = PaginasPdf(pdf);
        ASSERT_EQ(pags.size(), esperado);
        const QStringList runs = {QStringLiteral("grupo ALFA item 0 item 1 fim ALFA"),
                                  QStringLiteral("grupo BETA item 2 fim BETA"),
                                  QStringLiteral("grupo GAMA item 3 item 4 item 5 fim GAMA RESUMO FINAL")};
        if (porPagina) {
            for (int i = 0; i < 3; ++i) {
                const QString t = Simples(pags[i]);
                // Each group page must begin with its header, showing page i + 1, followed
                // directly by that group's rows.
                EXPECT_TRUE(t.startsWith(QStringLiteral("CABEÇALHO PAG.: %1 ").arg(i + 1) + runs[i]))
                    << t.toStdString();
                // The footer is the last text on the page, and its denominator is the report total
                // of 4, not the section's 3 pages.
                EXPECT_TRUE(t.endsWith(QStringLiteral("RODAPÉ %1/4").arg(i + 1))) << t.toStdString();
            }
        } else {
            // Flowing, page 1 holds exactly the header, all three runs in order and the footer,
            // with nothing else.
            EXPECT_EQ(Simples(pags[0]), QStringLiteral("CABEÇALHO PAG.: 1 ") + runs.join(QLatin1Char(' ')) +
                                            QStringLiteral(" RODAPÉ 1/2"));
        }
        // Section two's single page is the report's last, so its absolute page number equals the
        // expected total.
        EXPECT_TRUE(Simples(pags.last()).contains(QStringLiteral("SEÇÃO DOIS página %1").arg(esperado)));
        EXPECT_FALSE(Simples(pags.last()).contains(QStringLiteral("CABEÇALHO")));
    }
}

// A report of groups, a page per group on request, a footer and a second section: every kind
// of step that can open a page.
Relatorio relatorioDeGrupos(int linhas, bool porPagina) {
    Relatorio r;
    r.titulo = QStringLiteral("Grupos");
    Secao s;
    // The header prints "page of total" on every page, so the total must be known before the first
    // page is painted.
    s.cabecalhoPagina = {20, [](Pintor& p, const Contexto& c) {
                             p.texto(0, 0, p.largura(), 20,
                                     QStringLiteral("CABEÇALHO %1 de %2").arg(c.pagina).arg(c.totalPaginas));
                         }};
    s.rodapePagina = {20, [](Pintor& p, const Contexto& c) {
                          p.texto(0, 0, p.largura(), 20, QStringLiteral("RODAPÉ %1").arg(c.paginaSecao));
                      }};
    s.linhas = linhas;
    s.detalhe = [](int i) {
        return Banda{12, [i](Pintor& p, const Contexto&) { p.texto(0, 0, 200, 12, QStringLiteral("item %1").arg(i)); }};
    };
    // Groups of 37 consecutive rows: rows 0–36 form group 0 and rows 37–73 form group 1. With 700
    // rows the last group, 18, holds rows 666–699, only 34 rows.
    s.chaveGrupo = [](int i) { return QString::number(i / 37); };
    // The group header is 30 pt high although its text uses 12 pt, so group starts take more room
    // than a detail line.
    s.cabecalhoGrupo = [](int i) {
        return Banda{
            30, [i](Pintor& p, const Contexto&) { p.texto(0, 0, 200, 12, QStringLiteral("grupo %1").arg(i / 37)); }};
    };
    s.rodapeGrupo = [](int i) {
        return Banda{12,
                     [i](Pintor& p, const Contexto&) { p.texto(0, 0, 200, 12, QStringLiteral("fim %1").arg(i / 37)); }};
    };
    s.paginaPorGrupo = porPagina;
    // A 300 pt summary, far taller than a detail line, so whether it fits in the space left on the
    // page decides a page break.
    s.resumo = {300, [](Pintor& p, const Contexto&) { p.texto(0, 0, 200, 12, QStringLiteral("RESUMO FINAL")); }};
    r.secoes.push_back(s);
    Secao fim;
    fim.resumo = {30, [](Pintor& p, const Contexto& c) {
                      p.texto(0, 0, 300, 30, QStringLiteral("SEÇÃO DOIS página %1").arg(c.pagina));
                  }};
    r.secoes.push_back(fim);
    return r;
}

// Each page painted alone, resumed from where the layout noted it starts (as the preview does),
// is the same page as in the whole report; the first page is available before the layout ends.
TEST(Engine, APageLaidOutAndPaintedAloneIsThePageOfTheWholeReport) {
    testsupport::TestDir dir;
    struct Caso {
        const char* nome;
        Relatorio r;
    };
    // Three long reports. The landscape listing alone runs to 17 pages: 16 * 43 = 688 rows, then
    // 12 rows and the closing line.
    const Caso casos[] = {{"listagem", MontarListagem(listagem(700, QPageLayout::Landscape))},
                          {"grupos", relatorioDeGrupos(700, false)},
                          {"grupos_por_pagina", relatorioDeGrupos(700, true)}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString inteiro = dir.file(QStringLiteral("%1.pdf").arg(QLatin1String(c.nome)));
        const int total = GerarPdf(c.r, inteiro);
        const QStringList esperadas = PaginasPdf(inteiro);
        ASSERT_EQ(esperadas.size(), total);
        // More than 10 pages, so the pages picked below (last, second, middle, next to last,
        // first) are mostly distinct pages.
        ASSERT_GT(total, 10);

        // Qualified because the fixture class Paginacao in this file's namespace would otherwise
        // collide with the engine's class.
        reports::Paginacao p(c.r);
        // Layout advances only until page 1 is known. The report is then incomplete, its total is
        // still 0 and fewer pages are known than the whole report has.
        EXPECT_FALSE(p.avancarAtePagina(1));
        EXPECT_FALSE(p.completa());
        EXPECT_EQ(p.total(), 0);
        EXPECT_LT(p.paginasConhecidas(), total);
        // Paints one page alone into a fresh A4 PDF: zero margins, the report's orientation, 600
        // dpi. Returns that page's text for comparison with the same page of the whole report.
        auto umaPagina = [&](int pagina) {
            const QString arquivo = dir.file(QStringLiteral("%1_%2.pdf").arg(QLatin1String(c.nome)).arg(pagina));
            QPdfWriter pdf(arquivo);
            pdf.setResolution(600);
            pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), c.r.orientacao, QMarginsF()));
            QPainter painter(&pdf);
            // The total is passed in because the layout may not know it yet (p.total() is 0 before
            // layout ends). "Página x de N" must still match the whole report.
            p.pintarPagina(pagina, painter, pdf.resolution(), total);
            painter.end();
            const QStringList t = PaginasPdf(arquivo);
            EXPECT_EQ(t.size(), 1);
            return Simples(t.value(0));
        };
        // Page 1 is painted before the layout has finished.
        EXPECT_EQ(umaPagina(1), Simples(esperadas[0]));
        // the rest laid out in slices
        while (!p.avancar(50)) {
        }
        EXPECT_EQ(p.total(), total);
        // Pages are painted out of order, with page 1 painted twice. Each page must resume from
        // the point the layout noted for it. With 17 pages this paints 17, 2, 8, 16, 1.
        for (int pagina : {total, 2, total / 2, total - 1, 1})
            EXPECT_EQ(umaPagina(pagina), Simples(esperadas[pagina - 1])) << "página " << pagina;
    }
}

TEST(Engine, AReportWithoutRowsPrintsItsEmptyText) {
    testsupport::TestDir dir;
    // No rows at all; the engine must still produce one page carrying the empty-report text.
    auto l = listagem(0, QPageLayout::Portrait);
    l->rodape.clear();
    const QString pdf = dir.file("vazio.pdf");
    ASSERT_EQ(GerarPdf(MontarListagem(l), pdf), 1);
    EXPECT_TRUE(Simples(PaginasPdf(pdf).value(0))
                    .contains(QStringLiteral("Nenhum registro encontrado para as opções escolhidas.")));
}

}  // namespace
