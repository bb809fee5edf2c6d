#pragma once
// The printed inventory "INVENTÁRIO DE PRODUTOS - SNGPC ANVISA".

#include "reports/engine/Relatorio.h"

#include <QDateTime>

namespace data {
class TDatacliente;
}

namespace inventory {

inline constexpr auto TituloRelatorioInventario = "INVENTÁRIO DE PRODUTOS - SNGPC ANVISA";

// Every inventory row ordered by type, class and name, landscape, with date, time and page number.
reports::Relatorio RelatorioInventario(data::TDatacliente& dm,
                                       const QDateTime& impressao = QDateTime::currentDateTime());

}  // namespace inventory
