#pragma once
// "Exclusão de Perdas": deletes one loss of the open period.

#include "movements/FExcluiComum.h"
#include "movements/UExclusoes.h"

class QRadioButton;

namespace movements {

class TExcluiPerdas : public TJanelaExclusao {
    Q_OBJECT
public:
    TExcluiPerdas(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);

    QRadioButton* rbMedicamentos = nullptr;
    QRadioButton* rbInsumos = nullptr;
    ListaExclusao* grade = nullptr;

    void Pesquisar() override;
    void BtnExcluirClick() override;

private:
    std::vector<PerdaLancada> perdas_;
};

}  // namespace movements
