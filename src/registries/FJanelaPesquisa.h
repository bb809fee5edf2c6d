#pragma once
// A modal search list: a search box over a grid. The box searches as the user types (or on Enter
// and when emptied, with "Pesquisar após o ENTER"); Enter in the box moves to the grid when it has
// rows and selects the text when it has none; a key typed on the grid goes back to the box.

#include "common/GridModel.h"
#include "data/fb/Firebird.h"

#include <QDialog>
#include <vector>

class QLineEdit;
class QTableView;
class QVBoxLayout;
class QHBoxLayout;

namespace registries {

class TJanelaPesquisa : public QDialog {
    Q_OBJECT
public:
    TJanelaPesquisa(QWidget* pai, const QString& titulo, const QString& dica, bool pesquisaAposEnter);

    QLineEdit* EdtPesquisa = nullptr;
    QTableView* Grade = nullptr;
    GridModel* Modelo = nullptr;

    // Runs the search with the box's text.
    void Pesquisar();
    // Current (view) row, -1 when the list is empty.
    int linhaAtual() const;
    QVariant valorAtual(const QString& coluna) const;

protected:
    // The rows for a text; their columns are named as in setColumns.
    virtual std::vector<fb::Row> carregar(const QString& texto) = 0;
    // The same rows read on demand as grid rows, for long lists; by default all of carregar at once.
    virtual GridModel::Source carregarParcial(const QString& texto);
    // Enter on the grid.
    virtual void gradeEnter() {}
    // Columns of the grid (names and titles).
    void colunas(const QStringList& nomes, const QStringList& titulos);
    QVBoxLayout* Corpo = nullptr;
    QHBoxLayout* Botoes = nullptr;

    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool aposEnter_;
};

}  // namespace registries
