/*
 * Declares the dialog that records one incoming invoice: header widgets (purchase or transfer,
 * dates, number, supplier), item widgets for the chosen product type, and a pending grid backed by
 * the pendentes_ vector. The public Btn*Click methods are the dialog's actions. ReceberImportacao
 * swaps in imported rows, while cabecalho and pendentes hand out the current header and items.
 */
#pragma once
// "Entrada de Produtos": one incoming invoice of controlled products, typed by hand or filled by the
// NF-e import, kept as a pending list (ENTRADAS.XML) until the whole invoice is saved.

#include "data/Sessao.h"
#include "movements/UEntradas.h"

#include <QDialog>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class GridModel;

namespace data {
class TDatacliente;
}

namespace movements {

class TEntradas : public QDialog {
    Q_OBJECT
public:
    // somenteConsulta defaults to false and is kept in somenteConsulta_ for the dialog's lifetime.
    TEntradas(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao, bool somenteConsulta = false);

    // Header
    QRadioButton* RbCompra = nullptr;
    QRadioButton* RbTransferencia = nullptr;
    QLineEdit* EdtDataNota = nullptr;
    QLineEdit* EdtDataRecebimento = nullptr;
    QLineEdit* EdtNumeroNota = nullptr;
    QLineEdit* EdtFornecedor = nullptr;
    QPushButton* BtnFornecedor = nullptr;
    // Item entry
    QRadioButton* RbMedicamento = nullptr;
    QRadioButton* RbInsumo = nullptr;
    QRadioButton* RbTransformacao = nullptr;
    QLineEdit* EdtPesquisa = nullptr;
    QTableView* GrdProdutos = nullptr;
    GridModel* Produtos = nullptr;
    QLineEdit* EdtLote = nullptr;
    QLineEdit* EdtQtdMedic = nullptr;
    QComboBox* CmbUnMedic = nullptr;
    QLineEdit* EdtQuantidade = nullptr;
    QComboBox* CmbUnidade = nullptr;
    QLineEdit* EdtVencimento = nullptr;
    QLineEdit* EdtRegistro = nullptr;
    QComboBox* CmbClasse = nullptr;
    QLabel* LblQuantidade = nullptr;
    QLabel* LblUnidade = nullptr;
    // Pending list and actions
    QTableView* GrdPendentes = nullptr;
    GridModel* Pendentes = nullptr;
    QPushButton* BtnLancar = nullptr;
    QPushButton* BtnExcluir = nullptr;
    QPushButton* BtnExcluirTodos = nullptr;
    QPushButton* BtnGravar = nullptr;
    QPushButton* BtnNovo = nullptr;
    QPushButton* BtnImportar = nullptr;
    QPushButton* BtnFechar = nullptr;

    QString tipo() const;  // "M", "I" or "T"
    // The returned reference points into the dialog, so it reflects later changes to the pending
    // list and dies with the dialog.
    const std::vector<ItemEntrada>& pendentes() const { return pendentes_; }
    CabecalhoEntrada cabecalho() const;

    void BtnLancarClick();
    void BtnExcluirClick();
    void BtnExcluirTodosClick();
    bool BtnGravarClick();
    void BtnNovoClick();
    void BtnImportarClick();
    void BtnFornecedorClick();
    void PesquisarProdutos();

    // Header and pending rows from the NF-e import; the pending list is replaced.
    void ReceberImportacao(const CabecalhoEntrada& cab, const std::vector<ItemEntrada>& itens);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void trocarTipo();
    void linhaSelecionada();
    void registroSaiu();
    void ajustarClasse(const QString& codigo);
    void mostrarPendentes();
    void salvarPendentes();
    void limparItem();
    void limparCabecalho();
    void definirFornecedor(const QString& cnpj);
    void focar(const QString& campo);
    double numero(QLineEdit* e) const;

    // Held by reference, so the caller's data module must outlive the dialog.
    data::TDatacliente& dm_;
    // Unlike dm_, the session is stored by value, so the dialog keeps its own copy.
    data::Sessao sessao_;
    bool somenteConsulta_;
    QString arquivo_;
    // The items of the invoice being entered; the Pendentes grid model sits beside it as a
    // separate object.
    std::vector<ItemEntrada> pendentes_;
    QString cnpj_;
};

// Free function taking the same arguments as the constructor, with somenteConsulta required here.
void AbrirEntradas(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao, bool somenteConsulta);

}  // namespace movements
