#pragma once
// "Cadastro de Insumos" as the principle picker of the medicines registry: the raw materials with
// their list editable in place; "Selecionar" attaches the chosen one to the product.

#include "registries/FJanelaPesquisa.h"

namespace data {
class TDatacliente;
struct Sessao;
}  // namespace data

namespace registries {

class TPesqInsumos : public TJanelaPesquisa {
    Q_OBJECT
public:
    TPesqInsumos(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao, QString codigoProduto);
    QPushButton* BtnSelecionar = nullptr;
    void BtnSelecionarClick();
    // Writes the list of the raw material shown at `linha` (the in-place edit).
    bool gravarLista(int linha, const QString& lista);

protected:
    std::vector<fb::Row> carregar(const QString& texto) override;
    void gradeEnter() override { BtnSelecionarClick(); }

private:
    data::TDatacliente& dm_;
    QString produto_;
};

// Shows the picker for a product; true when a principle was attached.
bool EscolherPrincipio(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao, const QString& codigoProduto);

}  // namespace registries
