/*
 * Implements the search list. The constructor builds the search box, the grid with its GridModel
 * and an empty button row. Subclasses supply rows through carregar and columns through colunas.
 * Pesquisar turns the box text into a GridModel source through carregarParcial and installs it.
 * That source hands out at most n rows per call and reports whether more remain. One event filter
 * on both the box and the grid handles Enter and typing on the grid. Errors from the model's reads
 * and from carregar are shown as error dialogs titled with the window title.
 */
#include "registries/FJanelaPesquisa.h"

#include "common/Dialogs.h"
#include "common/Janelas.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace registries {

TJanelaPesquisa::TJanelaPesquisa(QWidget* pai, const QString& titulo, const QString& dica, bool pesquisaAposEnter)
    : QDialog(pai), aposEnter_(pesquisaAposEnter) {
    PrepararJanela(this, titulo);
    Corpo = new QVBoxLayout(this);
    EdtPesquisa = new QLineEdit(this);
    EdtPesquisa->setObjectName(QStringLiteral("EdtPesquisa"));
    EdtPesquisa->setPlaceholderText(dica);
    EdtPesquisa->setProperty("searchBox", true);
    Grade = new QTableView(this);
    Grade->setObjectName(QStringLiteral("Grade"));
    Modelo = new GridModel(this);
    connect(Modelo, &GridModel::readFailed, this,
            [this](const QString& m) { Dialogs::instance().error(this, windowTitle(), m); });
    attachGrid(Grade, Modelo);
    Grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grade->horizontalHeader()->setCursor(Qt::PointingHandCursor);
    Grade->verticalHeader()->hide();
    Corpo->addWidget(EdtPesquisa);
    Corpo->addWidget(Grade, 1);
    Botoes = new QHBoxLayout;
    Botoes->addStretch();
    Corpo->addLayout(Botoes);
    EdtPesquisa->installEventFilter(this);
    Grade->installEventFilter(this);
    connect(EdtPesquisa, &QLineEdit::textEdited, this, [this](const QString& t) {
        // In "after Enter" mode, typing does not search, except when the box is emptied, which
        // searches again with empty text.
        if (!aposEnter_ || t.isEmpty()) Pesquisar();
    });
    resize(760, 480);
}

void TJanelaPesquisa::colunas(const QStringList& nomes, const QStringList& titulos) {
    Modelo->setColumns(nomes, titulos);
}

GridModel::Source TJanelaPesquisa::carregarParcial(const QString& texto) {
    auto linhas = std::make_shared<std::vector<fb::Row>>(carregar(texto));
    QList<int> indices;
    for (int c = 0; c < Modelo->columnCount(); ++c)
        indices << (linhas->empty() ? -1 : linhas->front().indexOf(Modelo->columnName(c)));
    // The position is shared: the grid runs copies of its source.
    auto lidas = std::make_shared<size_t>(0);
    return [linhas, indices, lidas](QList<QVariantList>& dados, int n) {
        // A negative n counts as zero. With 250 rows, 200 already read and n=100, fim is 250, so
        // this call adds the last 50 rows.
        const size_t fim = std::min(linhas->size(), *lidas + static_cast<size_t>(std::max(n, 0)));
        for (; *lidas < fim; ++*lidas) {
            const fb::Row& r = (*linhas)[*lidas];
            QVariantList v;
            v.reserve(indices.size());
            // A grid column with no matching field in the row becomes a null value.
            for (int i : indices) v << (i < 0 ? QVariant() : r.at(i));
            dados << std::move(v);
        }
        // True while rows remain to be read.
        return *lidas < linhas->size();
    };
}

void TJanelaPesquisa::Pesquisar() {
    GridModel::Source fonte;
    try {
        fonte = carregarParcial(EdtPesquisa->text());
    } catch (const fb::Error& e) {
        Dialogs::instance().error(this, windowTitle(), e.message());
        return;
    }
    Modelo->setSource(std::move(fonte));
    // Selecting the first row means Enter and linhaAtual have a row to act on right away.
    if (Modelo->rowCount() > 0) Grade->selectRow(0);
}

int TJanelaPesquisa::linhaAtual() const {
    if (Modelo->rowCount() == 0) return -1;
    const QModelIndex i = Grade->currentIndex();
    // If there are rows but no current index, row 0 counts as current. This matches the row that
    // Pesquisar selects.
    return i.isValid() ? i.row() : 0;
}

QVariant TJanelaPesquisa::valorAtual(const QString& coluna) const {
    const int l = linhaAtual();
    return l < 0 ? QVariant() : Modelo->value(l, coluna);
}

bool TJanelaPesquisa::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (o == EdtPesquisa && enter) {
        // In the default mode the results already follow the typing, so Enter only moves focus.
        if (aposEnter_) Pesquisar();
        if (Modelo->rowCount() > 0) {
            Grade->setFocus();
            if (!Grade->currentIndex().isValid()) Grade->selectRow(0);
        } else {
            EdtPesquisa->selectAll();
        }
        // Enter is consumed, so it does not reach the dialog, where it would press the default
        // button.
        return true;
    }
    if (o == Grade) {
        if (enter) {
            gradeEnter();
            // Enter on the grid goes to the subclass's gradeEnter and is consumed.
            return true;
        }
        const QString t = k->text();
        const bool navegacao = k->key() == Qt::Key_Escape || k->key() == Qt::Key_Left || k->key() == Qt::Key_Up ||
                               k->key() == Qt::Key_Down || k->key() == Qt::Key_Right || k->key() == Qt::Key_Tab ||
                               k->key() == Qt::Key_Backtab || k->key() == Qt::Key_PageUp ||
                               k->key() == Qt::Key_PageDown || k->key() == Qt::Key_Home || k->key() == Qt::Key_End;
        if (!navegacao && !t.isEmpty() && t.at(0).isPrint()) {
            // typing on the list continues the search
            EdtPesquisa->setFocus();
            // The typed character replaces the box's text instead of being appended to it, so the
            // new search starts from that character.
            EdtPesquisa->setText(t);
            EdtPesquisa->setCursorPosition(static_cast<int>(t.size()));
            // In "after Enter" mode the box is filled but not searched until Enter is pressed.
            if (!aposEnter_) Pesquisar();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

}  // namespace registries
