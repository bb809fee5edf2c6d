/*
 * Forwards a batch movement report request to the reports module.
 */
#include "registries/URelatorioLote.h"

#include "reports/Relatorios.h"

namespace registries {

void AbrirRelatorioMovimentoLote(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao,
                                 const LoteRelatorio& lote) {
    // An empty type is sent as 'M'; otherwise only its first character is passed.
    const QChar tipo = lote.tipo.isEmpty() ? QLatin1Char('M') : lote.tipo.at(0);
    reports::AbrirRelatorioMovimentoLote(pai, dm, sessao, tipo, lote.codigo, lote.lote);
}

}  // namespace registries
