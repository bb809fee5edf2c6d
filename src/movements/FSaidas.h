/*
 * Declares the prescription dialog for controlled-drug sales: a header page with prescription,
 * prescriber, buyer and patient fields, and an items page where stock batches are searched,
 * quantities entered and items listed. The two pages sit in one stacked widget, `paginas_`, and
 * `paginaItens()` reports which page is current. Stock search results feed `modeloEstoque_` and
 * are held as `linhas_`. Entered items accumulate in `itens_`, which `modeloItens_` displays. The
 * dialog works against one data module, `dm_`, and keeps its own copy of the session.
 */
#pragma once
// "SNGPC - Cadastro de Receituários": the prescription header page and the items page.

#include "common/Recusa.h"
#include "data/Sessao.h"
#include "movements/USaidas.h"

#include <QDialog>
#include <vector>

class GridModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class QToolButton;

namespace data {
class TDatacliente;
}

namespace movements {

class TSaidas : public QDialog {
    Q_OBJECT
public:
    // `somenteConsulta` is kept in `somenteConsulta_` for the dialog's lifetime.
    TSaidas(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao, bool somenteConsulta);

    // Header page.
    QComboBox* cmbTipo = nullptr;
    QLineEdit* edtNumero = nullptr;
    QLineEdit* edtDataPrescricao = nullptr;
    QLineEdit* edtDataVenda = nullptr;
    QComboBox* cmbConselho = nullptr;
    QComboBox* cmbUfConselho = nullptr;
    QLineEdit* edtRegistro = nullptr;
    QToolButton* btnPrescritor = nullptr;
    QLineEdit* edtNomePrescritor = nullptr;
    QComboBox* cmbTipoUso = nullptr;
    QToolButton* btnComprador = nullptr;
    QLineEdit* edtNomeComprador = nullptr;
    QComboBox* cmbTipoDocumento = nullptr;
    QLineEdit* edtNumeroDocumento = nullptr;
    QComboBox* cmbOrgaoExpedidor = nullptr;
    QComboBox* cmbUfDocumento = nullptr;
    QToolButton* btnPaciente = nullptr;
    QLineEdit* edtNomePaciente = nullptr;
    QLineEdit* edtIdade = nullptr;
    QComboBox* cmbUnidadeIdade = nullptr;
    QComboBox* cmbSexo = nullptr;
    QPushButton* btnAvancar = nullptr;

    // Items page.
    QComboBox* cmbTipoProduto = nullptr;
    QLineEdit* edtPesquisa = nullptr;
    QTableView* grdEstoque = nullptr;
    QLabel* lblQuantidade = nullptr;
    QLineEdit* edtQuantidade = nullptr;
    QLineEdit* edtQuantPrescrita = nullptr;
    QComboBox* cmbUnidadeCaixa = nullptr;
    QComboBox* cmbUnFarmac = nullptr;
    QLineEdit* edtPorUnidade = nullptr;
    QComboBox* cmbUnInsumo = nullptr;
    QCheckBox* chkMiligrama = nullptr;
    QCheckBox* chkUsoContinuo = nullptr;
    QLineEdit* edtCnpjFornecedor = nullptr;
    QToolButton* btnFornecedor = nullptr;
    QLabel* lblTotalInsumos = nullptr;
    QPushButton* btnLancar = nullptr;
    QTableView* grdItens = nullptr;
    QPushButton* btnExcluir = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnVoltar = nullptr;

    bool paginaItens() const;
    // Returns a reference into `itens_`, so any add or delete of an item invalidates iterators
    // held by callers.
    const std::vector<ItemSaida>& itens() const { return itens_; }
    // Stays null until the items page has built its stock grid.
    GridModel* modeloEstoque() const { return modeloEstoque_; }
    // The header as typed.
    Receita receita() const;

    void BtnAvancarClick();
    void BtnVoltarClick();
    void BtnLancarClick();
    void BtnExcluirClick();
    void BtnGravarClick();
    void BtnPrescritorClick();
    void BtnCompradorClick();
    void BtnPacienteClick();
    void BtnFornecedorClick();
    void Pesquisar();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void montarCabecalho(QWidget* pagina);
    void montarItens(QWidget* pagina);
    void aplicarRegrasTipo();
    void tipoUsoAlterado();
    void conselhoAlterado();
    void registroSaiu();
    void focarAposPrescritor();
    void tipoProdutoAlterado();
    void linhaAlterada();
    void atualizarTotal();
    void quantidadeSaiu();
    void reiniciarEntradaItem();
    void atualizarItens();
    void reiniciar();
    void recusar(const Recusa& r);
    // Returns an empty optional when no stock row can be read from the current grid position.
    std::optional<LinhaEstoqueSaida> linhaAtual() const;
    QString tipoProduto() const;

    // The dialog holds only a reference, so the data module must outlive it.
    data::TDatacliente& dm_;
    // Held by value: a copy of the session passed to the constructor.
    data::Sessao sessao_;
    bool somenteConsulta_;
    QString estadoFarmacia_;
    QDate hoje_;
    QStackedWidget* paginas_ = nullptr;
    // The stock search is bound to sales stock from construction on.
    PesquisaEstoque pesquisaEstoque_{OrigemEstoque::Saidas};
    GridModel* modeloEstoque_ = nullptr;
    GridModel* modeloItens_ = nullptr;
    std::vector<LinhaEstoqueSaida> linhas_;
    std::vector<ItemSaida> itens_;
    QString fornecedorLote_;  // supplier read for the selected batch
    bool aplicando_ = false;  // dependent-field changes in progress
};

// Opens the prescription screen modally over the main window.
void AbrirSaidas(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao, bool somenteConsulta);

}  // namespace movements
