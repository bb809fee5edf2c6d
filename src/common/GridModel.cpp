/*
 * Keeps rows as lists of QVariant in the order they were read, and shows them through m_order,
 * which maps each view row to a row of m_rows, so sorting only rearranges indices. Rows come all
 * at once from setRows, or page by page from a Source function. readPage appends pages, and
 * fetchMore publishes them to views as inserted rows. Sorting reads the whole source first, so the
 * order covers every row. Values compare by type for sorting and are formatted in Brazilian style
 * for display. attachGrid connects a QTableView and adds a key filter that reads ahead before
 * navigation.
 */
#include "common/GridModel.h"

#include "common/Formatos.h"

#include <QBrush>
#include <QCollator>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QTableView>

#include <algorithm>
#include <numeric>

namespace {

// Both an empty QVariant and a typed null count as null, so they sort together and display blank.
bool isNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

bool isIntegral(const QVariant& v) {
    switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
            return true;
        default:
            return false;
    }
}

bool isNumber(const QVariant& v) {
    const int id = v.metaType().id();
    return isIntegral(v) || id == QMetaType::Double || id == QMetaType::Float;
}

template <typename T>
int threeWay(const T& a, const T& b) {
    // Only operator< is needed, so this serves numbers, QDate, QDateTime and QTime alike.
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Nulls come first in ascending order. Two integral values compare as long long, mixed integer and
// floating values as double, and same-type dates and times by their own order. Everything else
// compares as text through the collator, which puts the strings "10" before "9".
int compareValues(const QVariant& a, const QVariant& b, const QCollator& collator) {
    const bool nullA = isNull(a);
    const bool nullB = isNull(b);
    if (nullA || nullB) return nullA == nullB ? 0 : (nullA ? -1 : 1);
    if (isIntegral(a) && isIntegral(b)) return threeWay(a.toLongLong(), b.toLongLong());
    if (isNumber(a) && isNumber(b)) return threeWay(a.toDouble(), b.toDouble());
    const int id = a.metaType().id();
    if (id == b.metaType().id()) {
        if (id == QMetaType::QDate) return threeWay(a.toDate(), b.toDate());
        if (id == QMetaType::QDateTime) return threeWay(a.toDateTime(), b.toDateTime());
        if (id == QMetaType::QTime) return threeWay(a.toTime(), b.toTime());
    }
    return collator.compare(a.toString(), b.toString());
}

}  // namespace

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

void GridModel::setColumns(const QStringList& names, const QStringList& titles) {
    beginResetModel();
    m_source = nullptr;  // its rows would have the old columns
    m_names = names;
    // With a mismatched title count the names are shown instead, which keeps headerData's
    // m_titles.at(section) in range.
    m_titles = titles.size() == names.size() ? titles : names;
    m_decimals.clear();
    // The old sort column index may now point to a different column or none, so sorting is reset.
    m_sortColumn = -1;
    m_sortOrder = Qt::AscendingOrder;
    endResetModel();
}

void GridModel::setRows(QList<QVariantList> rows) {
    beginResetModel();
    m_source = nullptr;
    m_rows = std::move(rows);
    m_order.resize(m_rows.size());
    // Identity order: view row i is fetched row i until a sort is applied.
    std::iota(m_order.begin(), m_order.end(), 0);
    endResetModel();
    // The sort runs after the reset, so views that already see the new rows are told through
    // layoutChanged.
    if (m_sortColumn >= 0) applySort();
}

void GridModel::setSource(Source source) {
    beginResetModel();
    m_rows.clear();
    m_order.clear();
    m_source = std::move(source);
    QString erro;
    try {
        // A sorted grid needs every row; otherwise the first page.
        if (readPage(PageRows) && m_sortColumn >= 0)
            while (readPage(PageRows)) {
            }
    } catch (const std::exception& e) {
        // A failing source is dropped, and rows appended before the exception still get view rows
        // below.
        m_source = nullptr;
        erro = QString::fromUtf8(e.what());
    }
    // m_order is built only after reading, since readPage appends to m_rows alone.
    m_order.resize(m_rows.size());
    std::iota(m_order.begin(), m_order.end(), 0);
    endResetModel();
    if (m_sortColumn >= 0) applySort();
    // This is emitted after the reset is complete, so a slot sees a consistent model.
    if (!erro.isEmpty()) emit readFailed(erro);
}

// Appends a page to m_rows (not to m_order); false when the source has ended.
bool GridModel::readPage(int n) {
    if (!m_source) return false;
    Source source = m_source;  // kept alive while it runs
    // Reports the cleared state, so the last page returns false even when it appended rows; those
    // rows stay in m_rows.
    if (!source(m_rows, n)) m_source = nullptr;
    return static_cast<bool>(m_source);
}

