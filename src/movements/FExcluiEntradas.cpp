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
    : TJanelaExclusao(pai, dm, sessao, QStringLiteral("TExcluiEntradas"), QStringLiteral("Correção de Entradas")) {
    edtPesquisa = CaixaPesquisa(this, [this] { Pesquisar(); });
    auto* rotulo = new QLabel(QStringLiteral("&Digite o Número da Nota ou Nome do medicamento ou insumo "), this);
    rotulo->setBuddy(edtPesquisa);
    gradeNotas =
        new ListaExclusao(this, QStringLiteral("gradeNotas"),
                          {QStringLiteral("DATARECEBIMENTO"), QStringLiteral("DATANOTA"), QStringLiteral("NUMERONOTA"),
                           QStringLiteral("CNPJFORNECEDOR"), QStringLiteral("ORIGEM")},
                          {QStringLiteral("Recebido em"), QStringLiteral("Data da Nota"), QStringLiteral("N° da Nota"),
                           QStringLiteral("CNPJ do  Fornecedor"), QStringLiteral("Tipo de Aquisição")});
    gradeItens = new ListaExclusao(this, QStringLiteral("gradeItens"),
                                   {QStringLiteral("REGISTROMS"), QStringLiteral("PRODUTO"), QStringLiteral("LOTE"),
                                    QStringLiteral("UNIDADE"), QStringLiteral("QUANTIDADE")},
                                   {QStringLiteral("Reg.MS/D.C.B."), QStringLiteral("Produto"), QStringLiteral("Lote"),
                                    QStringLiteral("Unidade"), QStringLiteral("Quantidade")});
    gradeItens->setDecimais(QStringLiteral("QUANTIDADE"), 6);
    connect(gradeNotas, &ListaExclusao::linhaMudou, this, [this] { mostrarItens(); });
    criarBotaoExcluir(QStringLiteral("&Excluir Item"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(rotulo);
    lay->addWidget(edtPesquisa);
    lay->addWidget(gradeNotas, 1);
    lay->addWidget(gradeItens, 1);
    lay->addWidget(btnExcluir, 0, Qt::AlignRight);
    concluir(820, 560);
}

void TExcluiEntradas::Pesquisar() {
    const int manter = SequencialAtual(gradeNotas, notas_);
    notas_.clear();
    notas_ = carregar([this] { return PesquisarEntradas(dm_, edtPesquisa->text(), dm_.DataMinima()); });
    QList<QVariantList> linhas;
    for (const NotaEntrada& n : notas_)
        linhas.append({n.recebimento, n.dataNota, n.numero, FormataCnpj(n.cnpj),
                       n.origem == QLatin1String("C")   ? QStringLiteral("Entrada por Compra")
                       : n.origem == QLatin1String("T") ? QStringLiteral("Entrada por Transferência")
                                                        : n.origem});
    gradeNotas->mostrar(linhas, IndiceDoSequencial(notas_, manter));
}

void TExcluiEntradas::mostrarItens() {
    itens_.clear();
    const int i = gradeNotas->indiceAtual();
    if (i >= 0 && i < static_cast<int>(notas_.size()))
        itens_ = carregar([&] { return ItensDaEntrada(dm_, notas_[static_cast<size_t>(i)].sequencial); });
    QList<QVariantList> linhas;
    for (const ItemEntradaLancada& it : itens_)
        linhas.append({it.tipo == QLatin1String("I") ? it.registroOuDcb : FormataRegistroMS(it.registroOuDcb),
                       it.produto, it.lote, it.unidade, it.quantidade.toDouble()});
    gradeItens->mostrar(linhas);
}

void TExcluiEntradas::BtnExcluirClick() {
    const int i = gradeItens->indiceAtual();
    if (!haItem(notas_.empty() ? -1 : i, itens_.size())) return;
    const ItemEntradaLancada item = itens_[static_cast<size_t>(i)];
    try {
        if (ExclusaoDeixaEstoqueNegativo(dm_, item)) {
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
        [&] { ExcluirItemEntrada(dm_, item.sequencial, sessao_.nomeUsuario); },
        QStringLiteral("Entrada excluída com sucesso!!!"));
}

void AbrirExclusaoEntradas(QWidget* principal, data::TDatacliente& dm, const data::Sessao& sessao) {
    AbrirJanela(principal, [&](QWidget* pai) { return new TExcluiEntradas(pai, dm, sessao); });
}

}  // namespace movements
