/*
 * Stores a transfer invoice through PROC_TRANSFERENCIAANVISA. A header call with CODIGONOTA 0
 * yields CODIGOTRANSFERENCIA as the key. Then one call per item carries that key, and a closing
 * call with (true, false) follows. Any failing step returns nothing at once, with its message left
 * in erro.
 */
#include "movements/UTransferencias.h"

#include "common/Texto.h"
#include "data/UDatacliente.h"

namespace movements {

std::optional<int> GravarTransferencia(data::TDatacliente& dm, const NotaTransferencia& nota,
                                       const std::vector<ItemTransferencia>& itens, QString* erro) {
    data::Procedimento proc(dm, QStringLiteral("PROC_TRANSFERENCIAANVISA"));
    dm.IniciarTransacao(proc);
    proc.setParametro(QStringLiteral("CODIGONOTA"), 0);
    proc.setParametro(QStringLiteral("DATANOTA"), nota.DataNota);
    proc.setParametro(QStringLiteral("DATATRANSFERENCIA"), nota.DataTransferencia);
    proc.setParametro(QStringLiteral("NUMERONOTA"), nota.NumeroNota.trimmed());
    proc.setParametro(QStringLiteral("CNPJDESTINO"), ExtraiNumero(nota.CNPJDestino));
    if (!dm.FinalizarTransacao(proc, false, true, erro)) return std::nullopt;
    const int chave = proc.saida(QStringLiteral("CODIGOTRANSFERENCIA")).toInt();
    for (const ItemTransferencia& i : itens) {
        dm.IniciarTransacao(proc);
        proc.setParametro(QStringLiteral("CODIGONOTA"), chave);
        proc.setParametro(QStringLiteral("TIPO"), i.Tipo);
        proc.setParametro(QStringLiteral("CODIGOPRODUTO"), i.CodigoProduto);
        proc.setParametro(QStringLiteral("REGISTROMS"), i.RegistroMS);
        proc.setParametro(QStringLiteral("LOTE"), i.Lote);
        // The quantity goes as a fb::Decimal with six decimals.
        proc.setParametro(QStringLiteral("QUANTIDADE"), QVariant::fromValue(fb::Decimal::fromDouble(i.Quantidade, 6)));
        proc.setParametro(QStringLiteral("UNIDADEMEDIDA"), i.UnidadeInsumo);
        proc.setParametro(QStringLiteral("CNPJFORNECEDOR"), ExtraiNumero(i.CNPJFornecedor));
        // A failing item returns before the closing call.
        if (!dm.FinalizarTransacao(proc, false, true, erro)) return std::nullopt;
    }
    if (!dm.FinalizarTransacao(proc, true, false, erro)) return std::nullopt;
    return chave;
}

}  // namespace movements
