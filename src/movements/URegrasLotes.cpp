/*
 * Small helpers shared by the loss and transfer screens. They keep a quantity whole or decimal by
 * kind, convert quantities to integer millionths from a double or an fb::Decimal, check a raw
 * material's supplier CNPJ, and map exact unit captions to their codes.
 */
#include "movements/URegrasLotes.h"

#include "common/Cnpj.h"
#include "common/Texto.h"

#include <cmath>

namespace movements {

double QuantidadeDoTipo(const QString& tipo, double quantidade) {
    return tipo == QLatin1String("M") ? std::trunc(quantidade) : quantidade;
}

// Rounding to the nearest integer absorbs floating error, so a value like 0.1, which is not exact
// in binary, still gives 100000.
qint64 Milionesimos(double quantidade) {
    return std::llround(quantidade * 1e6);
}

// The decimal is brought to six places and its raw integer value is taken.
qint64 Milionesimos(const fb::Decimal& quantidade) {
    return quantidade.rescaled(6).value;
}

std::optional<Recusa> ValidarFornecedorInsumo(const QString& cnpj, const QString& campo) {
    // Empty digits give the required-field message. Otherwise the message from ValidaCnpj is used,
    // and a non-empty message refuses.
    if (ExtraiNumero(cnpj).isEmpty())
        return Recusa{campo, QStringLiteral("É obrigatório o preenchimento do CNPJ do fornecedor!!!")};
    const QString erro = ValidaCnpj(ExtraiNumero(cnpj));
    if (!erro.isEmpty()) return Recusa{campo, erro};
    return std::nullopt;
}

// Matching is exact and case-sensitive, unlike CodigoUnidade: "Gramas" or "caixa" gives an empty
// code.
QString UnidadeDaLegenda(const QString& legenda) {
    if (legenda == QLatin1String("Caixa")) return QStringLiteral("Cx");
    if (legenda == QLatin1String("Frasco")) return QStringLiteral("Fr");
    if (legenda == QLatin1String("Grama")) return QStringLiteral("Gr");
    if (legenda == QLatin1String("Mililitro")) return QStringLiteral("Ml");
    if (legenda == QLatin1String("Unidade")) return QStringLiteral("Un");
    return QString();
}

}  // namespace movements
