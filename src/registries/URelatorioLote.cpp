#include "registries/URelatorioLote.h"

#include "common/Janelas.h"

namespace registries {

void AbrirRelatorioMovimentoLote(QWidget* pai, data::TDatacliente&, const data::Sessao&, const LoteRelatorio&) {
    // The batch movement report arrives with the reports.
    FuncaoIndisponivel(pai, QStringLiteral("RELATÓRIO DE MOVIMENTAÇÃO DE LOTES"));
}

}  // namespace registries
