/*
 * Declares the deletion-history dialog. Its date fields, radio buttons and result list are public
 * members, BtnExecutarClick runs the search, and the dialog keeps a reference to the data module
 * it queries.
 */
#pragma once
// "Histórico de Exclusões": the deleted movement items of a period.

#include "movements/UExclusoes.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace data {
class TDatacliente;
struct Sessao;
}  // namespace data

namespace movements {

class ListaExclusao;

class THistoricoExclusao : public QDialog {
    Q_OBJECT
public:
    THistoricoExclusao(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);

    QLineEdit* edtDe = nullptr;
    QLineEdit* edtAte = nullptr;
    QRadioButton* rbMedicamentos = nullptr;
    QRadioButton* rbInsumos = nullptr;
    QRadioButton* rbAmbos = nullptr;
    QPushButton* btnExecutar = nullptr;
    ListaExclusao* grade = nullptr;

    void BtnExecutarClick();

private:
    data::TDatacliente& dm_;
};

}  // namespace movements
