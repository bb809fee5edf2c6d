/*
 * Holds the fixed list of loss reasons and saves the pending losses through the PROC_CADASTRAPERDA
 * procedure. TextoMotivoPerda turns a code into the caption without its numeric prefix.
 * GravarPerdas reuses one Procedimento for the whole list and sets its parameters again for each
 * loss.
 */
#include "movements/UPerdas.h"

#include "data/UDatacliente.h"

namespace movements {

// The list is built once, on the first call.
const QStringList& MotivosPerda() {
    static const QStringList m = {
        QStringLiteral("1 - Furto / Roubo"),
        QStringLiteral("2 - Avaria"),
        QStringLiteral("3 - Vencimento"),
        QStringLiteral("4 - Apreensão / Recolhimento pela VISA"),
        QStringLiteral("5 - Perda no processo"),
        QStringLiteral("6 - Coleta para controle de qualidade"),
        QStringLiteral("7 - Perda de exclusão da portaria 344"),
        QStringLiteral("8 - Por Desvio de Qualidade"),
        QStringLiteral("9 - Recolhimento do Fabricante"),
    };
    return m;
}

QString TextoMotivoPerda(const QString& codigo) {
    bool ok = false;
    const int n = codigo.toInt(&ok);
    // A non-number, 0 or a code past the list gives an empty string. Code "3" takes index 2, "3 -
    // Vencimento", and mid(4) leaves "Vencimento"; the four-character prefix fits every code here,
    // since all nine are single digits.
    if (!ok || n < 1 || n > MotivosPerda().size()) return QString();
    return MotivosPerda().at(n - 1).mid(4);
}

bool GravarPerdas(data::TDatacliente& dm, const std::vector<Perda>& perdas, QString* erro) {
    // An empty list succeeds without touching the database.
    if (perdas.empty()) return true;
    data::Procedimento proc(dm, QStringLiteral("PROC_CADASTRAPERDA"));
    for (const Perda& p : perdas) {
        // Each loss is started and finished in list order with the same procedure object. The
        // first failed finish returns false and the remaining losses are not sent.
        dm.IniciarTransacao(proc);
        proc.setParametro(QStringLiteral("DATAPERDA"), p.DataPerda);
        proc.setParametro(QStringLiteral("TIPO"), p.Tipo);
        proc.setParametro(QStringLiteral("CODIGOPRODUTO"), p.CodigoProduto);
        proc.setParametro(QStringLiteral("MOTIVO"), p.MotivoPerda);
        proc.setParametro(QStringLiteral("REGISTROMS"), p.RegistroMS);
        proc.setParametro(QStringLiteral("LOTE"), p.Lote);
        // The quantity is passed as a decimal with six places.
        proc.setParametro(QStringLiteral("QUANTIDADE"), QVariant::fromValue(fb::Decimal::fromDouble(p.Quantidade, 6)));
        proc.setParametro(QStringLiteral("UNIDADEMEDIDA"), p.UnidadeInsumo);
        // Only raw materials carry a supplier.
        if (p.Tipo == QLatin1String("I")) proc.setParametro(QStringLiteral("CNPJFORNECEDOR"), p.CNPJFornecedor);
        if (!dm.FinalizarTransacao(proc, false, true, erro)) return false;
    }
    return dm.FinalizarTransacao(proc, true, false, erro);
}

}  // namespace movements
