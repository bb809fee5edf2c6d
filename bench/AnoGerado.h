#pragma once
// The generated year of a pharmacy (2,000 medicines, 300 raw materials, 200,000 movement items),
// built once and kept beside the groups' folders (under FV_BENCH_DIR when it is set), so that the
// groups that measure on it copy it instead of generating it again.

#include "Bench.h"
#include "GeradorFarmacia.h"

namespace bench {

struct AnoGerado {
    QString arquivo;  // the kept database file
    QDate inventario;
};

AnoGerado anoGerado(const Contexto& c);

// A copy of the year as VORDANE.FDB in `pasta`; returns its path.
QString copiarAno(const AnoGerado& ano, const QString& pasta);

}  // namespace bench
