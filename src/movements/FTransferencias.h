#pragma once
// "Cadastro de Transferências - SNGPC ANVISA": a transfer invoice of stock batches sent to
// another establishment, saved as a whole.

#include "movements/UTransferencias.h"

#include <QDialog>
#include <vector>

class GridModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace data {
class TDatacliente;
struct Sessao;
}  // namespace data

namespace movements {

class TGradeEstoque;

class TTransfAnvisa : public QDialog {
    Q_OBJECT
public:
    TTransfAnvisa(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao, bool somenteConsulta);

    QLineEdit* EdtCnpjDestino = nullptr;
    QLineEdit* EdtNumeroNota = nullptr;
    QLineEdit* EdtDataNota = nullptr;
    QLineEdit* EdtDataTransferencia = nullptr;
    QRadioButton* RbMedicamento = nullptr;
    QRadioButton* RbInsumo = nullptr;
    TGradeEstoque* Pesquisa = nullptr;
    QLineEdit* EdtQuantidade = nullptr;
    QComboBox* CbUnidade = nullptr;
    QLabel* LblFornecedor = nullptr;
    QLineEdit* EdtCnpjFornecedor = nullptr;
    QPushButton* BtnFornecedor = nullptr;
    QPushButton* BtnLancar = nullptr;
    QTableView* GradeItens = nullptr;
    QPushButton* BtnExcluir = nullptr;
    QPushButton* BtnGravar = nullptr;

    const std::vector<ItemTransferencia>& itens() const { return itens_; }

    void BtnLancarClick();
    void BtnExcluirClick();
    void BtnGravarClick();
    void BtnFornecedorClick();

private:
    QString tipo() const;
    void TipoClick();
    void LinhaMudou();
    void QuantidadeSaida();
    void reiniciarItem();
    void mostrarItens();
    void recusar(const QString& campo, const QString& mensagem);

    data::TDatacliente& dm_;
    const data::Sessao& sessao_;
    GridModel* modeloItens_ = nullptr;
    std::vector<ItemTransferencia> itens_;
};

// Opens the transfer screen modally; `somenteConsulta` disables launching, deleting and saving.
void AbrirTransferencias(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao, bool somenteConsulta);

}  // namespace movements
