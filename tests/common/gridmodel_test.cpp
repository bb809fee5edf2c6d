#include "common/GridModel.h"

#include <QBrush>
#include <QDate>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

QStringList column(const GridModel& m, const QString& name) {
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r) out.append(m.data(m.index(r, m.columnIndex(name))).toString());
    return out;
}

QString title(const GridModel& m, int c) {
    return m.headerData(c, Qt::Horizontal).toString();
}

QColor background(const GridModel& m, int c) {
    return m.headerData(c, Qt::Horizontal, Qt::BackgroundRole).value<QBrush>().color();
}

// Unsorted titles leave both colours to the theme's palette.
bool coresDoTema(const GridModel& m, int c) {
    return !m.headerData(c, Qt::Horizontal, Qt::BackgroundRole).isValid() &&
           !m.headerData(c, Qt::Horizontal, Qt::ForegroundRole).isValid();
}

class GridModelTest : public testing::Test {
protected:
    void SetUp() override {
        model.setColumns({"CODIGO", "NOME", "QUANTIDADE", "VALIDADE"}, {"Código", "Nome", "Qtde", "Validade"});
        model.setRows({
            {10, "banana", 2.5, QDate(2025, 1, 31)},
            {9, "Ábaco", 100.0, QDate(2024, 12, 1)},
            {100, "abacate", 12.25, QVariant()},
            {QVariant(), "Caju", 2.5, QDate(2024, 2, 10)},
        });
    }

    GridModel model;
};

TEST_F(GridModelTest, ClicksSortAscendingThenDescendingThenAscending) {
    model.OrdenarGrid(0);
    EXPECT_EQ(column(model, "CODIGO"), QStringList({"", "9", "10", "100"}));
    EXPECT_EQ(title(model, 0), "Código ▲");
    EXPECT_EQ(model.sortOrder(), Qt::AscendingOrder);

    model.OrdenarGrid(0);
    EXPECT_EQ(column(model, "CODIGO"), QStringList({"100", "10", "9", ""}));
    EXPECT_EQ(title(model, 0), "Código ▼");
    EXPECT_EQ(model.sortOrder(), Qt::DescendingOrder);

    model.OrdenarGrid(0);
    EXPECT_EQ(column(model, "CODIGO"), QStringList({"", "9", "10", "100"}));
    EXPECT_EQ(title(model, 0), "Código ▲");
}

TEST_F(GridModelTest, OnlyTheSortedColumnIsMarkedAndHighlighted) {
    EXPECT_EQ(title(model, 0), "Código");
    EXPECT_TRUE(coresDoTema(model, 0));

    model.OrdenarGrid(0);
    model.OrdenarGrid(0);  // descending by code
    model.OrdenarGrid(1);  // another column starts ascending again
    EXPECT_EQ(model.sortColumn(), 1);
    EXPECT_EQ(title(model, 1), "Nome ▲");
    EXPECT_EQ(background(model, 1), GridModel::sortedHeaderColor());
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));
    for (int c : {0, 2, 3}) {
        EXPECT_EQ(title(model, c), QStringList({"Código", "Nome", "Qtde", "Validade"}).at(c));
        EXPECT_TRUE(coresDoTema(model, c)) << c;
    }
}

TEST_F(GridModelTest, SortsTextWithTheLocaleIgnoringCase) {
    model.OrdenarGrid(model.columnIndex("NOME"));
    // A byte-wise order would put "Caju" and "banana" before the accented "Ábaco".
    EXPECT_EQ(column(model, "NOME"), QStringList({"abacate", "Ábaco", "banana", "Caju"}));
}

TEST_F(GridModelTest, SortsNumbersNumericallyAndStably) {
    model.OrdenarGrid(model.columnIndex("QUANTIDADE"));
    EXPECT_EQ(column(model, "QUANTIDADE"), QStringList({"2,5", "2,5", "12,25", "100"}));
    // Equal quantities keep the order in which the rows were read.
    EXPECT_EQ(column(model, "NOME"), QStringList({"banana", "Caju", "abacate", "Ábaco"}));
    model.OrdenarGrid(model.columnIndex("QUANTIDADE"));
    EXPECT_EQ(column(model, "NOME"), QStringList({"Ábaco", "abacate", "banana", "Caju"}));
}

TEST_F(GridModelTest, SortsDatesChronologicallyWithNullsFirst) {
    model.OrdenarGrid(model.columnIndex("VALIDADE"));
    // As text, "01/12/2024" would come before "10/02/2024".
    EXPECT_EQ(column(model, "VALIDADE"), QStringList({"", "10/02/2024", "01/12/2024", "31/01/2025"}));
}

TEST_F(GridModelTest, FormatsDatesAndNumbersTheBrazilianWay) {
    EXPECT_EQ(model.data(model.index(0, 3)).toString(), "31/01/2025");
    EXPECT_EQ(model.data(model.index(2, 2)).toString(), "12,25");
    model.setDecimals("QUANTIDADE", 3);
    EXPECT_EQ(model.data(model.index(2, 2)).toString(), "12,250");
    EXPECT_EQ(model.data(model.index(2, 2), Qt::EditRole), QVariant(12.25));
    EXPECT_EQ(model.data(model.index(3, 0)).toString(), QString());
}

TEST_F(GridModelTest, FindsColumnsAndValuesByNameInViewOrder) {
    EXPECT_EQ(model.columnIndex("NOME"), 1);
    EXPECT_EQ(model.columnIndex("nome"), 1);
    EXPECT_EQ(model.columnIndex("REGISTROMS"), -1);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal, GridModel::ColumnNameRole).toString(), "QUANTIDADE");
    model.OrdenarGrid(0);
    EXPECT_EQ(model.value(1, "NOME").toString(), "Ábaco");
    EXPECT_EQ(model.value(1, "VALIDADE").toDate(), QDate(2024, 12, 1));
    EXPECT_FALSE(model.value(1, "NAOEXISTE").isValid());
    EXPECT_FALSE(model.value(9, "NOME").isValid());
}

TEST_F(GridModelTest, NewRowsKeepTheChosenSortAndTrackedRowsFollowTheirData) {
    model.OrdenarGrid(0);
    QPersistentModelIndex banana(model.index(2, 1));
    ASSERT_EQ(banana.data().toString(), "banana");
    model.OrdenarGrid(0);  // descending: banana moves from row 2 to row 1
    EXPECT_EQ(banana.row(), 1);
    EXPECT_EQ(banana.data().toString(), "banana");

    model.setRows({{5, "x", 1.0, QDate()}, {50, "y", 1.0, QDate()}, {7, "z", 1.0, QDate()}});
    EXPECT_EQ(column(model, "CODIGO"), QStringList({"50", "7", "5"}));
    EXPECT_EQ(title(model, 0), "Código ▼");
}

}  // namespace
