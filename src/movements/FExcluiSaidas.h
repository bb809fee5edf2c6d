#pragma once
// "Exclusão de Receituários": deletes a whole prescription output of the open period.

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

class TExcluiSaidas : public QDialog {
    Q_OBJECT
public:
    TExcluiSaidas(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);

    QLineEdit* edtPesquisa = nullptr;
    ListaExclusao* gradeReceitas = nullptr;
    ListaExclusao* gradeItens = nullptr;
    QPushButton* btnExcluir = nullptr;

    void Pesquisar();
    void BtnExcluirClick();

private:
    void mostrarItens();
    data::TDatacliente& dm_;
    const data::Sessao& sessao_;
    std::vector<ReceitaLancada> receitas_;
};

}  // namespace movements
