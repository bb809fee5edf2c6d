#pragma once
// "Exclusão de Perdas": deletes one loss of the open period.

#include "movements/UExclusoes.h"

#include <QDialog>

class QPushButton;
class QRadioButton;

namespace data {
class TDatacliente;
struct Sessao;
}  // namespace data

namespace movements {

class ListaExclusao;

class TExcluiPerdas : public QDialog {
    Q_OBJECT
public:
    TExcluiPerdas(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);

    QRadioButton* rbMedicamentos = nullptr;
    QRadioButton* rbInsumos = nullptr;
    ListaExclusao* grade = nullptr;
    QPushButton* btnExcluir = nullptr;

    void Pesquisar();
    void BtnExcluirClick();

private:
    data::TDatacliente& dm_;
    const data::Sessao& sessao_;
    std::vector<PerdaLancada> perdas_;
};

}  // namespace movements
