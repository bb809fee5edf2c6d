#pragma once
// "Cadastro de Perdas": losses of stock batches, collected in a pending list and saved together.

#include "movements/UPerdas.h"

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

class TPerdas : public QDialog {
    Q_OBJECT
public:
    TPerdas(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao, bool somenteConsulta);

    QRadioButton* RbMedicamento = nullptr;
    QRadioButton* RbInsumo = nullptr;
    QRadioButton* RbTransformacao = nullptr;
    TGradeEstoque* Pesquisa = nullptr;
    QLineEdit* EdtData = nullptr;
    QComboBox* CbMotivo = nullptr;
    QLineEdit* EdtQuantidade = nullptr;
    QComboBox* CbUnidade = nullptr;
    QLabel* LblFornecedor = nullptr;
    QLineEdit* EdtCnpjFornecedor = nullptr;
    QPushButton* BtnFornecedor = nullptr;
    QPushButton* BtnLancar = nullptr;
    QTableView* GradePerdas = nullptr;
    QPushButton* BtnExcluir = nullptr;
    QPushButton* BtnGravar = nullptr;

    const std::vector<Perda>& pendentes() const { return perdas_; }

    void BtnLancarClick();
    void BtnExcluirClick();
    void BtnGravarClick();
    void BtnFornecedorClick();

private:
    QString tipo() const;
    void TipoClick();
    void LinhaMudou();
    void QuantidadeSaida();
    void reiniciarEntrada();
    void mostrarPendentes();
    void recusar(const QString& campo, const QString& mensagem);

    data::TDatacliente& dm_;
    const data::Sessao& sessao_;
    GridModel* modeloPerdas_ = nullptr;
    std::vector<Perda> perdas_;
};

// Opens the loss screen modally; `somenteConsulta` disables launching, deleting and saving.
void AbrirPerdas(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao, bool somenteConsulta);

}  // namespace movements
