#pragma once
// What the loss and transfer screens share: the product kind, the stock search, the item fields
// (quantity, unit and the supplier of a raw-material batch), the list of launched items with its
// "Excluir" and "Gravar" buttons, and the refusal of a field.

#include "common/Recusa.h"
#include "movements/UEstoqueLotes.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QVariantList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

class GridModel;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QVBoxLayout;

namespace data {
class TDatacliente;
struct Sessao;
}  // namespace data

namespace movements {

class TGradeEstoque;

class TLancamentosLote : public QDialog {
    Q_OBJECT
public:
    QRadioButton* RbMedicamento = nullptr;
    QRadioButton* RbInsumo = nullptr;
    TGradeEstoque* Pesquisa = nullptr;
    QLineEdit* EdtQuantidade = nullptr;
    QComboBox* CbUnidade = nullptr;
    QLabel* LblFornecedor = nullptr;
    QLineEdit* EdtCnpjFornecedor = nullptr;
    QPushButton* BtnFornecedor = nullptr;
    QPushButton* BtnLancar = nullptr;
    QPushButton* BtnExcluir = nullptr;
    QPushButton* BtnGravar = nullptr;

    virtual void BtnLancarClick() = 0;
    virtual void BtnGravarClick() = 0;
    void BtnExcluirClick();
    void BtnFornecedorClick();

protected:
    TLancamentosLote(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao, const QString& nome,
                     const QString& titulo);

    // The pieces, each created where the window's tab chain wants it.
    // The kinds "Medicamento", "Insumo" and, for losses, "Transformação".
    QGroupBox* criarTipos(QRadioButton** transformacao = nullptr);
    void criarPesquisa(const QString& dica, OrigemEstoque origem);
    // Quantity, unit, the supplier of a raw-material batch and "Lançar", from `coluna` on.
    void criarCamposItem(QGridLayout* grade, int coluna);
    // The list of launched items; a hidden last column keeps each row's index in the item vector.
    QTableView* criarLista(const QString& nome, const QStringList& colunas, const QStringList& titulos);
    QHBoxLayout* criarBotoes(const QString& legendaGravar);
    // Signals, F12 and the look-only mode, once every piece exists.
    void ligar(bool somenteConsulta);
    static void ordemTab(std::initializer_list<QWidget*> ordem);

    QString tipo() const;
    void TipoClick();
    void LinhaMudou();
    void QuantidadeSaida();
    void recusar(const QString& campo, const QString& mensagem);
    // Shows the item rows (the index column added here) and selects the last one.
    void mostrarLinhas(QList<QVariantList> linhas);
    // The server's date, the workstation's when the server cannot tell.
    QDate hojeOuRelogio() const;

    // The item fields and the selected stock row, as both item types name them.
    struct CamposItem {
        bool selecionado = false;
        fb::Decimal estoqueLote;  // the selected stock row's quantity
        QString Tipo, CodigoProduto, NomeProduto, RegistroMS, Lote, UnidadeInsumo, CNPJFornecedor;
        double Quantidade = 0;
    };
    CamposItem lerCamposItem();
    template <typename Item>
    static void copiarCampos(const CamposItem& c, Item& i) {
        i.Tipo = c.Tipo;
        i.Quantidade = c.Quantidade;
        i.UnidadeInsumo = c.UnidadeInsumo;
        i.CNPJFornecedor = c.CNPJFornecedor;
        i.CodigoProduto = c.CodigoProduto;
        i.NomeProduto = c.NomeProduto;
        i.RegistroMS = c.RegistroMS;
        i.Lote = c.Lote;
    }
    // Runs `validar` (a database failure is shown); a refusal is shown on its field. True when the
    // checks passed.
    bool aceito(const std::function<std::optional<Recusa>()>& validar);
    // After an item was appended: the list shown, the entry reset, the focus back in the search.
    void lancado();
    // Saves through `gravar` (false, or a database failure, shows the error); then the list is
    // emptied, the entry reset, the search run again and `sucesso` shown.
    void gravarItens(const std::function<bool(QString* erro)>& gravar, const QString& sucesso);

    // The launched items of the window.
    virtual size_t quantidadeItens() const = 0;
    virtual void removerItem(size_t indice) = 0;
    virtual void mostrarItens() = 0;
    // Empties the list after a save (and what else the window clears then).
    virtual void limpar() = 0;
    // The item fields back to their defaults.
    virtual void reiniciarItem() = 0;
    // Where the focus goes after a refusal of `campo`.
    virtual void focarCampo(const QString& campo) = 0;

    data::TDatacliente& dm_;
    const data::Sessao& sessao_;
    const QString titulo_;
    QVBoxLayout* corpo_ = nullptr;

private:
    QRadioButton* rbTransformacao_ = nullptr;
    std::unique_ptr<PesquisaEstoque> pesquisaEstoque_;
    QTableView* lista_ = nullptr;
    GridModel* modelo_ = nullptr;
    int colunaIndice_ = 0;
};

}  // namespace movements
