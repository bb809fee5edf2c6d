#pragma once
// "Cadastro de Transferências - SNGPC ANVISA": a transfer invoice of stock batches sent to
// another establishment, saved as a whole.

#include "movements/FLancamentosLote.h"
#include "movements/UTransferencias.h"

#include <vector>

namespace movements {

class TTransfAnvisa : public TLancamentosLote {
    Q_OBJECT
public:
    TTransfAnvisa(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao, bool somenteConsulta);

    QLineEdit* EdtCnpjDestino = nullptr;
    QLineEdit* EdtNumeroNota = nullptr;
    QLineEdit* EdtDataNota = nullptr;
    QLineEdit* EdtDataTransferencia = nullptr;
    QTableView* GradeItens = nullptr;

    const std::vector<ItemTransferencia>& itens() const { return itens_; }

    void BtnLancarClick() override;
    void BtnGravarClick() override;

private:
    size_t quantidadeItens() const override { return itens_.size(); }
    void removerItem(size_t i) override { itens_.erase(itens_.begin() + static_cast<std::ptrdiff_t>(i)); }
    void mostrarItens() override;
    void limpar() override;
    void reiniciarItem() override;
    void focarCampo(const QString& campo) override;

    std::vector<ItemTransferencia> itens_;
};

// Opens the transfer screen modally; `somenteConsulta` disables launching, deleting and saving.
void AbrirTransferencias(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao, bool somenteConsulta);

}  // namespace movements
