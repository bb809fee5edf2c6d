#pragma once
// "Correção de Registro MS": the registration of one medicine stock batch that no file sent can
// have reported yet.

#include "movements/UCorrecoes.h"

#include <QDialog>
#include <vector>

class QLineEdit;
class QPushButton;
class QTableView;
class GridModel;

namespace data {
class TDatacliente;
struct Sessao;
}  // namespace data

namespace movements {

class TFrmCorrecaoRegistroMS : public QDialog {
    Q_OBJECT
public:
    TFrmCorrecaoRegistroMS(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);

    QLineEdit* edtPesquisa = nullptr;
    QPushButton* btnPesquisar = nullptr;
    QTableView* grade = nullptr;
    GridModel* modelo = nullptr;
    QLineEdit* edtNovoRegistro = nullptr;
    QPushButton* btnAlterar = nullptr;

    void Pesquisar(bool avisar);
    void BtnAlterarClick();

private:
    // The batch of the selected list row (the list may be sorted by a column).
    const LoteRegistro* selecionado() const;
    data::TDatacliente& dm_;
    std::vector<LoteRegistro> lotes_;
};

}  // namespace movements
