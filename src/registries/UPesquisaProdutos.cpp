#include "registries/UPesquisaProdutos.h"

#include "common/Dialogs.h"
#include "data/Sessao.h"
#include "data/UDatacliente.h"
#include "registries/UProdutos.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <memory>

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

GridModel::Source TFrmPesquisaProdutos::carregarParcial(const QString& texto) {
    // CODIGO, PRODUTO, LABORATORIO, ESTOQUE of the rows kept in memory, a page at a time.
    auto linhas = std::make_shared<const std::vector<fb::Row>>(pesquisa_.pesquisar(dm_, texto));
    auto proxima = std::make_shared<size_t>(0);
    return [linhas, proxima](QList<QVariantList>& saida, int n) {
        const size_t fim = std::min(linhas->size(), *proxima + static_cast<size_t>(std::max(n, 0)));
        for (; *proxima < fim; ++*proxima) saida << linhas->at(*proxima).values().mid(0, 4);
        return *proxima < linhas->size();
    };
}

void TFrmPesquisaProdutos::BtnSelecionarClick() {
    if (linhaAtual() < 0) {
        Dialogs::instance().warning(this, windowTitle(), QStringLiteral("Não foi selecionado nenhum produto!!!"));
        return;
    }
    accept();
}

std::optional<ProdutoEscolhido> EscolherProduto(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao) {
    TFrmPesquisaProdutos janela(pai, dm, sessao);
    if (janela.exec() != QDialog::Accepted) return std::nullopt;
    return ProdutoEscolhido{janela.codigo(), janela.produto()};
}

}  // namespace registries