bool GridModel::canFetchMore(const QModelIndex& parent) const {
    // Views call fetchMore while this is true, which is as long as a source remains; only the root
    // has rows.
    return !parent.isValid() && static_cast<bool>(m_source);
}

void GridModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || !m_source) return;
    const qsizetype antes = m_rows.size();
    QString erro;
    try {
        readPage(PageRows);
    } catch (const std::exception& e) {
        m_source = nullptr;
        erro = QString::fromUtf8(e.what());
    }
    // Rows appended before an exception are still published here.
    if (m_rows.size() > antes) {
        // Only an unsorted grid reads on demand: the new rows go to the end in read order.
        beginInsertRows({}, int(antes), int(m_rows.size() - 1));
        for (qsizetype i = antes; i < m_rows.size(); ++i) m_order.append(int(i));
        endInsertRows();
    }
    if (!erro.isEmpty()) emit readFailed(erro);
}

void GridModel::fetchAll() {
    while (m_source) fetchMore();
}

// A negative row returns false without reading. Otherwise pages are read until the row exists or
// the source ends; with 200 rows read, row 450 needs two more pages.
bool GridModel::fetchTo(int row) {
    while (row >= m_order.size() && m_source) fetchMore();
    return row >= 0 && row < m_order.size();
}

// Null or invalid search values never match. Cells compare by toString, so an int 5 matches the
// text "5". The loop has no bound of its own and stops when fetchTo finds no row.
int GridModel::findRow(int column, const QVariant& v) {
    if (column < 0 || column >= m_names.size() || !v.isValid() || v.isNull()) return -1;
    const QString texto = v.toString();
    for (int r = 0;; ++r) {
        if (!fetchTo(r)) return -1;
        const QVariant x = value(r, column);
        if (!isNull(x) && x.toString() == texto) return r;
    }
}

void GridModel::setDecimals(const QString& column, int decimals) {
    const int c = columnIndex(column);
    if (c < 0) return;
    // Keyed by column index; setColumns clears the map because the indexes change.
    m_decimals.insert(c, decimals);
    // Only the display text changes, so the rows already shown are repainted with the new
    // decimals.
    if (!m_rows.isEmpty()) emit dataChanged(index(0, c), index(rowCount() - 1, c), {Qt::DisplayRole});
}

int GridModel::columnIndex(const QString& name) const {
    for (qsizetype i = 0; i < m_names.size(); ++i) {
        // The match is case-insensitive, and with duplicate names the first one wins.
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0) return int(i);
    }
    return -1;
}

QString GridModel::columnName(int column) const {
    return m_names.value(column);
}

QVariant GridModel::value(int row, int column) const {
    if (row < 0 || row >= m_order.size() || column < 0 || column >= m_names.size()) return {};
    // The view row is mapped through m_order. A row shorter than the column list yields an invalid
    // QVariant, which displays blank.
    return m_rows.at(m_order.at(row)).value(column);
}

QVariant GridModel::value(int row, const QString& name) const {
    return value(row, columnIndex(name));
}

void GridModel::OrdenarGrid(int column) {
    if (column < 0 || column >= m_names.size()) return;
    // Every remaining row is read first, so rows read later cannot land outside the sorted order.
    fetchAll();
    // A third click on the same column returns to ascending, since the order is descending by
    // then.
    const bool descending = m_sortColumn == column && m_sortOrder == Qt::AscendingOrder;
    m_sortColumn = column;
    m_sortOrder = descending ? Qt::DescendingOrder : Qt::AscendingOrder;
    applySort();
    // Every title is refreshed, so the new sort column gains its arrow and colours and the old one
    // loses them.
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void GridModel::applySort() {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes (selection, current cell) are recorded as fetched rows before reordering
    // and mapped back afterwards, so they follow their data rather than their position.
    const QModelIndexList before = persistentIndexList();
    QList<int> sourceRows;
    sourceRows.reserve(before.size());
    for (const QModelIndex& i : before) sourceRows.append(m_order.at(i.row()));

    QCollator collator(QLocale(QLocale::Portuguese, QLocale::Brazil));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const int c = m_sortColumn;
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    // Sorting the fetch order keeps ties in the order the rows were read.
    std::iota(m_order.begin(), m_order.end(), 0);
    std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
        const int r = compareValues(m_rows.at(a).value(c), m_rows.at(b).value(c), collator);
        // Descending swaps the test instead of negating the comparison, so equal values stay
        // unordered both ways and stable_sort keeps their read order.
        return descending ? r > 0 : r < 0;
    });

    // This is the inverse of m_order, from fetched row to view row; m_order [2,0,1] gives
    // viewRowOf [1,2,0].
    QList<int> viewRowOf(m_order.size());
    for (qsizetype viewRow = 0; viewRow < m_order.size(); ++viewRow) viewRowOf[m_order.at(viewRow)] = int(viewRow);
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        after.append(index(viewRowOf.at(sourceRows.at(i)), before.at(i).column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_order.size());
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_names.size());
}

