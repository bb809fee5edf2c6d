#pragma once
// "Exclusão de Receituários": deletes a whole prescription output of the open period.

#include "movements/FExcluiComum.h"
#include "movements/UExclusoes.h"

namespace movements {

class TExcluiSaidas : public TJanelaExclusao {
    Q_OBJECT
public:
    TExcluiSaidas(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);

    QLineEdit* edtPesquisa = nullptr;
    ListaExclusao* gradeReceitas = nullptr;
    ListaExclusao* gradeItens = nullptr;

    void Pesquisar() override;
    void BtnExcluirClick() override;

private:
    void mostrarItens();
    std::vector<ReceitaLancada> receitas_;
};

}  // namespace movements
