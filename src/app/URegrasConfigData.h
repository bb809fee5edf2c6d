#pragma once
// Rules of the sending-date window, pure.

#include "common/Recusa.h"

#include <QDate>
#include <QString>
#include <optional>

namespace app {

// The date typed must be a date; an inventory date must come before every movement
// (`primeiraMovimentacao` invalid: none). `campo` is "DATA".
std::optional<Recusa> ValidarInicioEnvio(const QString& textoData, bool inventario, const QDate& primeiraMovimentacao);

// ENVIOINVENTARIO of the record that makes the next movement file start on `d`: "Y" when the day
// before `d` is the inventory date, else "N".
QString EnvioInventario(const QDate& d, const QDate& inventario);

}  // namespace app