// Dates and times use fixed Brazilian patterns, and QDateTime drops any milliseconds. Floating
// values use the column's fixed decimals, or the shortest form when none were set. Integral values
// get decimals only when setDecimals named their column. No thousands grouping is used.
QString GridModel::display(const QVariant& v, int column) const {
    if (isNull(v)) return {};
    switch (v.metaType().id()) {
        case QMetaType::QDate:
            return DataParaTexto(v.toDate());
        case QMetaType::QDateTime:
            return DataParaTexto(v.toDate()) + u' ' + v.toDateTime().time().toString(QStringLiteral("HH:mm:ss"));
        case QMetaType::QTime:
            return v.toTime().toString(QStringLiteral("HH:mm:ss"));
        case QMetaType::Double:
        case QMetaType::Float:
            return NumeroParaTexto(v.toDouble(), m_decimals.value(column, QLocale::FloatingPointShortest), false);
        default:
            if (isIntegral(v) && m_decimals.contains(column))
                return NumeroParaTexto(v.toDouble(), m_decimals.value(column), false);
            return v.toString();
    }
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const QVariant v = value(index.row(), index.column());
    switch (role) {
        case Qt::DisplayRole:
            return display(v, index.column());
        case Qt::EditRole:
            return v;
        case Qt::TextAlignmentRole:
            // Integral and floating cells are right-aligned; the rest keep the view's default
            // alignment.
            if (isNumber(v)) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            return {};
        default:
            return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_names.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const bool sorted = section == m_sortColumn;
    switch (role) {
        case Qt::DisplayRole:
            if (!sorted) return m_titles.at(section);
            return m_titles.at(section) +
                   (m_sortOrder == Qt::AscendingOrder ? QStringLiteral(" ▲") : QStringLiteral(" ▼"));
        // Only the sorted column has colours of its own (dark text on its light colour); the others
        // follow the theme's palette, so that they stay readable in both themes.
        case Qt::BackgroundRole:
            return sorted ? QVariant(QBrush(sortedHeaderColor())) : QVariant();
        case Qt::ForegroundRole:
            return sorted ? QVariant(QBrush(QColor(Qt::black))) : QVariant();
        case ColumnNameRole:
            // Gives the column's identifying name, not its shown title.
            return m_names.at(section);
        default:
            return {};
    }
}

namespace {

// Reads the rows a navigation key needs before the view moves: all of them for Ctrl+End, the
// next page for Down and PageDown near the end of the rows read.
class LeituraNavegacao : public QObject {
public:
    // Parented to the view, so the filter is deleted with it.
    LeituraNavegacao(QTableView* view, GridModel* model) : QObject(view), view_(view), model_(model) {}

    bool eventFilter(QObject* o, QEvent* e) override {
        // Acts only while this model is still on the view and a source remains. The event is never
        // consumed, so the view still moves once the rows are there.
        if (o == view_ && e->type() == QEvent::KeyPress && view_->model() == model_ && model_->canFetchMore()) {
            const auto* k = static_cast<QKeyEvent*>(e);
            const int atual = view_->currentIndex().isValid() ? view_->currentIndex().row() : -1;
            // Rows per screen, from viewport height over default row height and at least 1. A 600
            // px viewport with 30 px rows gives 20, so Down on row 50 reads through row 71, and
            // with no current row atual is -1.
            const int pagina =
                std::max(1, view_->viewport()->height() / std::max(1, view_->verticalHeader()->defaultSectionSize()));
            switch (k->key()) {
                case Qt::Key_End:  // Ctrl+End goes to the last row (End alone to the last column)
                    if (k->modifiers() & Qt::ControlModifier) model_->fetchAll();
                    break;
                case Qt::Key_Down:
                case Qt::Key_PageDown:
                    model_->fetchTo(atual + pagina + 1);
                    break;
                default:
                    break;
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    QTableView* view_;
    GridModel* model_;
};

}  // namespace

void attachGrid(QTableView* view, GridModel* model) {
    view->installEventFilter(new LeituraNavegacao(view, model));
    view->setModel(model);
    // The view's own sorting is off, because the model sorts itself through OrdenarGrid when a
    // section is clicked.
    view->setSortingEnabled(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->horizontalHeader()->setSectionsClickable(true);
    QObject::connect(view->horizontalHeader(), &QHeaderView::sectionClicked, model, &GridModel::OrdenarGrid);
}
