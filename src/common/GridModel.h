#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>

class QTableView;

// Table model over fetched rows, with client-side sorting by a clicked column.
// Row numbers are view rows (after sorting).
//
// Rows may be given at once (setRows) or read on demand from a source (setSource): then only the
// first page is read, and the view reads the next pages as it scrolls (canFetchMore/fetchMore).
// Sorting, Ctrl+End and the searches for a value read every remaining row first.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Appends up to `n` rows to `out`; returns false once the source has no row left (it is then
    // never called again). May throw std::exception: reading stops and readFailed is emitted.
    using Source = std::function<bool(QList<QVariantList>& out, int n)>;
    static constexpr int PageRows = 200;

    // headerData role that gives a column's name.
    static constexpr int ColumnNameRole = Qt::UserRole + 1;
    static QColor sortedHeaderColor() { return QColor(0xFF, 0xE9, 0x9C); }

    explicit GridModel(QObject* parent = nullptr);

    // Names identify columns (case-insensitive); titles are shown (the names when none are given).
    void setColumns(const QStringList& names, const QStringList& titles = {});
    // Each row holds one value per column. The current sort, if any, is applied again.
    void setRows(QList<QVariantList> rows);
    // Rows read on demand; the first page now (every row when the grid is sorted).
    void setSource(Source source);
    bool canFetchMore(const QModelIndex& parent = QModelIndex()) const override;
    void fetchMore(const QModelIndex& parent = QModelIndex()) override;
    // Reads every remaining row.
    void fetchAll();
    // Reads on until the view row exists; false when there are fewer rows.
    bool fetchTo(int row);
    // First view row whose column holds the value (compared as text), reading on as needed;
    // -1 when none does.
    int findRow(int column, const QVariant& value);
    // Fixed decimals for a numeric column (otherwise as many as the value needs).
    void setDecimals(const QString& column, int decimals);

    int columnIndex(const QString& name) const;  // -1 when absent
    QString columnName(int column) const;
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString& name) const;

    // Ascending on the first click, descending when already ascending by that column.
    void OrdenarGrid(int column);
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // A source failed while reading more rows (the rows read so far stay).
    void readFailed(const QString& message);

private:
    bool readPage(int n);
    void applySort();
    QString display(const QVariant& value, int column) const;

    QStringList m_names;
    QStringList m_titles;
    QHash<int, int> m_decimals;
    QList<QVariantList> m_rows;  // in fetch order
    QList<int> m_order;          // view row -> index in m_rows
    Source m_source;             // empty once every row is read
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

// Sets the model on the view (whole-row selection) and sorts by a clicked column title. With rows
// read on demand, Ctrl+End reads them all, and Down and PageDown read on near the end.
void attachGrid(QTableView* view, GridModel* model);
