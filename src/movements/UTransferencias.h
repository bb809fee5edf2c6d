#pragma once
// Transfers sent: the invoice of the transfer screen and its save through PROC_TRANSFERENCIAANVISA.

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace data {
class TDatacliente;
}

namespace movements {

// One pending item of the invoice.
struct ItemTransferencia {
    QString Tipo;  // "M" or "I"
    QString CodigoProduto;
    QString NomeProduto;
    QString CNPJFornecedor;  // "I": digits; "M": empty
    QString RegistroMS;      // "M": registration digits; "I": DCB padded to 5
    QString Lote;
    double Quantidade = 0;
    QString UnidadeInsumo;  // "Cx", "Fr", "Gr", "Ml", "Un"
};

// The invoice header as typed.
struct NotaTransferencia {
    QString NumeroNota;
    QDate DataNota;
    QDate DataTransferencia;
    QString CNPJDestino;  // digits
};

// Saves the header and every item in one transaction; returns the header key, or nothing with
// the message to show in `erro` (then nothing of the invoice is stored).
std::optional<int> GravarTransferencia(data::TDatacliente& dm, const NotaTransferencia& nota,
                                       const std::vector<ItemTransferencia>& itens, QString* erro);

}  // namespace movements
