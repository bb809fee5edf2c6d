// A week's movement file on the generated year, with the index statistics the year was filled with
// (a database created empty) and after the refresh: an empty week and a normal week.
#include "AnoGerado.h"
#include "data/UDatacliente.h"
#include "data/UEstatisticas.h"
#include "sngpc/UFuncoesSNGPC.h"

#include <ctime>

namespace {

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

struct Medida {
    double ms;
    double cpu;
};

// Median wall time of three builds, and the CPU time of one (the embedded engine runs in-process).
Medida medir(data::TDatacliente& dm, const QDate& de, const QDate& ate) {
    const double c0 = cpuMs();
    GerarArquivoMovimentacao(dm, de, ate);
    const double cpu = cpuMs() - c0;
    return {bench::medianaMs(3, [&] { GerarArquivoMovimentacao(dm, de, ate); }), cpu};
}

const bench::Registro semana("semana", [](bench::Contexto& c) {
    const bench::AnoGerado ano = bench::anoGerado(c);
    bench::copiarAno(ano, c.pasta);
    data::TDatacliente dm(c.pasta);
    dm.ConectarComoAdministrador();

    // Before the year's data begins: no movement. Half a year in: an ordinary week.
    const QDate vazioDe = ano.inventario.addDays(-14), vazioAte = ano.inventario.addDays(-8);
    const QDate normalDe = ano.inventario.addDays(182), normalAte = ano.inventario.addDays(188);
    const auto contar = [&](const char* sql, const QDate& de, const QDate& ate) {
        return dm.ConsultarValor(QString::fromLatin1(sql), {{"A", de}, {"B", ate}}).toInt();
    };
    const char* itensSaida =
        "SELECT COUNT(*) FROM SAIDACONTROLADOS S JOIN ITENSSAIDACONTROLADOS I ON I.SEQUENCIALSAIDA = S.SEQUENCIAL "
        "WHERE S.DATAVENDA BETWEEN :A AND :B";
    c.figura(QStringLiteral("year_movement_items"),
             dm.ConsultarValor(QStringLiteral("SELECT (SELECT COUNT(*) FROM ITENSSAIDACONTROLADOS) + "
                                              "(SELECT COUNT(*) FROM ITENSENTRADACONTROLADOS) + "
                                              "(SELECT COUNT(*) FROM ITENSPERDA) + "
                                              "(SELECT COUNT(*) FROM ITENSTRANSFERENCIAANVISA) FROM RDB$DATABASE"))
                 .toInt(),
             QStringLiteral("rows"));
    c.figura(QStringLiteral("week_empty_output_items"), contar(itensSaida, vazioDe, vazioAte), QStringLiteral("rows"));
    c.figura(QStringLiteral("week_normal_output_items"), contar(itensSaida, normalDe, normalAte),
             QStringLiteral("rows"));

    const auto figuras = [&](const QString& quando) {
        const Medida vazia = medir(dm, vazioDe, vazioAte);
        const Medida normal = medir(dm, normalDe, normalAte);
        c.figura(QStringLiteral("week_empty_file_%1").arg(quando), vazia.ms, QStringLiteral("ms"));
        c.figura(QStringLiteral("week_empty_file_cpu_%1").arg(quando), vazia.cpu, QStringLiteral("ms"));
        c.figura(QStringLiteral("week_normal_file_%1").arg(quando), normal.ms, QStringLiteral("ms"));
        c.figura(QStringLiteral("week_normal_file_cpu_%1").arg(quando), normal.cpu, QStringLiteral("ms"));
    };
    figuras(QStringLiteral("stale_statistics"));
    int indices = 0;
    const double refresh = bench::tempoMs([&] { indices = data::AtualizarEstatisticasIndices(dm.IBVordane()); });
    c.figura(QStringLiteral("statistics_refresh"), refresh, QStringLiteral("ms"));
    c.figura(QStringLiteral("statistics_refresh_indices"), indices, QStringLiteral("indices"));
    figuras(QStringLiteral("fresh_statistics"));
});

}  // namespace
