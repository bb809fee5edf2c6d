/*
 * Ingredient picker for one product. It replaces the base model with ModeloInsumos, so the LISTA
 * column can be edited through a combo of Listas(). Each accepted edit is written at once through
 * gravarLista and AlterarListaInsumo. Selecting checks the choice with ValidarEscolhaPrincipio,
 * which can send the user back to edit the LISTA cell. After that, AdicionarPrincipio links the
 * ingredient to produto_ and the dialog accepts. EscolherPrincipio tells whether that happened.
 */
#include "registries/FPesqInsumos.h"

#include "common/Dialogs.h"
#include "data/Sessao.h"
#include "registries/UInsumos.h"
#include "registries/UProdutos.h"
#include "registries/URegrasInsumos.h"
#include "registries/URegrasProdutos.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

namespace registries {

namespace {

// The grid's model with an editable "Lista" column; an edit is handed to `gravar`.
class ModeloInsumos : public GridModel {
public:
    using GridModel::GridModel;
    // Receives the row and the new list text, and returns false to refuse the edit. If it is
    // unset, setData refuses every edit.
    std::function<bool(int, const QString&)> gravar;
    Qt::ItemFlags flags(const QModelIndex& i) const override {
        // Every cell is forced selectable and enabled, whatever the base flags are.
        Qt::ItemFlags f = GridModel::flags(i) | Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        if (i.isValid() && columnName(i.column()).compare(QLatin1String("LISTA"), Qt::CaseInsensitive) == 0)
            f |= Qt::ItemIsEditable;
        return f;
    }
    bool setData(const QModelIndex& i, const QVariant& v, int role) override {
        if (role != Qt::EditRole || !gravar) return false;
        // An unchanged value counts as success without writing to the store.
        if (v.toString() == value(i.row(), i.column()).toString()) return true;
        if (!gravar(i.row(), v.toString())) return false;
        // the row changes in place: rows are rebuilt with the new value, keeping their order
        QList<QVariantList> linhas;
        for (int r = 0; r < rowCount(); ++r) {
            QVariantList l;
            // Copies every row, with only the edited cell replaced, so row order and the other
            // values stay the same.
            for (int c = 0; c < columnCount(); ++c) l << (r == i.row() && c == i.column() ? v : value(r, c));
            linhas << l;
        }
        // Deferred to the event loop, so the model is reset only after the delegate's setModelData
        // call has returned.
        QMetaObject::invokeMethod(
            this, [this, linhas] { setRows(linhas); }, Qt::QueuedConnection);
        return true;
    }
};

class DelegadoLista : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* c = new QComboBox(pai);
        c->addItems(Listas());
        return c;
    }
    void setEditorData(QWidget* e, const QModelIndex& i) const override {
        auto* c = static_cast<QComboBox*>(e);
        // A value not found in Listas() gives index -1, leaving the combo empty. An empty combo
        // then writes nothing back.
        c->setCurrentIndex(c->findText(i.data(Qt::EditRole).toString()));
    }
    void setModelData(QWidget* e, QAbstractItemModel* m, const QModelIndex& i) const override {
        const QString t = static_cast<QComboBox*>(e)->currentText();
        // An empty choice leaves the cell and the store untouched.
        if (!t.isEmpty()) m->setData(i, t, Qt::EditRole);
    }
};

}  // namespace

TPesqInsumos::TPesqInsumos(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao, QString codigoProduto)
    : TJanelaPesquisa(pai, QStringLiteral("Cadastro de Insumos"), QStringLiteral("Digite a DCB ou nome do insumo"),
                      sessao.pesquisaAposEnter),
      dm_(dm),
      produto_(std::move(codigoProduto)) {
    auto* modelo = new ModeloInsumos(this);
    modelo->gravar = [this](int linha, const QString& lista) { return gravarLista(linha, lista); };
    // Takes the place of the model created by the base constructor. The grid is attached to the
    // new one, and colunas, called after, applies to it.
    Modelo = modelo;
    attachGrid(Grade, Modelo);
    colunas({"DCB", "INSUMO", "LISTA"},
            {QStringLiteral("DCB"), QStringLiteral("Princípio Ativo"), QStringLiteral("Lista")});
    // Column 2 is LISTA, the only editable column.
    Grade->setItemDelegateForColumn(2, new DelegadoLista(Grade));
    // Turns editing back on; the base constructor set NoEditTriggers.
    Grade->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::SelectedClicked);
    // Single cells are selected, so the LISTA cell can become current and be edited.
    Grade->setSelectionBehavior(QAbstractItemView::SelectItems);
    BtnSelecionar = new QPushButton(QStringLiteral("&Selecionar"), this);
    BtnSelecionar->setObjectName(QStringLiteral("BtnSelecionar"));
    Botoes->addWidget(BtnSelecionar);
    connect(BtnSelecionar, &QPushButton::clicked, this, &TPesqInsumos::BtnSelecionarClick);
    Pesquisar();
}

std::vector<fb::Row> TPesqInsumos::carregar(const QString& texto) {
    return PesquisarInsumos(dm_, texto);
}

bool TPesqInsumos::gravarLista(int linha, const QString& lista) {
    try {
        // The row index picks the DCB of that row, which is what AlterarListaInsumo is given.
        AlterarListaInsumo(dm_, Modelo->value(linha, QStringLiteral("DCB")).toString(), lista);
        return true;
    } catch (const fb::Error& e) {
        Dialogs::instance().error(this, windowTitle(), e.message());
        return false;
    }
}

void TPesqInsumos::BtnSelecionarClick() {
    const int linha = linhaAtual();
    EscolhaPrincipio e;
    // With an empty list, jaCadastrado and lista keep their defaults. The rule gets only
    // linhaSelecionada=false to decide from.
    e.linhaSelecionada = linha >= 0;
    const QString dcb = valorAtual(QStringLiteral("DCB")).toString();
    if (e.linhaSelecionada) {
        e.jaCadastrado = ProdutoTemPrincipio(dm_, produto_, dcb);
        e.lista = valorAtual(QStringLiteral("LISTA")).toString();
    }
    if (const auto r = ValidarEscolhaPrincipio(e)) {
        Dialogs::instance().warning(this, windowTitle(), r->mensagem);
        if (r->campo == QLatin1String("LISTA")) {
            // When the refusal points at LISTA, focus moves to that row's cell and opens its
            // combo.
            const QModelIndex i = Modelo->index(linha, Modelo->columnIndex(QStringLiteral("LISTA")));
            Grade->setFocus();
            Grade->setCurrentIndex(i);
            Grade->edit(i);
        }
        return;
    }
    try {
        AdicionarPrincipio(dm_, {produto_, dcb, valorAtual(QStringLiteral("INSUMO")).toString(), e.lista});
    } catch (const fb::Error& x) {
        Dialogs::instance().error(this, windowTitle(), x.message());
        return;
    }
    // Accepts only after the ingredient was added without error.
    accept();
}

bool EscolherPrincipio(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao, const QString& codigoProduto) {
    TPesqInsumos janela(pai, dm, sessao, codigoProduto);
    return janela.exec() == QDialog::Accepted;
}

}  // namespace registries
