/*
 * Lists the entry invoices that match the typed invoice number or product name, shows the items of
 * the selected invoice, and deletes one item after a stock check and a confirmation. The class
 * fills in the generic two-grid deletion window. Its overrides supply the invoice query, the
 * invoice row, the item query and the item row, while the search box's callback runs the inherited
 * Pesquisar. Each deletion records the session's user name.
 */
#include "movements/FExcluiEntradas.h"

#include "movements/Exclusoes.h"

#include "common/Dialogs.h"
#include "common/Janelas.h"
#include "common/Mascaras.h"
#include "data/Sessao.h"
#include "data/UDatacliente.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace movements {

TExcluiEntradas::TExcluiEntradas(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao)
    : JanelaExclusaoEntradas(pai, dm, sessao, QStringLiteral("TExcluiEntradas"),
                             QStringLiteral("Correção de Entradas")) {
    edtPesquisa = CaixaPesquisa(this, [this] { Pesquisar(); });
    auto* rotulo = new QLabel(QStringLiteral("&Digite o Número da Nota ou Nome do medicamento ou insumo "), this);
    rotulo->setBuddy(edtPesquisa);
    // Each field list has five entries, matched by position to the header list after it. The first
    // pair is for gradeNotas and the second pair for gradeItens.
    criarListas({QStringLiteral("DATARECEBIMENTO"), QStringLiteral("DATANOTA"), QStringLiteral("NUMERONOTA"),
                 QStringLiteral("CNPJFORNECEDOR"), QStringLiteral("ORIGEM")},
                {QStringLiteral("Recebido em"), QStringLiteral("Data da Nota"), QStringLiteral("N° da Nota"),
                 QStringLiteral("CNPJ do  Fornecedor"), QStringLiteral("Tipo de Aquisição")},
                {QStringLiteral("REGISTROMS"), QStringLiteral("PRODUTO"), QStringLiteral("LOTE"),
                 QStringLiteral("UNIDADE"), QStringLiteral("QUANTIDADE")},
                {QStringLiteral("Reg.MS/D.C.B."), QStringLiteral("Produto"), QStringLiteral("Lote"),
                 QStringLiteral("Unidade"), QStringLiteral("Quantidade")});
    criarBotaoExcluir(QStringLiteral("&Excluir Item"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(rotulo);
    lay->addWidget(edtPesquisa);
    lay->addWidget(gradeNotas, 1);
    lay->addWidget(gradeItens, 1);
    lay->addWidget(btnExcluir, 0, Qt::AlignRight);
    concluir(820, 560);
}

std::vector<NotaEntrada> TExcluiEntradas::pesquisarNotas() {
    // The raw search text goes to the query together with dm_.DataMinima() as its date argument.
    return PesquisarEntradas(dm_, edtPesquisa->text(), dm_.DataMinima());
}

QVariantList TExcluiEntradas::linhaNota(const NotaEntrada& n) const {
    // Origin code "C" reads as a purchase and "T" as a transfer. Any other code is shown as
    // stored.
    return {n.recebimento, n.dataNota, n.numero, FormataCnpj(n.cnpj),
            n.origem == QLatin1String("C")   ? QStringLiteral("Entrada por Compra")
            : n.origem == QLatin1String("T") ? QStringLiteral("Entrada por Transferência")
                                             : n.origem};
}

std::vector<ItemEntradaLancada> TExcluiEntradas::itensDaNota(int sequencial) {
    return ItensDaEntrada(dm_, sequencial);
}

QVariantList TExcluiEntradas::linhaItem(const ItemEntradaLancada& i) const {
    // Items of type "I" show registroOuDcb unformatted, and every other type gets the MS
    // registration mask. The decimal quantity reaches the grid as a double.
    return {i.tipo == QLatin1String("I") ? i.registroOuDcb : FormataRegistroMS(i.registroOuDcb), i.produto, i.lote,
            i.unidade, i.quantidade.toDouble()};
}

void TExcluiEntradas::BtnExcluirClick() {
    // When itemAtual() gives an empty result, because no item row is selected, the click does
    // nothing.
    const auto item = itemAtual();
    if (!item) return;
    try {
        // The negative-stock check runs before the confirmation, so a refused item never reaches
        // the question. A database error during the check is reported through erroBanco and also
        // stops the deletion.
        if (ExclusaoDeixaEstoqueNegativo(dm_, *item)) {
            Dialogs::instance().warning(this, titulo_,
                                        QStringLiteral("Esta entrada não pode ser excluidas pois existem saídas "
                                                       "cadastradas que irão deixar o estoque negativo!!!"));
            return;
        }
    } catch (const fb::Error& e) {
        erroBanco(e);
        return;
    }
    confirmarExclusao(
        QStringLiteral("Confirma a exclusão do item da nota???"),
        [&] { ExcluirItemEntrada(dm_, item->sequencial, sessao_.nomeUsuario); },
        QStringLiteral("Entrada excluída com sucesso!!!"));
}

void AbrirExclusaoEntradas(QWidget* principal, data::TDatacliente& dm, const data::Sessao& sessao) {
    // AbrirJanela receives a factory that builds the window under the parent widget it supplies.
    AbrirJanela(principal, [&](QWidget* pai) { return new TExcluiEntradas(pai, dm, sessao); });
}

}  // namespace movements
