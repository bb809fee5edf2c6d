#pragma once
// "Exclusão de Transferências": deletes one item of a transfer invoice of the open period.

#include "movements/FExcluiComum.h"
#include "movements/UExclusoes.h"

namespace movements {

class TExcluiTransferencias : public TJanelaExclusao {
    Q_OBJECT
public:
    TExcluiTransferencias(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);

    QLineEdit* edtNota = nullptr;
    QPushButton* btnPesquisar = nullptr;
    ListaExclusao* gradeNotas = nullptr;
    ListaExclusao* gradeItens = nullptr;

    void Pesquisar() override;
    void BtnExcluirClick() override;

private:
    void mostrarItens();
    std::vector<NotaTransferenciaLancada> notas_;
    std::vector<ItemTransferenciaLancado> itens_;
};

}  // namespace movements
