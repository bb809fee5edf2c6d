/*
 * Decides whether movements may be recorded. The date rule returns no message only when the
 * inventory date is strictly before today. The other overload feeds it the server date from TBData
 * and the inventory date from TBDataInv.
 */
#include "data/URegrasMovimentacao.h"

#include "common/Formatos.h"
#include "data/UDatacliente.h"

namespace data {

std::optional<QString> BloqueioMovimentacao(const QDate& hoje, const QDate& inventario) {
    // Inventory on day D: blocked on D, allowed from D+1. An invalid date on either side blocks.
    if (inventario.isValid() && hoje.isValid() && inventario < hoje) return std::nullopt;
    if (inventario.isValid())
        return QStringLiteral("Os lançamentos somente poderão ser realizados a partir de ") +
               DataParaTexto(inventario.addDays(1)) + QStringLiteral(", 1 dia após a gravação do inventário.");
    return QStringLiteral("Os lançamentos somente poderão ser realizados 1 dia após a gravação do inventário.");
}

std::optional<QString> BloqueioMovimentacao(TDatacliente& dm) {
    Consulta& servidor = dm.cursor(QStringLiteral("TBData"));
    servidor.abrir();
    Consulta& inventario = dm.cursor(QStringLiteral("TBDataInv"));
    inventario.abrir();
    return BloqueioMovimentacao(servidor.valor(QStringLiteral("DATAATUAL")).toDate(),
                                inventario.valor(QStringLiteral("DATA")).toDate());
}

}  // namespace data
