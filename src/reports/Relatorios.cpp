/*
 * Builds each finished report by reading its data with the URelatorios readers and passing it to
 * the matching Montar layout function. The BSPO, BMPO and RMNR paths first call LerListas, which
 * writes the report's list selection row with its defaults when it is missing. BSPO and BMPO date
 * their cover from the server, RMNR and the book take no timestamp, and the other reports are
 * stamped with the local current time.
 */
#include "reports/Relatorios.h"

#include "data/UDatacliente.h"

namespace reports {

// Integer division groups the months in threes: for example August gives (8 - 1) / 3 + 1 = 3.
int TrimestreDe(const QDate& d) {
    return (d.month() - 1) / 3 + 1;
}

Relatorio PrepararBSPO(data::TDatacliente& dm, int ano, int trimestre) {
    LerListas(dm, QStringLiteral("BSPO"));
    // A trimestre outside 1..4, such as 0, makes PeriodoTrimestre span the whole year, while
    // MontarBSPO still receives the number as given.
    return MontarBSPO(LerBSPO(dm, PeriodoTrimestre(ano, trimestre)), LerEmpresa(dm), ano, trimestre, dm.DataServidor());
}

Relatorio PrepararBMPO(data::TDatacliente& dm, int ano, int trimestre) {
    LerListas(dm, QStringLiteral("BMPO"));
    return MontarBMPO(LerBMPO(dm, PeriodoTrimestre(ano, trimestre)), LerEmpresa(dm), ano, trimestre, dm.DataServidor());
}

Relatorio PrepararRMNR(data::TDatacliente& dm, const QString& relatorio, int ano, int mes) {
    LerListas(dm, relatorio);
    // The same month period filters the query and is passed to the layout.
    const Periodo p = PeriodoMes(ano, mes);
    return MontarRMNR(LerRMNR(dm, relatorio, p), relatorio, LerEmpresa(dm), p);
}

Relatorio PrepararLivro(data::TDatacliente& dm, const OpcoesLivro& o) {
    return MontarLivro(LerLivro(dm, o), o, LerEmpresa(dm));
}

Relatorio PrepararMovimentacao(data::TDatacliente& dm, const OpcoesMovimentacao& o) {
    return MontarMovimentacao(LerMovimentacao(dm, o), o, QDateTime::currentDateTime());
}

Relatorio PrepararEstoque(data::TDatacliente& dm, const OpcoesEstoque& o) {
    return MontarEstoque(LerEstoque(dm, o), o, QDateTime::currentDateTime());
}

Relatorio PrepararVencimentos(data::TDatacliente& dm, const OpcoesVencimento& o) {
    return MontarVencimentos(LerVencimentos(dm, o), o, QDateTime::currentDateTime());
}

Relatorio PrepararCompradores(data::TDatacliente& dm, bool porNome) {
    return MontarCompradores(LerCompradores(dm, porNome), QDateTime::currentDateTime());
}

Relatorio PrepararMovimentoLote(data::TDatacliente& dm, QChar tipo, const QString& produto, const QString& lote,
                                const QString& registro) {
    return MontarMovimentoLote(LerMovimentoLote(dm, tipo, produto, lote, registro), QDateTime::currentDateTime());
}

}  // namespace reports
