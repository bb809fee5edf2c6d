/*
 * Validates the transfer screen in two stages. ValidarLancamentoTransferencia checks one item
 * before it joins the pending list: selection, quantity against the lot and the dated stock, the
 * supplier for "I" items, and duplicates. ValidarGravacaoTransferencia checks the whole note
 * before saving: at least one item, the destination and supplier CNPJs, the dates and the note
 * number. Each returns the first refusal with the widget to focus, or nothing when all checks
 * pass.
 */
#include "movements/URegrasTransferencias.h"

#include "common/Cnpj.h"
#include "common/Texto.h"

namespace movements {

std::optional<Recusa> ValidarLancamentoTransferencia(const LancamentoTransferencia& l,
                                                     const std::vector<ItemTransferencia>& pendentes,
                                                     const std::function<fb::Decimal()>& estoqueNaData) {
    const ItemTransferencia& i = l.item;
    if (!l.selecionado) return Recusa{campos::Pesquisa, QStringLiteral("Não há nenhum item selecionado!!!")};
    const qint64 q = Milionesimos(i.Quantidade);
    // The quantity must exceed 1000 of Milionesimos' units to pass this check.
    if (q <= 1000) return Recusa{campos::Quantidade, QStringLiteral("A Quantidade não pode ser nula ou negativa!!!")};
    // Any excess over the lot, even one unit after Milionesimos, is refused. The message names
    // insumos or medicamentos by the item's type.
    if (q - Milionesimos(l.estoqueLote) >= 1)
        return Recusa{campos::Quantidade,
                      i.Tipo == QLatin1String("I")
                          ? QStringLiteral("Quantidade não disponível neste lote de insumos!!!")
                          : QStringLiteral("Quantidade não disponível neste lote de medicamentos!!!")};
    // The stock at the transfer date needs a date.
    if (!l.dataTransferencia.isValid()) return Recusa{campos::DataTransferencia, QStringLiteral("Data Inválida!!!")};
    if (q > Milionesimos(estoqueNaData()))
        return Recusa{campos::Quantidade,
                      QStringLiteral("Estoque não disponível em %1!!!").arg(l.dataTransferenciaDigitada)};
    if (i.Tipo == QLatin1String("I")) {
        if (auto r = ValidarFornecedorInsumo(i.CNPJFornecedor, campos::BotaoFornecedor)) return r;
    }
    // An item is a duplicate when type, product, registry and lot all match one already pending.
    for (const ItemTransferencia& o : pendentes)
        if (o.Tipo == i.Tipo && o.CodigoProduto == i.CodigoProduto && o.RegistroMS == i.RegistroMS && o.Lote == i.Lote)
            return Recusa{campos::Pesquisa, QStringLiteral("Já foi feito um lançamento para este lote!!!")};
    return std::nullopt;
}

std::optional<Recusa> ValidarGravacaoTransferencia(const GravacaoTransferencia& g,
                                                   const std::vector<ItemTransferencia>& itens) {
    const NotaTransferencia& n = g.nota;
    // The checks run in order, and the first failure decides the message and the focused widget.
    if (itens.empty()) return Recusa{campos::Pesquisa, QStringLiteral("Não há nenhum item lançado na nota!!!")};
    const QString destino = ExtraiNumero(n.CNPJDestino);
    if (destino.isEmpty())
        return Recusa{campos::CnpjDestino, QStringLiteral("O C.N.P.J. do Destinatário não pode estar em branco!!!")};
    // Only insumo mode requires the entry supplier's CNPJ and runs ValidaCnpj on the destination.
    // An empty text from ValidaCnpj means the number is accepted.
    if (g.modoInsumo) {
        if (ExtraiNumero(g.cnpjFornecedorEntrada).isEmpty())
            return Recusa{campos::BotaoFornecedor,
                          QStringLiteral("O C.N.P.J. do Fornecedor não pode estar em branco!!!")};
        const QString erro = ValidaCnpj(destino);
        if (!erro.isEmpty()) return Recusa{campos::CnpjDestino, erro};
    }
    if (!n.DataNota.isValid()) return Recusa{campos::DataNota, QStringLiteral("Data Inválida!!!")};
    if (!n.DataTransferencia.isValid()) return Recusa{campos::DataTransferencia, QStringLiteral("Data Inválida!!!")};
    if (n.DataNota > g.hoje)
        return Recusa{campos::DataNota, QStringLiteral("A data da nota não pode ser maior que a data atual!!!")};
    if (n.DataTransferencia > g.hoje)
        return Recusa{campos::DataTransferencia,
                      QStringLiteral("A data da transferência não pode ser maior que a data atual!!!")};
    // An invalid dataMinima disables this lower bound.
    if (g.dataMinima.isValid() && n.DataTransferencia < g.dataMinima)
        return Recusa{
            campos::DataTransferencia,
            QStringLiteral("A data da transferência tem que ser maior que o período final do último envio do XML!!!")};
    const QString numero = n.NumeroNota.trimmed();
    if (numero.isEmpty())
        return Recusa{campos::NumeroNota, QStringLiteral("A nota fiscal não pode estar em branco!!!")};
    bool ok = false;
    // Only whether the trimmed text parses as an int matters. "12a" or a number beyond int range
    // is refused, and the parsed value is not kept.
    numero.toInt(&ok);
    if (!ok) return Recusa{campos::NumeroNota, QStringLiteral("Numero da Nota Fiscal Inválido!!!")};
    return std::nullopt;
}

}  // namespace movements
