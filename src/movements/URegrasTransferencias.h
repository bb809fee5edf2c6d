#pragma once
// Rules of the transfer screen: the item launch checks and the invoice save checks, in order.

#include "movements/URegrasLotes.h"
#include "movements/UTransferencias.h"

#include <functional>
#include <optional>
#include <vector>

namespace movements {

namespace campos {
inline const char* const NumeroNota = "EdtNumeroNota";
inline const char* const DataNota = "EdtDataNota";
inline const char* const DataTransferencia = "EdtDataTransferencia";
inline const char* const CnpjDestino = "EdtCnpjDestino";
}  // namespace campos

// An item about to be launched.
struct LancamentoTransferencia {
    bool selecionado = false;
    ItemTransferencia item;
    fb::Decimal estoqueLote;            // the selected stock row's quantity
    QDate dataTransferencia;            // invalid when the typed date is not a date
    QString dataTransferenciaDigitada;  // as typed, for the stock message
};

// The first failing launch check; `estoqueNaData` (AnalisaEstoque on the transfer date) is
// called only when the earlier checks pass.
std::optional<Recusa> ValidarLancamentoTransferencia(const LancamentoTransferencia& l,
                                                     const std::vector<ItemTransferencia>& pendentes,
                                                     const std::function<fb::Decimal()>& estoqueNaData);

// The screen at the moment of the save.
struct GravacaoTransferencia {
    NotaTransferencia nota;         // dates invalid when not dates
    bool modoInsumo = false;        // the kind chosen on the screen now is "Insumo"
    QString cnpjFornecedorEntrada;  // the supplier field of the item entry
    QDate hoje;                     // the server's date
    QDate dataMinima;
};

std::optional<Recusa> ValidarGravacaoTransferencia(const GravacaoTransferencia& g,
                                                   const std::vector<ItemTransferencia>& itens);

}  // namespace movements
