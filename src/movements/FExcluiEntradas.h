#pragma once
// "Correção de Entradas": deletes one item of an entry invoice of the open period.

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

class TExcluiEntradas : public QDialog {
    Q_OBJECT
public:
    TExcluiEntradas(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);

    QLineEdit* edtPesquisa = nullptr;
    ListaExclusao* gradeNotas = nullptr;
    ListaExclusao* gradeItens = nullptr;
    QPushButton* btnExcluir = nullptr;

    void Pesquisar();
    void BtnExcluirClick();

private:
    void mostrarItens();
    data::TDatacliente& dm_;
    const data::Sessao& sessao_;
    std::vector<NotaEntrada> notas_;
    std::vector<ItemEntradaLancada> itens_;
};

}  // namespace movements
