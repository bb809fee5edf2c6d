/*
 * Builds the product search dialog on top of the shared search window. The constructor sets the
 * grid's four columns, adds a select button and runs a first search. Each search text reaches
 * carregar, which answers from a PesquisaListaProdutos kept in memory for the life of the dialog.
 * EscolherProduto runs the dialog modally and reads the chosen row's code and name.
 */
#include "registries/UPesquisaProdutos.h"

#include "common/Dialogs.h"
#include "data/Sessao.h"
#include "data/UDatacliente.h"
#include "registries/UProdutos.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace registries {

TFrmPesquisaProdutos::TFrmPesquisaProdutos(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao)
    : TJanelaPesquisa(pai, QStringLiteral("Pesquisa de Produtos"),
                      QStringLiteral("Digite o código ou nome do medicamento ou Reg.MS sem ponto e traço"),
                      sessao.pesquisaAposEnter),
      dm_(dm) {
    EdtPesquisa->setMaxLength(50);
    colunas({"CODIGO", "PRODUTO", "LABORATORIO", "ESTOQUE"},
            {QStringLiteral("Código"), QStringLiteral("Produto"), QStringLiteral("Laboratório"),
             QStringLiteral("Estoque")});
    Modelo->setDecimals(QStringLiteral("ESTOQUE"), 6);
    BtnSelecionar = new QPushButton(QStringLiteral("&Selecionar"), this);
    BtnSelecionar->setObjectName(QStringLiteral("BtnSelecionar"));
    Botoes->addWidget(BtnSelecionar);
    connect(BtnSelecionar, &QPushButton::clicked, this, &TFrmPesquisaProdutos::BtnSelecionarClick);
    Pesquisar();
}

std::vector<fb::Row> TFrmPesquisaProdutos::carregar(const QString& texto) {
    return pesquisa_.pesquisar(dm_, texto);
}

void TFrmPesquisaProdutos::BtnSelecionarClick() {
    // A negative current row means no grid row is chosen, so the dialog stays open with a warning
    // instead of accepting.
    if (linhaAtual() < 0) {
        Dialogs::instance().warning(this, windowTitle(), QStringLiteral("Não foi selecionado nenhum produto!!!"));
        return;
    }
    accept();
}

std::optional<ProdutoEscolhido> EscolherProduto(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao) {
    TFrmPesquisaProdutos janela(pai, dm, sessao);
    if (janela.exec() != QDialog::Accepted) return std::nullopt;
    // Code and name are read from the current row while janela still exists, before it is
    // destroyed on return.
    return ProdutoEscolhido{janela.codigo(), janela.produto()};
}

}  // namespace registries
