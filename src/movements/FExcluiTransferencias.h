/*
 * Declares the transfer-invoice deletion window on the generic two-grid template, with transfer
 * invoices as the upper rows and their items as the lower ones. The private overrides supply the
 * template's invoice and item queries and the formatting of each row.
 */
#pragma once
// "Exclusão de Transferências": deletes one item of a transfer invoice of the open period.

#include "movements/FExcluiComum.h"
#include "movements/UExclusoes.h"

namespace movements {

using JanelaExclusaoTransferencias = TJanelaExclusaoItens<NotaTransferenciaLancada, ItemTransferenciaLancado>;

class TExcluiTransferencias : public JanelaExclusaoTransferencias {
    Q_OBJECT
public:
    TExcluiTransferencias(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);

    QLineEdit* edtNota = nullptr;
    QPushButton* btnPesquisar = nullptr;

    void BtnExcluirClick() override;

private:
    std::vector<NotaTransferenciaLancada> pesquisarNotas() override;
    QVariantList linhaNota(const NotaTransferenciaLancada& n) const override;
    std::vector<ItemTransferenciaLancado> itensDaNota(int sequencial) override;
    QVariantList linhaItem(const ItemTransferenciaLancado& i) const override;
};

}  // namespace movements
