#pragma once
// Rules shared by the loss and transfer screens.

#include "common/Recusa.h"
#include "data/fb/Firebird.h"

#include <QString>
#include <optional>

namespace movements {

using ::Recusa;

// Object names of the fields a refusal can point at.
namespace campos {
inline const char* const Pesquisa = "EdtPesquisa";
inline const char* const Quantidade = "EdtQuantidade";
inline const char* const CnpjFornecedor = "EdtCnpjFornecedor";
inline const char* const BotaoFornecedor = "BtnFornecedor";
}  // namespace campos

// The quantity as kept for the kind: whole packs (truncated) for medicines, decimals otherwise.
double QuantidadeDoTipo(const QString& tipo, double quantidade);

// A quantity in millionths, the precision of the stock columns.
qint64 Milionesimos(double quantidade);
qint64 Milionesimos(const fb::Decimal& quantidade);

// A raw-material batch is moved only with a valid supplier CNPJ (digits or masked text).
std::optional<Recusa> ValidarFornecedorInsumo(const QString& cnpj, const QString& campo);

// Unit captions and their codes.
QString UnidadeDaLegenda(const QString& legenda);

}  // namespace movements
