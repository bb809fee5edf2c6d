#pragma once
// "Pesquisa de Produtos": a modal list of the registered medicines with laboratory and stock. The
// NF-e import uses it to map an invoice line to a product.

#include "registries/FJanelaPesquisa.h"
#include "registries/UProdutos.h"

#include <optional>

namespace data {
class TDatacliente;
struct Sessao;
}  // namespace data

namespace registries {

class TFrmPesquisaProdutos : public TJanelaPesquisa {
    Q_OBJECT
public:
    TFrmPesquisaProdutos(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);
    QPushButton* BtnSelecionar = nullptr;
    void BtnSelecionarClick();
    // CODIGO and PRODUTO of the current row.
    QString codigo() const { return valorAtual(QStringLiteral("CODIGO")).toString(); }
    QString produto() const { return valorAtual(QStringLiteral("PRODUTO")).toString(); }

protected:
    std::vector<fb::Row> carregar(const QString& texto) override;
    void gradeEnter() override { BtnSelecionarClick(); }

private:
    data::TDatacliente& dm_;
    PesquisaListaProdutos pesquisa_;
};

struct ProdutoEscolhido {
    QString codigo;
    QString produto;
};
// Shows the search modally; nothing when closed without a choice.
std::optional<ProdutoEscolhido> EscolherProduto(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);

}  // namespace registries
