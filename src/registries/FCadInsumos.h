/*
 * Declares the raw-material registry window, a TCadastroRegistro subclass. It overrides the base's
 * list, show, new, save and delete hooks and adds batch and movement grids. Its widgets and models
 * are public and stay null until the constructor creates them. dm_ and sessao_ are references, so
 * the data module and session must outlive the window.
 */
#pragma once
// "Cadastro de Insumos": the raw materials, their batches and the movement of a batch.

#include "registries/FCadastroComum.h"
#include "registries/UInsumos.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class GridModel;

namespace data {
class TDatacliente;
struct Sessao;
}  // namespace data

namespace registries {

class TCadInsumos : public TCadastroRegistro {
    Q_OBJECT
public:
    TCadInsumos(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);
    QLineEdit* edtDcb = nullptr;
    QLineEdit* edtInsumo = nullptr;
    QComboBox* cmbLista = nullptr;
    QLineEdit* edtFatorCorrecao = nullptr;
    QComboBox* cmbAdendo = nullptr;
    QComboBox* cmbClasseTerapeutica = nullptr;
    QCheckBox* chkMovimentados = nullptr;
    QTableView* grdLotes = nullptr;
    QTableView* grdMovimento = nullptr;
    GridModel* lotes = nullptr;
    GridModel* movimento = nullptr;
    QPushButton* btnRelatorio = nullptr;
    QPushButton* btnBaixar = nullptr;
    // Reads the form into an Insumo: the DCB is reduced to digits, and the factor is converted to
    // dot notation, or null when empty.
    Insumo campos() const;

    void BtnBaixarClick();
    void BtnRelatorioClick();

protected:
    QList<QVariantList> Listar(const QString& filtro) override;
    void MostrarRegistro(const QVariant& chave) override;
    void NovoRegistro() override;
    std::optional<QVariant> Salvar(bool inclusao) override;
    bool ExcluirRegistro(const QVariant& chave) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void mostrarMovimento();
    data::TDatacliente& dm_;
    const data::Sessao& sessao_;
};

void AbrirCadInsumos(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);

}  // namespace registries
