#pragma once
// "Cadastro de Medicamentos": the registered products together with the reference guide rows
// not registered yet. The medicines registry uses it to start a product; the inventory screen to
// fill an inventory line.

#include "registries/FJanelaPesquisa.h"
#include "registries/UProdutos.h"

#include <optional>

namespace data {
class TDatacliente;
struct Sessao;
}  // namespace data

namespace registries {

enum class ModoGuia { Produto, Inventario };

struct ItemGuia {
    QString codigo;  // bar code
    QString produto;
    QString apresentacao;
    QString registroMS;
    QVariant laboratorio;  // code, or null
    QString nomeLaboratorio;
};

class TFrmPesqGuia : public TJanelaPesquisa {
    Q_OBJECT
public:
    TFrmPesqGuia(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao, ModoGuia modo);
    QPushButton* BtnCadastrar = nullptr;
    void BtnCadastrarClick();
    ModoGuia modo() const { return modo_; }
    ItemGuia itemAtual() const;

protected:
    std::vector<fb::Row> carregar(const QString& texto) override;
    void gradeEnter() override { BtnCadastrarClick(); }

private:
    data::TDatacliente& dm_;
    ModoGuia modo_;
    PesquisaGuia pesquisa_;
};

// Shows the lookup modally; the chosen row, or nothing.
std::optional<ItemGuia> EscolherNaGuia(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao, ModoGuia modo);

}  // namespace registries
