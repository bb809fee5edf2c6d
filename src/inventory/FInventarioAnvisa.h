#pragma once
// "Exportação de Inventário para ANVISA (SNGPC)": the opening inventory typed line by line,
// corrected, printed and confirmed.

#include "data/Sessao.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;
class GridModel;

namespace data {
class TDatacliente;
}

namespace inventory {

class TInventarioAnvisa : public QDialog {
    Q_OBJECT
public:
    TInventarioAnvisa(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);

    // Runs after a confirmation, before the success message (the main window's fields).
    std::function<void()> aoConfirmar;
    bool inventarioConfirmado() const { return confirmado_; }

    QLabel* LblSituacao = nullptr;
    QTabWidget* PageControl = nullptr;
    QWidget* TabCodigoBarras = nullptr;  // own database
    QWidget* TabProdutos = nullptr;      // database shared with the ERP
    QWidget* TabInsumos = nullptr;

    // Medicines by barcode.
    QLineEdit* EdtCodigoBarras = nullptr;
    QLineEdit* EdtRegistroMS = nullptr;
    QPushButton* BtnGuia = nullptr;
    QLineEdit* EdtNome = nullptr;
    QLineEdit* EdtApresentacao = nullptr;
    QComboBox* CbLaboratorio = nullptr;
    QLineEdit* EdtLote = nullptr;
    QLineEdit* EdtQuantidade = nullptr;
    QLineEdit* EdtVencimento = nullptr;
    QComboBox* CbClasse = nullptr;
    QComboBox* CbUnidade = nullptr;
    QPushButton* BtnLancar = nullptr;

    // Medicines from the product registry.
    QLineEdit* EdtPesquisaProduto = nullptr;
    QTableView* GradeProdutos = nullptr;
    GridModel* ModeloProdutos = nullptr;
    QLineEdit* EdtLoteProduto = nullptr;
    QLineEdit* EdtQuantidadeProduto = nullptr;
    QLineEdit* EdtVencimentoProduto = nullptr;
    QLineEdit* EdtRegistroProduto = nullptr;
    QComboBox* CbClasseProduto = nullptr;
    QComboBox* CbUnidadeProduto = nullptr;
    QPushButton* BtnLancarProduto = nullptr;

    // Raw materials.
    QLineEdit* EdtPesquisaInsumo = nullptr;
    QTableView* GradeInsumos = nullptr;
    GridModel* ModeloInsumos = nullptr;
    QLineEdit* EdtLoteInsumo = nullptr;
    QLineEdit* EdtQuantidadeInsumo = nullptr;
    QLineEdit* EdtVencimentoInsumo = nullptr;
    QComboBox* CbUnidadeInsumo = nullptr;
    QLineEdit* EdtCnpjFornecedor = nullptr;
    QPushButton* BtnFornecedor = nullptr;
    QComboBox* CbClasseInsumo = nullptr;
    QPushButton* BtnLancarInsumo = nullptr;

    // The inventory list of the page's type.
    QLineEdit* EdtPesquisa = nullptr;
    QTableView* Grade = nullptr;
    GridModel* Modelo = nullptr;
    QMenu* MenuItens = nullptr;
    QPushButton* BtnExcluir = nullptr;

    QLineEdit* EdtDataReferencia = nullptr;
    QPushButton* BtnConfirmar = nullptr;
    QPushButton* BtnImprimir = nullptr;

    void EdtCodigoBarrasEnter();
    void BtnGuiaClick();
    void BtnLancarClick();
    void BtnLancarProdutoClick();
    void BtnLancarInsumoClick();
    void BtnFornecedorClick();
    void BtnExcluirClick();
    void BtnConfirmarClick();
    void BtnImprimirClick();
    // Row actions of the list's menu (and double-click).
    void AlterarLoteQuantidade();
    void AlterarClasse();
    void CopiarRegistroMS(bool comMascara);
    void CopiarCodigoBarras();

    // Reloads the list of the page's type.
    void AtualizarLista();
    // "M" on the medicine pages, "I" on the raw-material page.
    QString tipoPagina() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* criarPaginaCodigoBarras();
    QWidget* criarPaginaProdutos();
    QWidget* criarPaginaInsumos();
    void AvaliarEstado();
    void AplicarClasseConhecida(QLineEdit* registro, QComboBox* classe);
    bool recusar(const QString& campo, const QString& mensagem);
    // The checks every row action makes first; false (after the message) when it cannot go on.
    bool acaoPermitida(const char* semLinha);
    int linhaAtual() const;
    void PesquisarProdutos();
    void PesquisarInsumos();
    void ProdutoSelecionado();
    QString texto(const char* coluna) const;

    data::TDatacliente& dm_;
    data::Sessao sessao_;
    bool confirmado_ = false;
};

// Opens the window modally over the backdrop; true when the inventory was confirmed there.
bool AbrirInventarioAnvisa(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao,
                           const std::function<void()>& aoConfirmar = {});

}  // namespace inventory
