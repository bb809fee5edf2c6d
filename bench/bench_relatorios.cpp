// The report engine alone: the book of a year (as many lines as the generated pharmacy's)
// laid out and written to PDF from rows in memory, apart from the database.
#include "Bench.h"
#include "reports/LayoutRelatorios.h"

#include <QDir>

#include <ctime>

namespace {

// Processor time of the process in seconds (the wall time depends on the machine's load).
double cpuS() {
    // CLOCK_PROCESS_CPUTIME_ID counts the CPU time of all threads of the process; nanoseconds are
    // divided by 1e9 to add them to the seconds.
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Builds the rows in memory, then times MontarLivro, ContarPaginas and GerarPdf separately and
// reports each as a figure.
const bench::Registro relatorios("relatorios", [](bench::Contexto& c) {
    reports::LinhasLivro linhas;
    const QDate inicio(2025, 1, 1);
    const int produtos = 2000;
    const int porProduto = 93;  // 186,000 lines
    for (int p = 0; p < produtos; ++p) {
        const QString codigo = QStringLiteral("M%1").arg(p, 5, 10, QLatin1Char('0'));
        const QString rotulo =
            QStringLiteral("1%1 - MEDICAMENTO %2 10MG CX 30 COMP").arg(p, 12, 10, QLatin1Char('0')).arg(p);
        // The balance starts at 5,000,000,000 and drops by 1,000,000 per line, ending at
        // 4,907,000,000, so it never goes negative. All four quantities carry 6 as their second
        // member.
        qint64 saldo = 5000000000;
        // Lines are 3 days apart, so a product's 93 lines fall on days 0 to 276 after inicio, all
        // inside the year of the options.
        for (int i = 0; i < porProduto; ++i) {
            reports::LinhaLivro l;
            l.data = inicio.addDays(i * 3);
            l.codigo = codigo;
            l.produto = rotulo;
            l.descricao = QStringLiteral("Saída por Venda (Notif.: %1 - Presc.: 12345/SP - Comprador: COMPRADOR)")
                              .arg(p * 100 + i);
            l.entrada = {0, 6};
            l.saida = {1000000, 6};
            l.perda = {0, 6};
            saldo -= 1000000;
            l.estoque = {saldo, 6};
            linhas.push_back(l);
        }
    }
    reports::OpcoesLivro o;
    o.de = inicio;
    o.ate = inicio.addYears(1);
    // The count is taken before the move on the next lines, since linhas must not be read after
    // MontarLivro takes it.
    const size_t n = linhas.size();
    reports::Relatorio r;
    int paginas = 0;
    const double montar = bench::tempoMs([&] { r = reports::MontarLivro(std::move(linhas), o, reports::Empresa{}); });
    const double contar = bench::tempoMs([&] { paginas = reports::ContarPaginas(r); });
    // CPU time is measured around the PDF step only; its wall time in ms is turned into seconds
    // when reported.
    const double cpu0 = cpuS();
    const double pdf =
        bench::tempoMs([&] { reports::GerarPdf(r, QDir(c.pasta).filePath(QStringLiteral("livro.pdf"))); });
    const double cpu = cpuS() - cpu0;
    c.figura(QStringLiteral("book_layout_lines"), static_cast<double>(n), QStringLiteral("rows"));
    c.figura(QStringLiteral("book_layout_build"), montar, QStringLiteral("ms"));
    c.figura(QStringLiteral("book_layout_count_pages"), contar, QStringLiteral("ms"));
    c.figura(QStringLiteral("book_layout_pages"), paginas, QStringLiteral("pages"));
    c.figura(QStringLiteral("book_pdf_from_memory"), pdf / 1000.0, QStringLiteral("s"));
    c.figura(QStringLiteral("book_pdf_from_memory_cpu"), cpu, QStringLiteral("s"));
});

}  // namespace
