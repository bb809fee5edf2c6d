#pragma once
// The gate in front of the movement windows (entries, prescription outputs, transfers, losses):
// movements may be recorded from the day after the inventory date.

#include <QDate>
#include <QString>
#include <optional>

namespace data {

class TDatacliente;

// Nothing when movements may be recorded on `hoje` (the server's date) with the inventory recorded on
// `inventario` (invalid when none); otherwise the message that explains why the window opens only
// for looking.
std::optional<QString> BloqueioMovimentacao(const QDate& hoje, const QDate& inventario);

// The same rule on the server's current date and the recorded inventory date.
std::optional<QString> BloqueioMovimentacao(TDatacliente& dm);

}  // namespace data
