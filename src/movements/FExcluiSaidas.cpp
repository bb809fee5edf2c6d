/*
 * Searches prescription outputs by number, buyer, prescriber or product, shows the items of the
 * selected prescription, and deletes the whole prescription after a confirmation. Pesquisar fills
 * receitas_ and the upper grid in the same order. Each row change in that grid calls mostrarItens,
 * which loads the items of receitas_ at the current index into the lower grid. BtnExcluirClick
 * takes its sequencial from that same index.
 */
#include "movements/FExcluiSaidas.h"

#include "movements/Exclusoes.h"

#include "common/Janelas.h"
#include "data/Sessao.h"
#include "data/UDatacliente.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace movements {

TExcluiSaidas::TExcluiSaidas(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao)
    : TJanelaExclusao(pai, dm, sessao, QStringLiteral("TExcluiSaidas"), QStringLiteral("Exclusão de Receituários")) {
    edtPesquisa = CaixaPesquisa(this, [this] { Pesquisar(); });
    auto* rotulo =
        new QLabel(QStringLiteral("&Digite o n° da receita, comprador, Prescritor ou produto da receita"), this);
    rotulo->setBuddy(edtPesquisa);
    gradeReceitas = new ListaExclusao(
        this, QStringLiteral("gradeReceitas"),
        {QStringLiteral("DATAVENDA"), QStringLiteral("NUMERONOTIFICACAO"), QStringLiteral("NOMEPRESCRITOR"),
         QStringLiteral("NOMECOMPRADOR"), QStringLiteral("NOMEPACIENTE")},
        {QStringLiteral("Data Venda"), QStringLiteral("N° Notificação"), QStringLiteral("Prescritor"),
         QStringLiteral("Comprador"), QStringLiteral("Paciente")});
    gradeItens = new ListaExclusao(
        this, QStringLiteral("gradeItens"),
        {QStringLiteral("CODIGOPRODUTO"), QStringLiteral("PRODUTO"), QStringLiteral("LOTE"),
         QStringLiteral("QUANTIDADE"), QStringLiteral("UNIDADEFARMACOTECNICA"), QStringLiteral("QUANTUNIDADEINSUMO"),
         QStringLiteral("UNIDADEMEDIDA")},
        {QStringLiteral("Código"), QStringLiteral("Produto"), QStringLiteral("Lote"), QStringLiteral("Qtd.Farmac."),
         QStringLiteral("Un.Farmac."), QStringLiteral("Qtd.Insumo"), QStringLiteral("Unidade")});
    // Pharmacotechnical quantities show three decimals, and raw-material quantities show six.
    gradeItens->setDecimais(QStringLiteral("QUANTIDADE"), 3);
    gradeItens->setDecimais(QStringLiteral("QUANTUNIDADEINSUMO"), 6);
    // Keeps the item grid in step with the selected prescription.
    connect(gradeReceitas, &ListaExclusao::linhaMudou, this, [this] { mostrarItens(); });
    criarBotaoExcluir(QStringLiteral("&Excluir a Receita"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(rotulo);
    lay->addWidget(edtPesquisa);
    lay->addWidget(gradeReceitas, 1);
    lay->addWidget(gradeItens, 1);
    lay->addWidget(btnExcluir, 0, Qt::AlignRight);
    concluir(860, 560);
}

void TExcluiSaidas::Pesquisar() {
    receitas_.clear();
    // The list is emptied first, then replaced by what carregar returns for the typed text and
    // dm_.DataMinima().
    receitas_ = carregar([this] { return PesquisarReceitas(dm_, edtPesquisa->text(), dm_.DataMinima()); });
    QList<QVariantList> linhas;
    for (const ReceitaLancada& r : receitas_)
        linhas.append({r.venda, r.notificacao, r.prescritor, r.comprador, r.paciente});
    gradeReceitas->mostrar(linhas);
}

void TExcluiSaidas::mostrarItens() {
    std::vector<ItemReceita> itens;
    const int i = gradeReceitas->indiceAtual();
    // Without a valid selection, such as after a search that returns nothing, itens stays empty
    // and the item grid is cleared.
    if (i >= 0 && i < static_cast<int>(receitas_.size()))
        itens = carregar([&] { return ItensDaReceita(dm_, receitas_[static_cast<size_t>(i)].sequencial); });
    QList<QVariantList> linhas;
    for (const ItemReceita& it : itens)
        linhas.append({it.codigo, it.produto, it.lote, it.quantidade.toDouble(), it.unidadeFarmacotecnica,
                       it.quantidadeInsumo.toDouble(), it.unidade});
    gradeItens->mostrar(linhas);
}

void TExcluiSaidas::BtnExcluirClick() {
    const int i = gradeReceitas->indiceAtual();
    // haItem gets the same index and size check that mostrarItens does by hand, before receitas_
    // is indexed.
    if (!haItem(i, receitas_.size())) return;
    const int sequencial = receitas_[static_cast<size_t>(i)].sequencial;
    // The whole prescription is deleted, identified by its sequencial, and the session's user name
    // is recorded.
    confirmarExclusao(
        QStringLiteral("Confirma a exclusão da receita???"),
        [&] { ExcluirReceita(dm_, sequencial, sessao_.nomeUsuario); },
        QStringLiteral("Receituário excluído com sucesso!!!"));
}

void AbrirExclusaoReceituarios(QWidget* principal, data::TDatacliente& dm, const data::Sessao& sessao) {
    AbrirJanela(principal, [&](QWidget* pai) { return new TExcluiSaidas(pai, dm, sessao); });
}

}  // namespace movements
