#pragma once
// Index selectivity of the movement and stock tables. A database created empty and filled later
// keeps the selectivity computed when its indices were built (none), and the optimizer then reads
// every item row of every year for a week's movements. SET STATISTICS recomputes it without
// exclusive access; the program does it after an upgrade, after loads of rows, and once a day.

#include "data/fb/Firebird.h"

#include <QDate>
#include <QStringList>

namespace data {

class Configuracao;

// Settings key holding the day (yyyy-MM-dd) of the last refresh at start-up.
inline constexpr auto ChaveDataEstatisticas = "DataEstatisticas";

// Tables whose indices are refreshed.
const QStringList& TabelasEstatisticas();

// Recomputes the selectivity of every index of those tables, each in its own transaction.
// Returns the number of indices refreshed.
int AtualizarEstatisticasIndices(fb::Attachment& att);

// The start-up refresh: runs when the settings file records no refresh on `hoje`, then records
// it. Errors are swallowed (a slower query is no reason to stop the program). True when it ran.
bool AtualizarEstatisticasDoDia(fb::Attachment& att, Configuracao& cfg, const QDate& hoje);

}  // namespace data
