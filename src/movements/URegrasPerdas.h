#pragma once
// Rules of the loss screen: the launch checks in order and the save's precondition.

#include "movements/UPerdas.h"
#include "movements/URegrasLotes.h"

#include <functional>
#include <optional>
#include <vector>

namespace movements {

namespace campos {
inline const char* const DataPerda = "EdtData";
}

// A loss about to be launched.
struct LancamentoPerda {
    bool selecionado = false;  // a stock row is selected
    Perda perda;               // DataPerda invalid when the typed date is not a date
    QString dataDigitada;      // the date as typed, for the stock message
    QDate hoje;                // the server's date
    QDate dataMinima;          // DataMinima
    fb::Decimal estoqueLote;   // the selected stock row's quantity
};

// The first failing launch check. `estoqueNaData` (AnalisaEstoque for the row on the loss date)
// is called only when the earlier checks pass.
std::optional<Recusa> ValidarLancamentoPerda(const LancamentoPerda& l, const std::vector<Perda>& pendentes,
                                             const std::function<fb::Decimal()>& estoqueNaData);

// Refusal of a save with nothing launched.
std::optional<Recusa> ValidarGravacaoPerdas(const std::vector<Perda>& pendentes);

}  // namespace movements
