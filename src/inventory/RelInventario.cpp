/*
 * Builds the printed inventory as a landscape listing stamped with the given print time. It has
 * eleven titled columns and one row for each line LinhasImpressao reads from the database.
 * MontarListagem then turns the listing into a report.
 */
#include "inventory/RelInventario.h"

#include "inventory/UInventario.h"
#include "reports/engine/Listagem.h"

namespace inventory {

reports::Relatorio RelatorioInventario(data::TDatacliente& dm, const QDateTime& impressao) {
    auto l = std::make_shared<reports::Listagem>();
    l->titulo = QString::fromUtf8(TituloRelatorioInventario);
    l->orientacao = QPageLayout::Landscape;
    l->impressao = impressao;
    l->colunas = {{QStringLiteral("Tipo"), 1.3},
                  {QStringLiteral("Código"), 1.4},
                  {QStringLiteral("Lote"), 0.9},
                  {QStringLiteral("Nome"), 1.9},
                  {QStringLiteral("Apresentação"), 1.5},
                  {QStringLiteral("Quantidade"), 1.2, Qt::AlignRight},
                  {QStringLiteral("Registro MS"), 2.0},
                  {QStringLiteral("Fornecedor"), 2.2},
                  {QStringLiteral("Vencimento"), 1.0},
                  {QStringLiteral("Unid."), 0.5},
                  {QStringLiteral("Classe"), 0.9}};
    // Each row gives its fields in the same order as the columns above, so adding, removing or
    // reordering a column means changing both lists together.
    for (const LinhaImpressao& r : LinhasImpressao(dm))
        l->linhas.push_back({r.tipo, r.codigo, r.lote, r.nome, r.apresentacao, r.quantidade, r.registro, r.fornecedor,
                             r.vencimento, r.unidade, r.classe});
    l->semLinhas = QStringLiteral("Nenhum item lançado no inventário.");
    return reports::MontarListagem(l);
}

}  // namespace inventory
