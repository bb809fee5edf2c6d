#pragma once
// "Cadastro de Perdas": losses of stock batches, collected in a pending list and saved together.

#include "movements/FLancamentosLote.h"
#include "movements/UPerdas.h"

#include <vector>

namespace movements {

class TPerdas : public TLancamentosLote {
    Q_OBJECT
public:
    TPerdas(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao, bool somenteConsulta);

    QRadioButton* RbTransformacao = nullptr;
    QLineEdit* EdtData = nullptr;
    QComboBox* CbMotivo = nullptr;
    QTableView* GradePerdas = nullptr;

    const std::vector<Perda>& pendentes() const { return perdas_; }

    void BtnLancarClick() override;
    void BtnGravarClick() override;

private:
    size_t quantidadeItens() const override { return perdas_.size(); }
    void removerItem(size_t i) override { perdas_.erase(perdas_.begin() + static_cast<std::ptrdiff_t>(i)); }
    void mostrarItens() override;
    void limpar() override { perdas_.clear(); }
    void reiniciarItem() override;
    void focarCampo(const QString& campo) override;

    std::vector<Perda> perdas_;
};

// Opens the loss screen modally; `somenteConsulta` disables launching, deleting and saving.
void AbrirPerdas(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao, bool somenteConsulta);

}  // namespace movements
