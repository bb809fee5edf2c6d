// The database on a generated pharmacy: creation, dispensing, stock queries and reports.
#include "Bench.h"
#include "GeradorFarmacia.h"
#include "data/Esquema.h"
#include "data/UDatacliente.h"
#include "data/fb/Firebird.h"
#include "reports/Relatorios.h"

#include <QDir>
#include <QFile>

namespace {

// A memory line of /proc/self/status ("VmRSS:", "VmHWM:") in MB; 0 where there is none.
double memoriaMb(const char* campo) {
    // Parsing skips the given field name, so "VmRSS:  20480 kB" gives 20.0 MB. It returns 0, not
    // -1, when the value is unavailable.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(campo))
            return l.mid(static_cast<int>(qstrlen(campo))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

const bench::Registro banco("banco", [](bench::Contexto& c) {
    // A new database at the current version, median of three.
    int n = 0;
    // n gives each run a new file (novo0.fdb, novo1.fdb, novo2.fdb), so no creation meets an
    // existing database.
    const double criacao = bench::medianaMs(3, [&] {
        fb::ConnectionParams p;
        p.database = QDir(c.pasta).filePath(QStringLiteral("novo%1.fdb").arg(n++));
        data::CriarBancoDados(p);
    });
    c.figura(QStringLiteral("create_database_v46"), criacao, QStringLiteral("ms"));

    fb::ConnectionParams p;
    p.database = QDir(c.pasta).filePath(QStringLiteral("VORDANE.FDB"));
    bench::Farmacia f;
    bench::FarmaciaGerada g;
    // The default pharmacy (200,000 movement items) is timed in seconds.
    const double geracao = bench::tempoMs([&] { g = bench::gerarFarmacia(p, f); });
    c.figura(QStringLiteral("generate_pharmacy_200k_items"), geracao / 1000.0, QStringLiteral("s"));

    data::TDatacliente dm(c.pasta);
    dm.ConectarComoAdministrador();
    dm.DefinirMarcadorSessao();
    const QDate hoje = dm.DataServidor();

    // One prescription of five items in one transaction.
    // The window prepares its procedure once and reuses it for every item.
    int receita = 0;
    data::Procedimento s(dm, QStringLiteral("PROC_SAIDACONTROLADOS"));
    // Each run makes a header, whose CODIGOSAIDA links the five items. The second argument of
    // FinalizarTransacao is true only for the fifth item.
    const double disp = bench::medianaMs(25, [&] {
        dm.IniciarTransacao(s);
        s.setParametro("CODIGORECEITA", 0);
        s.setParametro("DATAVENDA", hoje);
        s.setParametro("TIPORECEITUARIO", "2");
        s.setParametro("NUMERONOTIFICACAO", QString::number(++receita));
        s.setParametro("DATAPRESCRICAO", hoje);
        s.setParametro("TIPOPRODUTO", "M");
        dm.FinalizarTransacao(s, false, true);
        const int cod = s.saida("CODIGOSAIDA").toInt();
        for (int k = 0; k < 5; ++k) {
            dm.IniciarTransacao(s);
            s.setParametro("CODIGORECEITA", cod);
            s.setParametro("DATAVENDA", hoje);
            s.setParametro("TIPOPRODUTO", "M");
            // Index k*37 + receita: run 1 uses M00001, M00038, M00075, M00112 and M00149. Across
            // 25 runs the index stays at or below 173, and the generator's batch L0 exists for
            // each.
            s.setParametro("CODIGOPRODUTO", QStringLiteral("M%1").arg(k * 37 + receita, 5, 10, QLatin1Char('0')));
            s.setParametro("REGISTROMS", QStringLiteral("1%1").arg(k * 37 + receita, 12, 10, QLatin1Char('0')));
            s.setParametro("LOTE", "L0");
            s.setParametro("QUANTIDADE", 1);
            s.setParametro("UNIDADEMEDIDA", "Cx");
            dm.FinalizarTransacao(s, k == 4, true);
        }
    });
    c.figura(QStringLiteral("prescription_5_items_embedded"), disp, QStringLiteral("ms"));

    int k = 0;
    const double analisa = bench::medianaMs(101, [&] {
        // Stepping by 53 modulo the medicine count spreads the lookups, e.g. k = 40 gives 120. k
        // carries on into the next figure, so it queries other medicines.
        const int i = (k++ * 53) % f.medicamentos;
        dm.AnalisaEstoque(QStringLiteral("M%1").arg(i, 5, 10, QLatin1Char('0')),
                          QStringLiteral("1%1").arg(i, 12, 10, QLatin1Char('0')), hoje, QStringLiteral("M"),
                          QStringLiteral("L1"));
    });
    c.figura(QStringLiteral("analisa_estoque"), analisa, QStringLiteral("ms"));

    const double movlotes = bench::medianaMs(21, [&] {
        const int i = (k++ * 53) % f.medicamentos;
        dm.Consultar(QStringLiteral("SELECT * FROM PROC_MOVLOTES(:M, :R, 'L1', 'M', NULL)"),
                     {{"M", QStringLiteral("M%1").arg(i, 5, 10, QLatin1Char('0'))},
                      {"R", QStringLiteral("1%1").arg(i, 12, 10, QLatin1Char('0'))}});
    });
    c.figura(QStringLiteral("proc_movlotes_one_batch"), movlotes, QStringLiteral("ms"));

    // Report procedures over a quarter and a year, each figure with the rows it returned.
    const QDate q0 = g.inventario.addDays(1);
    // The quarter runs from the day after the inventory to three months later less one day.
    const QDate q1 = q0.addMonths(3).addDays(-1);
    auto consulta = [&](const char* nome, const QString& sql, const QVariantMap& p) {
        size_t linhas = 0;
        // The timing covers fetching every row. The row count is reported as a companion "_rows"
        // figure.
        const double ms = bench::tempoMs([&] { linhas = dm.Consultar(sql, p).size(); });
        c.figura(QString::fromLatin1(nome), ms, QStringLiteral("ms"));
        c.figura(QString::fromLatin1(nome) + QStringLiteral("_rows"), static_cast<double>(linhas),
                 QStringLiteral("rows"));
    };
    consulta("proc_bspo_quarter", QStringLiteral("SELECT * FROM PROC_BSPO(:A, :B)"), {{"A", q0}, {"B", q1}});
    consulta("proc_bmpo_quarter", QStringLiteral("SELECT * FROM PROC_BMPO(:A, :B)"), {{"A", q0}, {"B", q1}});
    consulta("proc_livroregistro_year", QStringLiteral("SELECT * FROM PROC_LIVROREGISTRO('M', 'T', :A, :B, 'N')"),
             {{"A", g.inventario.addDays(1)}, {"B", hoje}});
    {
        // The same rows made in the database alone (counted there, not fetched).
        qint64 linhas = 0;
        // COUNT(*) makes the same rows in the procedure without transferring them, for comparison
        // with the fetched version.
        const double ms = bench::tempoMs([&] {
            linhas = dm.ConsultarValor(QStringLiteral("SELECT COUNT(*) FROM PROC_LIVROREGISTRO('M', 'T', :A, :B, 'N')"),
                                       {{"A", g.inventario.addDays(1)}, {"B", hoje}})
                         .toLongLong();
        });
        c.figura(QStringLiteral("proc_livroregistro_year_in_database"), ms, QStringLiteral("ms"));
        c.figura(QStringLiteral("proc_livroregistro_year_in_database_rows"), static_cast<double>(linhas),
                 QStringLiteral("rows"));
    }

    // The same reports to PDF, as the windows and the command line write them.
    const int ano = q0.year();
    // The PDF reports take the year and quarter number of q0, not the q0..q1 window.
    const int tri = reports::TrimestreDe(q0);
    const reports::Periodo pt = reports::PeriodoTrimestre(ano, tri);
    // preparar runs inside the timing, so reading the data counts toward the figure. linhas is a
    // const reference, so a count filled during preparar is read afterwards.
    auto pdf = [&](const char* nome, const size_t& linhas, const std::function<reports::Relatorio()>& preparar) {
        int paginas = 0;
        const double ms = bench::tempoMs([&] {
            paginas = reports::GerarPdf(preparar(), QDir(c.pasta).filePath(QString::fromLatin1(nome) + ".pdf"));
        });
        c.figura(QString::fromLatin1(nome), ms / 1000.0, QStringLiteral("s"));
        c.figura(QString::fromLatin1(nome) + QStringLiteral("_rows"), static_cast<double>(linhas),
                 QStringLiteral("rows"));
        c.figura(QString::fromLatin1(nome) + QStringLiteral("_pages"), paginas, QStringLiteral("pages"));
    };
    pdf("bspo_quarter_pdf", reports::LerBSPO(dm, pt).balanco.size(),
        [&] { return reports::PrepararBSPO(dm, ano, tri); });
    pdf("bmpo_quarter_pdf", reports::LerBMPO(dm, pt).balanco.size(),
        [&] { return reports::PrepararBMPO(dm, ano, tri); });
    reports::OpcoesLivro livro;
    livro.de = g.inventario.addDays(1);
    livro.ate = hoje;
    // The peak of the book alone: the process's peak so far (the figures above) is reset first.
    {
        // Resets VmHWM so the book's peak is not hidden by the earlier figures' peaks.
        QFile f(QStringLiteral("/proc/self/clear_refs"));
        if (f.open(QIODevice::WriteOnly)) f.write("5");
    }
    const double rssAntes = memoriaMb("VmRSS:");
    size_t linhasLivro = 0;
    pdf("book_year_pdf", linhasLivro, [&] {
        auto linhas = reports::LerLivro(dm, livro);
        linhasLivro = linhas.size();
        return reports::MontarLivro(std::move(linhas), livro, reports::LerEmpresa(dm));
    });
    // Growth is the peak during the book PDF minus the resident size before it.
    c.figura(QStringLiteral("book_year_pdf_memory_growth"), memoriaMb("VmHWM:") - rssAntes, QStringLiteral("MB"));
    c.figura(QStringLiteral("book_year_pdf_memory_peak"), memoriaMb("VmHWM:"), QStringLiteral("MB"));
});

}  // namespace
