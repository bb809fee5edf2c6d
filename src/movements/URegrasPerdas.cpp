/*
 * Checks a loss launch in a fixed order (selection, date, quantity against the lot and the dated
 * stock, the supplier for "I" items, then earlier launches) and returns the first refusal with the
 * widget to focus. It also refuses a save with no pending losses. Each check returns at once, so
 * the order decides which message the user sees.
 */
#include "movements/URegrasPerdas.h"

namespace movements {

std::optional<Recusa> ValidarLancamentoPerda(const LancamentoPerda& l, const std::vector<Perda>& pendentes,
                                             const std::function<fb::Decimal()>& estoqueNaData) {
    const Perda& p = l.perda;
    if (!l.selecionado) return Recusa{campos::Pesquisa, QStringLiteral("Não há nenhum item selecionado!!!")};
    if (!p.DataPerda.isValid()) return Recusa{campos::DataPerda, QStringLiteral("Data Inválida!!!")};
    // The date checks come before the stock query, so estoqueNaData is only asked for a valid date
    // that is not in the future.
    if (p.DataPerda > l.hoje)
        return Recusa{campos::DataPerda, QStringLiteral("A data da perda não pode ser maior que a data atual!!!")};
    if (l.dataMinima.isValid() && p.DataPerda < l.dataMinima)
        return Recusa{
            campos::DataPerda,
            QStringLiteral("A data da perda tem que ser maior que o período final do último envio do XML!!!")};
    const qint64 q = Milionesimos(p.Quantidade);
    if (q <= 0) return Recusa{campos::Quantidade, QStringLiteral("A Quantidade não pode ser nula ou negativa!!!")};
    // Both sides go through Milionesimos. An excess over the lot of less than 1000 of its units
    // passes on to the dated-stock check.
    if (q - Milionesimos(l.estoqueLote) >= 1000)
        return Recusa{campos::Quantidade, QStringLiteral("Quantidade não disponível neste lote de medicamentos!!!")};
    if (q > Milionesimos(estoqueNaData()))
        return Recusa{campos::Quantidade, QStringLiteral("Estoque não disponível em %1!!!").arg(l.dataDigitada)};
    if (p.Tipo == QLatin1String("I")) {
        if (auto r = ValidarFornecedorInsumo(p.CNPJFornecedor, campos::CnpjFornecedor)) return r;
    }
    // Launching a second loss for the same type, product, registry and lot is refused, whatever
    // its date or quantity.
    for (const Perda& o : pendentes)
        if (o.Tipo == p.Tipo && o.CodigoProduto == p.CodigoProduto && o.RegistroMS == p.RegistroMS && o.Lote == p.Lote)
            return Recusa{campos::Pesquisa, QStringLiteral("Já foi feito um lançamento para este lote!!!")};
    return std::nullopt;
}

std::optional<Recusa> ValidarGravacaoPerdas(const std::vector<Perda>& pendentes) {
    if (pendentes.empty()) return Recusa{campos::Pesquisa, QStringLiteral("Nenhum item foi lançado!!!")};
    return std::nullopt;
}

}  // namespace movements
