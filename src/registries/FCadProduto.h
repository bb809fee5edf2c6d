/*
 * Declares TCadProduto, a TCadastroRegistro that supplies the registry base's hooks for listing,
 * showing, creating, validating, saving, deleting, refusing and closing, plus AbrirCadProduto to
 * open it. Widgets, grid models and button handlers are public, while state upkeep stays private.
 * The window keeps references to the data module and the session, so both must outlive it.
 */
#pragma once
// "Cadastro de Produtos": the medicines, their active principle, stock per batch and the movement
// of a batch (medicines and transformed medicines).

#include "registries/FCadastroComum.h"
#include "registries/UProdutos.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class GridModel;

namespace data {
class TDatacliente;
struct Sessao;
}  // namespace data

namespace registries {

class TCadProduto : public TCadastroRegistro {
    Q_OBJECT
public:
    TCadProduto(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);
    // The registration of the record being edited, as the guide lookup fills it (digits).
    void PreencherRegistroMS(const QString& registro);
    QLineEdit* edtCodigo = nullptr;
    QLineEdit* edtProduto = nullptr;
    QLineEdit* edtApresentacao = nullptr;
    QComboBox* cmbLaboratorio = nullptr;
    QLabel* lblRegistro = nullptr;
    QLabel* lblEstoque = nullptr;
    QPushButton* btnGuia = nullptr;
    QGroupBox* grpPrincipio = nullptr;
    QLineEdit* edtDcbPrincipio = nullptr;
    QLineEdit* edtPrincipio = nullptr;
    QComboBox* cmbListaPrincipio = nullptr;
    QPushButton* btnAdicionar = nullptr;
    QPushButton* btnRemover = nullptr;
    QCheckBox* chkMovimentados = nullptr;
    QComboBox* cmbClasse = nullptr;
    QCheckBox* chkSemPrincipio = nullptr;
    QTabWidget* paginas = nullptr;
    // The batch and movement models of the medicine tab (M) and of the transformed tab (T), each
    // bound to the grid of the same suffix.
    GridModel* lotesM = nullptr;
    GridModel* movimentoM = nullptr;
    GridModel* lotesT = nullptr;
    GridModel* movimentoT = nullptr;
    QTableView* grdLotesM = nullptr;
    QTableView* grdMovimentoM = nullptr;
    QTableView* grdLotesT = nullptr;
    QTableView* grdMovimentoT = nullptr;

    FiltrosProdutos filtros() const;
    Produto campos() const;
    void BtnGuiaClick();
    void BtnAdicionarClick();
    void BtnRemoverClick();
    void BtnRelatorioClick(bool transformados);

protected:
    QList<QVariantList> Listar(const QString& filtro) override;
    std::function<bool(QList<QVariantList>&, int)> ListarParcial(const QString& filtro) override;
    void MostrarRegistro(const QVariant& chave) override;
    void NovoRegistro() override;
    std::optional<Recusa> Validar() override;
    std::optional<QVariant> Salvar(bool inclusao) override;
    bool ExcluirRegistro(const QVariant& chave) override;
    std::optional<Recusa> PodeIncluir() const override;
    std::optional<Recusa> PodeExcluir(const QVariant& chave) const override;
    void AoFechar() override;

private:
    void atualizarEstado();
    void mostrarPrincipio();
    void mostrarMovimento(bool transformados);
    // Held by reference, not copied; the caller owns them.
    data::TDatacliente& dm_;
    const data::Sessao& sessao_;
    // The registration of the shown or edited record, held outside any editable widget.
    // lblRegistro shows it formatted, and campos() saves it raw.
    QString regms_;
    // Becomes true only at the end of the constructor. filtros, MostrarRegistro and
    // mostrarPrincipio test it before touching widgets built late.
    bool pronto_ = false;
};

void AbrirCadProduto(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);

}  // namespace registries
