/*
 * Checks the date typed for the sending window and derives the ENVIOINVENTARIO flag from it. Both
 * functions take every database value as an argument and keep no state.
 */
#include "app/URegrasConfigData.h"

#include "common/Formatos.h"

namespace app {

std::optional<Recusa> ValidarInicioEnvio(const QString& textoData, bool inventario, const QDate& primeiraMovimentacao) {
    const QDate d = TextoParaData(textoData);
    if (!d.isValid())
        return Recusa{QStringLiteral("DATA"), QStringLiteral("'%1' não é uma data válida").arg(textoData)};
    // The date is refused when the first movement falls on or before it. For example, an inventory
    // date of 10/03 with a first movement on 10/03 is refused; only a movement dated 11/03 or
    // later lets it pass.
    if (inventario && primeiraMovimentacao.isValid() && primeiraMovimentacao <= d)
        return Recusa{QStringLiteral("DATA"),
                      QStringLiteral("A data que você está querendo definir para o inventário já possui "
                                     "movimentações!!! A data do inventário sempre deve ser anterior a data das "
                                     "movimentações!!!")};
    return std::nullopt;
}

QString EnvioInventario(const QDate& d, const QDate& inventario) {
    // Example: d = 11/03 with inventory 10/03 gives "Y". An invalid inventory date always gives
    // "N".
    return inventario.isValid() && d.addDays(-1) == inventario ? QStringLiteral("Y") : QStringLiteral("N");
}

}  // namespace app
