#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>

class QTableView;

// Table model over fetched rows, with client-side sorting by a clicked column.
// Row numbers are view rows (after sorting).
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // headerData role that gives a column's name.
    static constexpr int ColumnNameRole = Qt::UserRole + 1;
    static QColor sortedHeaderColor() { return QColor(0xFF, 0xE9, 0x9C); }

    explicit GridModel(QObject* parent = nullptr);

    // Names identify columns (case-insensitive); titles are shown (the names when none are given).
    void setColumns(const QStringList& names, const QStringList& titles = {});
    // Each row holds one value per column. The current sort, if any, is applied again.
    void setRows(QList<QVariantList> rows);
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

private:
    void applySort();
    QString display(const QVariant& value, int column) const;

    QStringList m_names;
    QStringList m_titles;
    QHash<int, int> m_decimals;
    QList<QVariantList> m_rows;  // in fetch order
    QList<int> m_order;          // view row -> index in m_rows
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

// Sets the model on the view (whole-row selection) and sorts by a clicked column title.
void attachGrid(QTableView* view, GridModel* model);
