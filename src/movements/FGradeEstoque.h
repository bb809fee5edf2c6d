#pragma once
// The stock search of the loss and transfer screens: a search box over a grid of stock rows.
// The box searches as the user types (or on Enter and when emptied, with "Pesquisar após o
// ENTER"); Enter, Up and Down in the box move to the grid; Enter on the grid moves to the next
// field of the window; a character typed on the grid goes back to the box.

#include "movements/UEstoqueLotes.h"

#include <QWidget>
#include <functional>
#include <optional>

class GridModel;
class QLineEdit;
class QTableView;

namespace movements {

class TGradeEstoque : public QWidget {
    Q_OBJECT
public:
    using Carregar = std::function<std::vector<LinhaEstoque>(const QString& texto)>;
    // Rows read a page at a time as the grid scrolls.
    using CarregarParcial = std::function<std::unique_ptr<LeitorEstoque>(const QString& texto)>;
    TGradeEstoque(QWidget* pai, const QString& dica, bool pesquisaAposEnter, Carregar carregar);
    TGradeEstoque(QWidget* pai, const QString& dica, bool pesquisaAposEnter, CarregarParcial carregar);

    QLineEdit* EdtPesquisa = nullptr;
    QTableView* Grade = nullptr;

    // Shows the columns of a kind ("M", "I", "T") and runs the search again.
    void definirTipo(const QString& tipo);
    void Pesquisar();
    // The selected stock row.
    std::optional<LinhaEstoque> atual() const;
    // Where Enter on the grid sends the focus.
    void setProximo(QWidget* w) { proximo_ = w; }
    // Asked when the focus enters the box: true runs the search again (the stock changed).
    void setDesatualizada(std::function<bool()> f) { desatualizada_ = std::move(f); }

signals:
    void linhaMudou();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void montar(const QString& dica);
    GridModel* modelo_ = nullptr;
    Carregar carregar_;
    CarregarParcial carregarParcial_;
    std::vector<LinhaEstoque> linhas_;
    QString tipo_ = QStringLiteral("M");
    QWidget* proximo_ = nullptr;
    std::function<bool()> desatualizada_;
    bool aposEnter_;
};

}  // namespace movements
