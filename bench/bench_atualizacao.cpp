// The upgrade from version 25 to the current one of a generated pharmacy, recomputations included.
#include "Bench.h"
#include "GeradorFarmacia.h"
#include "data/Esquema.h"
#include "data/ScriptExecutor.h"
#include "data/UAtualizaBanco.h"
#include "data/UDatacliente.h"

#include <QDir>

namespace {

// Each item count gets its own folder. The database is built from base/base.sql and upgraded only
// to step 25. It is then filled by the generator, whose procedure calls must suit that schema.
// Only the final upgrade to the current version is timed.
void medir(bench::Contexto& c, int itens) {
    const QString pasta = QDir(c.pasta).filePath(QString::number(itens));
    QDir().mkpath(pasta);
    fb::ConnectionParams p;
    p.database = QDir(pasta).filePath(QStringLiteral("VORDANE.FDB"));
    {
        // The attachment lives only inside this block, before TDatacliente connects.
        fb::Attachment att;
        att.create(p);
        data::ScriptExecutor ex(att);
        ex.runFile(QStringLiteral("base/base.sql"));
    }
    data::TDatacliente dm(pasta);
    dm.ConectarComoAdministrador();
    data::OpcoesAtualizacao ate25;
    ate25.ultimaEtapa = 25;
    data::AtualizarBanco(dm, ate25);
    // Disconnects before preencherFarmacia attaches on its own.
    dm.Desconectar();

    bench::Farmacia f;
    f.itens = itens;
    bench::preencherFarmacia(p, f);

    dm.ConectarComoAdministrador();
    data::ResultadoAtualizacao r;
    const double ms = bench::tempoMs([&] { r = data::AtualizarBanco(dm); });
    // A failed upgrade, or one that stops short of the current version, throws instead of
    // reporting a figure.
    if (r.falhou || r.versao != data::VersaoAtualEsquema)
        throw std::runtime_error(
            QStringLiteral("atualização falhou (versão %1): %2").arg(r.versao).arg(r.erro).toStdString());
    // Reported in seconds, named after the current version and the item count.
    c.figura(QStringLiteral("upgrade_25_to_%1_%2_items").arg(data::VersaoAtualEsquema).arg(itens), ms / 1000.0,
             QStringLiteral("s"));
}

const bench::Registro atualizacao("atualizacao", [](bench::Contexto& c) {
    medir(c, 50000);
    medir(c, 200000);
});

}  // namespace
