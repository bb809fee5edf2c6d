#pragma once
// Data of the sending-date window: the inventory date, the earliest movement, and the replacement
// of the sending record.

#include <QDate>
#include <QTime>

namespace data {
class TDatacliente;
}

namespace app {

// GRAVACAOINVENTARIO.DATA (invalid when no inventory is recorded).
QDate DataInventario(data::TDatacliente& dm);
// The earliest date of any entry, dispensing, loss or transfer (invalid when there is none).
QDate PrimeiraMovimentacao(data::TDatacliente& dm);

// In one transaction: deletes VALIDACAOANVISA and clears PADRAO.ULTIMOHASH and DATAULTIMOARQUIVOANVISA;
// then either records `d` as the inventory date (`inventario`) or appends the VALIDACAOANVISA row that
// makes the next movement file start on `d`. Raises the engine's error (nothing is changed then).
void GravarInicioEnvio(data::TDatacliente& dm, bool inventario, const QDate& d, const QTime& hora);

}  // namespace app
