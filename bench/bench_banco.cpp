// The database on a generated pharmacy: creation, dispensing, stock queries and reports.
#include "Bench.h"
#include "GeradorFarmacia.h"
#include "data/Esquema.h"
#include "data/UDatacliente.h"
#include "data/fb/Firebird.h"

#include <QDir>
#include <QFile>

namespace {

const bench::Registro banco("banco", [](bench::Contexto& c) {
    // A new database at the current version, median of three.
    int n = 0;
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

    const QDate q0 = g.inventario.addDays(1);
    const QDate q1 = q0.addMonths(3).addDays(-1);
    c.figura(QStringLiteral("proc_bspo_quarter"),
             bench::tempoMs([&] { dm.Consultar(QStringLiteral("SELECT * FROM PROC_BSPO(:A, :B)"), {{"A", q0}, {"B", q1}}); }),
             QStringLiteral("ms"));
    c.figura(QStringLiteral("proc_bmpo_quarter"),
             bench::tempoMs([&] { dm.Consultar(QStringLiteral("SELECT * FROM PROC_BMPO(:A, :B)"), {{"A", q0}, {"B", q1}}); }),
             QStringLiteral("ms"));
    c.figura(QStringLiteral("proc_livroregistro_year"),
             bench::tempoMs([&] {
                 dm.Consultar(QStringLiteral("SELECT * FROM PROC_LIVROREGISTRO('M', 'C', :A, :B, 'N')"),
                              {{"A", g.inventario.addDays(1)}, {"B", hoje}});
             }),
             QStringLiteral("ms"));
});

}  // namespace
