// The check before sending on the generated pharmacy: a dense week (about 24,000 movement rows)
// after the previous week was accepted, and the inventory file; the file build alone as baseline.
#include "Bench.h"
#include "GeradorFarmacia.h"
#include "data/UDatacliente.h"
#include "data/fb/Firebird.h"
#include "sngpc/UFuncoesSNGPC.h"
#include "sngpc/UVerificaEnvio.h"

#include <QDir>
#include <QTextStream>

namespace {

// Generates a pharmacy and records the previous week as accepted. It then counts the week's
// movement rows and times VerificarEnvio against DocumentoMovimentacao for the same week, then
// VerificarEnvio on the inventory period.
const bench::Registro verificacao("verificacao", [](bench::Contexto& c) {
    fb::ConnectionParams p;
    p.database = QDir(c.pasta).filePath(QStringLiteral("VORDANE.FDB"));
    bench::Farmacia f;
    f.receitasSemana = 5000;  // 20,000 dispensed items in the week
    f.entradasSemana = 500;
    const bench::FarmaciaGerada g = bench::gerarFarmacia(p, f);

    data::TDatacliente dm(c.pasta);
    dm.ConectarComoAdministrador();
    // ANVISA accepted everything up to the day before the week.
    dm.Executar(QStringLiteral("INSERT INTO VALIDACAOANVISA (INICIOPERIODO, FINALPERIODO, HASH, ENVIOINVENTARIO, "
                               "STATUSXML) VALUES (:I, :F, 'BENCH', 'N', 'A')"),
                {{QStringLiteral("I"), g.inicioSemana.addDays(-7)}, {QStringLiteral("F"), g.inicioSemana.addDays(-1)}});

    // Parameters A and B bound to the week's first and last day, used by every subquery of the
    // count below.
    const QVariantMap semana{{QStringLiteral("A"), g.inicioSemana}, {QStringLiteral("B"), g.fimSemana}};
    // The sum of four counts within the week: dispensed items by sale date, entry items by receipt
    // date, losses by loss date and transfer items by transfer date.
    const int linhas =
        dm.ConsultarValor(
              QStringLiteral("SELECT (SELECT COUNT(*) FROM SAIDACONTROLADOS S JOIN ITENSSAIDACONTROLADOS I "
                             "ON I.SEQUENCIALSAIDA = S.SEQUENCIAL WHERE S.DATAVENDA BETWEEN :A AND :B) + "
                             "(SELECT COUNT(*) FROM ENTRADACONTROLADOS E JOIN ITENSENTRADACONTROLADOS I "
                             "ON I.SEQUENCIALENTRADA = E.SEQUENCIAL WHERE E.DATARECEBIMENTO BETWEEN :A AND :B) + "
                             "(SELECT COUNT(*) FROM ITENSPERDA WHERE DATAPERDA BETWEEN :A AND :B) + "
                             "(SELECT COUNT(*) FROM TRANSFERENCIAANVISA T JOIN ITENSTRANSFERENCIAANVISA I "
                             "ON I.SEQUENCIALTRANSFERENCIA = T.SEQUENCIAL WHERE T.DATATRANSFERENCIA BETWEEN :A AND :B) "
                             "FROM RDB$DATABASE"),
              semana)
            .toInt();

    const auto periodo = sngpc::PeriodoMovimentacao(g.inicioSemana, g.fimSemana);
    std::vector<sngpc::ProblemaEnvio> problemas;
    // Median of 3 runs; problemas keeps the problems of the last run.
    const double verificacao = bench::medianaMs(3, [&] { problemas = sngpc::VerificarEnvio(dm, periodo); });
    // The document's value is discarded; only the build time is measured as the baseline.
    const double documento = bench::medianaMs(3, [&] { (void)DocumentoMovimentacao(dm, g.inicioSemana, g.fimSemana); });
    c.figura(QStringLiteral("check_week_rows"), linhas, QStringLiteral("rows"));
    c.figura(QStringLiteral("check_week"), verificacao, QStringLiteral("ms"));
    c.figura(QStringLiteral("check_week_file_build_alone"), documento, QStringLiteral("ms"));
    // How many times the check costs compared with building the file alone.
    c.figura(QStringLiteral("check_week_to_file_build_ratio"), verificacao / documento, QStringLiteral("x"));
    c.figura(QStringLiteral("check_week_problems"), static_cast<double>(problemas.size()), QStringLiteral("problems"));
    QTextStream err(stderr);
    // Prints at most the first 5 problems to stderr, one per line, with their fields separated by
    // " | ".
    for (size_t i = 0; i < problemas.size() && i < 5; ++i)
        err << "  " << problemas[i].secao << " | " << problemas[i].documento << " | " << problemas[i].campo << " | "
            << problemas[i].mensagem << "\n";

    // The inventory check uses the inventory period of the generated pharmacy and is timed the
    // same way.
    const auto inventario = sngpc::PeriodoInventario(g.inventario);
    std::vector<sngpc::ProblemaEnvio> problemasInv;
    const double inv = bench::medianaMs(3, [&] { problemasInv = sngpc::VerificarEnvio(dm, inventario); });
    c.figura(QStringLiteral("check_inventory"), inv, QStringLiteral("ms"));
    c.figura(QStringLiteral("check_inventory_problems"), static_cast<double>(problemasInv.size()),
             QStringLiteral("problems"));
});

}  // namespace
