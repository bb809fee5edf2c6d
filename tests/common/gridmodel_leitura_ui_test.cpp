// Rows read on demand by the grid model: the first page at once, the next ones as the grid scrolls,
// and every row when the keys, the sorting or a search need them.
#include "common/GridModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A source of `total` rows (CODIGO, NOME) in a known order, counting how many it has handed out.
struct Fonte {
    int total = 0;
    int lidas = 0;
    int falharEm = -1;  // throws when asked for this row

    static QString nome(int i) { return QStringLiteral("ITEM %1").arg((i * 7919) % 1000, 4, 10, QLatin1Char('0')); }

    GridModel::Source fonte() {
        return [this](QList<QVariantList>& out, int n) {
            for (int k = 0; k < n && lidas < total; ++k, ++lidas) {
                if (lidas == falharEm) throw std::runtime_error("leitura interrompida");
                out.append(QVariantList{lidas, nome(lidas)});
            }
            return lidas < total;
        };
    }
};

class LeituraSobDemanda : public testing::Test {
protected:
    void SetUp() override { model.setColumns({"CODIGO", "NOME"}, {"Código", "Nome"}); }

    GridModel model;
    Fonte fonte{1000};
};

TEST_F(LeituraSobDemanda, ReadsTheFirstPageThenOnRequestUntilTheEnd) {
    model.setSource(fonte.fonte());
    EXPECT_EQ(model.rowCount(), GridModel::PageRows);
    EXPECT_EQ(fonte.lidas, GridModel::PageRows);
    EXPECT_TRUE(model.canFetchMore());

    QSignalSpy inseridas(&model, &QAbstractItemModel::rowsInserted);
    model.fetchMore();
    EXPECT_EQ(model.rowCount(), 2 * GridModel::PageRows);
    ASSERT_EQ(inseridas.count(), 1);
    EXPECT_EQ(inseridas.at(0).at(1).toInt(), GridModel::PageRows);
    EXPECT_EQ(inseridas.at(0).at(2).toInt(), 2 * GridModel::PageRows - 1);

    model.fetchAll();
    EXPECT_EQ(model.rowCount(), 1000);
    EXPECT_FALSE(model.canFetchMore());
    EXPECT_EQ(model.value(999, "CODIGO").toInt(), 999);
    EXPECT_EQ(model.value(999, "NOME").toString(), Fonte::nome(999));
}

TEST_F(LeituraSobDemanda, SortingReadsEveryRowAndSortsThemAll) {
    model.setSource(fonte.fonte());
    model.OrdenarGrid(model.columnIndex("CODIGO"));
    model.OrdenarGrid(model.columnIndex("CODIGO"));  // descending
    ASSERT_EQ(model.rowCount(), 1000);
    EXPECT_EQ(model.value(0, "CODIGO").toInt(), 999);
    EXPECT_EQ(model.value(999, "CODIGO").toInt(), 0);

    // A new search keeps the order: all of its rows are read to sort them.
    Fonte outra{450};
    model.setSource(outra.fonte());
    EXPECT_EQ(outra.lidas, 450);
    EXPECT_EQ(model.rowCount(), 450);
    EXPECT_EQ(model.value(0, "CODIGO").toInt(), 449);
    EXPECT_FALSE(model.canFetchMore());
}

TEST_F(LeituraSobDemanda, FindingAValueReadsOnOnlyAsFarAsNeeded) {
    model.setSource(fonte.fonte());
    EXPECT_EQ(model.findRow(model.columnIndex("CODIGO"), 450), 450);
    EXPECT_LT(fonte.lidas, 1000);
    EXPECT_EQ(model.findRow(model.columnIndex("NOME"), Fonte::nome(3)), 3);
    EXPECT_EQ(model.findRow(model.columnIndex("CODIGO"), 5000), -1);
    EXPECT_EQ(fonte.lidas, 1000);
    EXPECT_EQ(model.findRow(model.columnIndex("CODIGO"), QVariant()), -1);
}

TEST_F(LeituraSobDemanda, AFailedReadKeepsTheRowsReadAndSaysWhy) {
    fonte.falharEm = GridModel::PageRows + 10;
    QSignalSpy falhas(&model, &GridModel::readFailed);
    model.setSource(fonte.fonte());
    model.fetchAll();
    ASSERT_EQ(falhas.count(), 1);
    EXPECT_EQ(falhas.at(0).at(0).toString(), "leitura interrompida");
    EXPECT_EQ(model.rowCount(), GridModel::PageRows + 10);
    EXPECT_FALSE(model.canFetchMore());
    EXPECT_EQ(model.value(GridModel::PageRows + 9, "CODIGO").toInt(), GridModel::PageRows + 9);

    // Rows given at once leave nothing to read.
    model.setRows({{1, "A"}});
    EXPECT_FALSE(model.canFetchMore());
    EXPECT_EQ(model.rowCount(), 1);
}

class GradeSobDemanda : public LeituraSobDemanda {
protected:
    void SetUp() override {
        LeituraSobDemanda::SetUp();
        attachGrid(&view, &model);
        view.resize(400, 300);
        model.setSource(fonte.fonte());
        view.show();
        view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
        view.setFocus();
        view.setCurrentIndex(model.index(0, 0));
    }
    int atual() const { return view.currentIndex().row(); }

    QTableView view;
};

TEST_F(GradeSobDemanda, CtrlEndReachesTheLastRowAndCtrlHomeComesBack) {
    ASSERT_LT(model.rowCount(), 1000);
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(atual(), 999);
    EXPECT_EQ(model.value(atual(), "CODIGO").toInt(), 999);
    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(atual(), 0);

    // End alone goes to the last column of the row and reads nothing more.
    fonte = Fonte{1000};
    model.setSource(fonte.fonte());
    view.setCurrentIndex(model.index(3, 0));
    QTest::keyClick(&view, Qt::Key_End);
    EXPECT_EQ(atual(), 3);
    EXPECT_EQ(view.currentIndex().column(), 1);
    EXPECT_EQ(fonte.lidas, GridModel::PageRows);
}

TEST_F(GradeSobDemanda, DownAndPageDownGoOnPastTheRowsReadInOrder) {
    view.setCurrentIndex(model.index(GridModel::PageRows - 1, 0));
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(atual(), GridModel::PageRows);
    EXPECT_EQ(model.value(atual(), "CODIGO").toInt(), GridModel::PageRows);

    int anterior = atual();
    while (atual() < 999) {
        QTest::keyClick(&view, Qt::Key_PageDown);
        ASSERT_GT(atual(), anterior) << "PageDown stopped at row " << atual();
        EXPECT_EQ(model.value(atual(), "CODIGO").toInt(), atual());
        anterior = atual();
    }
    EXPECT_FALSE(model.canFetchMore());
}

TEST_F(GradeSobDemanda, AClickOnATitleSortsEveryRowAndKeepsTheSelectedRow) {
    view.setCurrentIndex(model.index(5, 0));
    const QString escolhido = model.value(5, "NOME").toString();
    const int x = view.horizontalHeader()->sectionViewportPosition(1) + 5;
    QTest::mouseClick(view.horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    ASSERT_EQ(model.sortColumn(), 1);
    ASSERT_EQ(model.rowCount(), 1000);
    for (int r = 1; r < model.rowCount(); ++r)
        ASSERT_LE(model.value(r - 1, "NOME").toString(), model.value(r, "NOME").toString()) << r;
    EXPECT_EQ(model.value(atual(), "NOME").toString(), escolhido);
    EXPECT_EQ(model.value(atual(), "CODIGO").toInt(), 5);
}

}  // namespace
