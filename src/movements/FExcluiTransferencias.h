#pragma once
// "Exclusão de Transferências": deletes one item of a transfer invoice of the open period.

#include "movements/UExclusoes.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace data {
class TDatacliente;
struct Sessao;
}  // namespace data

namespace movements {

class ListaExclusao;

class TExcluiTransferencias : public QDialog {
    Q_OBJECT
public:
    TExcluiTransferencias(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);

    QLineEdit* edtNota = nullptr;
    QPushButton* btnPesquisar = nullptr;
    ListaExclusao* gradeNotas = nullptr;
    ListaExclusao* gradeItens = nullptr;
    QPushButton* btnExcluir = nullptr;

    void Pesquisar();
    void BtnExcluirClick();

private:
    void mostrarItens();
    data::TDatacliente& dm_;
    const data::Sessao& sessao_;
    std::vector<NotaTransferenciaLancada> notas_;
    std::vector<ItemTransferenciaLancado> itens_;
};

}  // namespace movements
