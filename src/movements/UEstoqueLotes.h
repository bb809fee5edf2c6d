#pragma once
// Stock rows offered by the loss and transfer screens, and the supplier of a batch.

#include "data/fb/Firebird.h"

#include <QString>
#include <vector>

namespace data {
class TDatacliente;
}

namespace movements {

// Which registration the "T" rows show and match: the transformation stock row's own
// (losses) or none, because transfers do not offer transformed products.
enum class OrigemEstoque { Perdas, Transferencias };

// One stock row with a non-zero quantity.
struct LinhaEstoque {
    QString tipo;      // "M", "I", "T"
    QString codigo;    // product code, or DCB for "I"
    QString registro;  // "M", "T": the stock row's registration digits; "I": the DCB padded to 5
    QString nome;
    QString laboratorio;
    QString lote;
    fb::Decimal quantidade;
    double fatorCorrecao = 1;  // "I" only
};

// The stock rows of a kind whose name contains the text, or whose code, registration or batch
// match it (an empty text lists every row). The text is a bound parameter.
std::vector<LinhaEstoque> PesquisarEstoque(data::TDatacliente& dm, OrigemEstoque origem, const QString& tipo,
                                           const QString& texto);

// The most recent supplier CNPJ of a product (or DCB) and batch, from its entries and the
// recorded inventory; empty when none is known.
QString FornecedorDoLote(data::TDatacliente& dm, const QString& tipo, const QString& codigo, const QString& lote);

// "I" registrations: the DCB padded with zeros to 5 characters.
QString RegistroInsumo(const QString& dcb);

}  // namespace movements
