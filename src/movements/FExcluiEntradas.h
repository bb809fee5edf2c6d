#pragma once
// "Correção de Entradas": deletes one item of an entry invoice of the open period.

#include "movements/FExcluiComum.h"
#include "movements/UExclusoes.h"

namespace movements {

class TExcluiEntradas : public TJanelaExclusao {
    Q_OBJECT
public:
    TExcluiEntradas(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);

    QLineEdit* edtPesquisa = nullptr;
    ListaExclusao* gradeNotas = nullptr;
    ListaExclusao* gradeItens = nullptr;

    void Pesquisar() override;
    void BtnExcluirClick() override;

private:
    void mostrarItens();
    std::vector<NotaEntrada> notas_;
    std::vector<ItemEntradaLancada> itens_;
};

}  // namespace movements
