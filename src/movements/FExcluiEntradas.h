#pragma once
// "Correção de Entradas": deletes one item of an entry invoice of the open period.

#include "movements/FExcluiComum.h"
#include "movements/UExclusoes.h"

namespace movements {

using JanelaExclusaoEntradas = TJanelaExclusaoItens<NotaEntrada, ItemEntradaLancada>;

class TExcluiEntradas : public JanelaExclusaoEntradas {
    Q_OBJECT
public:
    TExcluiEntradas(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);

    QLineEdit* edtPesquisa = nullptr;

    void BtnExcluirClick() override;

private:
    std::vector<NotaEntrada> pesquisarNotas() override;
    QVariantList linhaNota(const NotaEntrada& n) const override;
    std::vector<ItemEntradaLancada> itensDaNota(int sequencial) override;
    QVariantList linhaItem(const ItemEntradaLancada& i) const override;
};

}  // namespace movements
