// The SNGPC files on the generated pharmacy: a dense week of movements and a 3,000-row inventory.
#include "Bench.h"
#include "GeradorFarmacia.h"
#include "data/UDatacliente.h"
#include "data/fb/Firebird.h"
#include "sngpc/UFuncoesSNGPC.h"

#include <QDir>
#include <QFile>

namespace {

// Peak resident memory since the last reset, in MB (Linux).
void zerarPicoMemoria() {
    // On Linux, writing "5" here resets VmHWM to the current resident size. If the file cannot be
    // opened, nothing happens.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// A line "VmHWM:  20480 kB" gives 20480 / 1024 = 20.0 MB. The function returns -1 when the file or
// the line is missing.
double picoMemoriaMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:")) return l.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    return -1;
}

// Same parsing for the current resident size, VmRSS.
double memoriaAtualMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:")) return l.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    return -1;
}

// The week database is generated fresh in c.pasta. The inventory database is generated fresh in
// its own subfolder.
const bench::Registro arquivos("arquivos", [](bench::Contexto& c) {
    fb::ConnectionParams p;
    p.database = QDir(c.pasta).filePath(QStringLiteral("VORDANE.FDB"));
    bench::Farmacia f;
    f.receitasSemana = 5000;  // 20,000 dispensed items in the week
    f.entradasSemana = 500;
    const bench::FarmaciaGerada g = bench::gerarFarmacia(p, f);

    data::TDatacliente dm(c.pasta);
    dm.ConectarComoAdministrador();

    // The same rows read by plain queries (dispensings and entries of the week).
    int linhas = 0;
    // Baseline: the week's dispensing and entry rows fetched by plain queries. linhas is reset
    // each run, so it holds one run's total of both queries.
    const double select = bench::medianaMs(5, [&] {
        fb::Transaction t(dm.IBVordane(), fb::TransactionMode::ReadOnly);
        fb::Statement s(
            t,
            QStringLiteral(
                "SELECT I.SEQUENCIAL, I.CODIGOPRODUTO, I.REGISTROMS, I.LOTE, I.QUANTIDADE, I.QUANTUNIDADEINSUMO, "
                "I.UNIDADEMEDIDA, S.SEQUENCIAL, S.DATAVENDA, S.TIPORECEITUARIO, S.NUMERONOTIFICACAO, S.DATAPRESCRICAO, "
                "S.NOMEPRESCRITOR, S.REGPROFISSIONAL, S.CONSELHOPROFISSIONAL, S.UFCONSELHO, S.NOMECOMPRADOR, "
                "S.TIPODOCUMENTO, S.NUMERODOCUMENTO, S.ORGAOEXPEDIDOR, S.UFDOCUMENTO "
                "FROM SAIDACONTROLADOS S JOIN ITENSSAIDACONTROLADOS I ON I.SEQUENCIALSAIDA = S.SEQUENCIAL "
                "WHERE S.DATAVENDA BETWEEN :A AND :B ORDER BY S.DATAVENDA, S.SEQUENCIAL, I.SEQUENCIAL"));
        s.set("A", g.inicioSemana);
        s.set("B", g.fimSemana);
        linhas = 0;
        auto cur = s.open();
        while (cur->next()) ++linhas;
        fb::Statement e(
            t, QStringLiteral(
                   "SELECT I.*, E.* FROM ENTRADACONTROLADOS E JOIN ITENSENTRADACONTROLADOS I ON I.SEQUENCIALENTRADA = "
                   "E.SEQUENCIAL "
                   "WHERE E.DATARECEBIMENTO BETWEEN :A AND :B ORDER BY E.DATARECEBIMENTO, E.SEQUENCIAL, I.SEQUENCIAL"));
        e.set("A", g.inicioSemana);
        e.set("B", g.fimSemana);
        auto cur2 = e.open();
        while (cur2->next()) ++linhas;
    });

    // The peak is reset after reading the current size, so pico - rssAntes is the growth during
    // the five file runs. It is meaningless if either read returned -1.
    const double rssAntes = memoriaAtualMb();
    zerarPicoMemoria();
    QString caminho;
    const double arquivo =
        bench::medianaMs(5, [&] { caminho = GerarArquivoMovimentacao(dm, g.inicioSemana, g.fimSemana); });
    const double pico = picoMemoriaMb();
    c.figura(QStringLiteral("movement_file_week_rows"), linhas, QStringLiteral("rows"));
    c.figura(QStringLiteral("movement_file_week"), arquivo, QStringLiteral("ms"));
    c.figura(QStringLiteral("movement_file_plain_select"), select, QStringLiteral("ms"));
    // E.g. a 300 ms file against a 60 ms select gives 5x.
    c.figura(QStringLiteral("movement_file_to_select_ratio"), arquivo / select, QStringLiteral("x"));
    c.figura(QStringLiteral("movement_file_peak_memory_above_start"), pico - rssAntes, QStringLiteral("MB"));
    c.figura(QStringLiteral("movement_file_process_peak_memory"), pico, QStringLiteral("MB"));
    // caminho holds the last run's file.
    c.figura(QStringLiteral("movement_file_size"), QFile(caminho).size() / 1024.0 / 1024.0, QStringLiteral("MB"));

    // An inventory of exactly 3,000 rows: 1,350 medicines with two batches and 300 raw materials.
    const QString pastaInv = QDir(c.pasta).filePath(QStringLiteral("inventario"));
    QDir().mkpath(pastaInv);
    fb::ConnectionParams pi;
    pi.database = QDir(pastaInv).filePath(QStringLiteral("VORDANE.FDB"));
    bench::Farmacia fi;
    // 1350 × 2 batches + 300 raw materials = 3000 inventory rows. With itens = 0 and no dense
    // week, no movement is generated.
    fi.medicamentos = 1350;
    fi.insumos = 300;
    fi.itens = 0;
    const bench::FarmaciaGerada gi = bench::gerarFarmacia(pi, fi);
    data::TDatacliente dmi(pastaInv);
    dmi.ConectarComoAdministrador();
    // Counts the inventory rows actually stored, which are reported beside the timing.
    const int rows = dmi.ConsultarValor(QStringLiteral("SELECT COUNT(*) FROM INVENTARIOANVISA")).toInt();
    const double inv = bench::medianaMs(5, [&] { GerarArquivoInventario(dmi, gi.inventario); });
    c.figura(QStringLiteral("inventory_file_rows"), rows, QStringLiteral("rows"));
    c.figura(QStringLiteral("inventory_file"), inv, QStringLiteral("ms"));
});

}  // namespace
