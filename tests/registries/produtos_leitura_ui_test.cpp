// Long product lists read on demand: the medicine registry and the product search show their first
// rows at once, and End, sorting, a selection and the chosen row still reach every product.
#include "JanelaRegistroTeste.h"
#include "common/GridModel.h"
#include "registries/FCadProduto.h"
#include "registries/FPesqGuia.h"
#include "registries/UPesquisaProdutos.h"
#include "registries/UProdutos.h"

#include <gtest/gtest.h>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <algorithm>

using namespace registries;

namespace {

// Fills PRODUTOS with more rows than the grid model reads at once, so the tests can check reading
// on demand.
class ListaLongaProdutos : public testes::JanelaRegistroTeste {
protected:
    // Two full pages plus 50 rows. If PageRows were 100, for example, Total would be 250 and the
    // list would need a third page.
    static constexpr int Total = 2 * GridModel::PageRows + 50;

    void SetUp() override {
        JanelaRegistroTeste::SetUp();
        // All inserts go through one prepared statement in one transaction, committed once after
        // the loop.
        fb::Transaction t(dm->IBVordane());
        fb::Statement st(t, "INSERT INTO PRODUTOS (CODIGO, PRODUTO, APRESENTACAO) VALUES (?, ?, 'CX 30')",
                         fb::ParamStyle::Positional);
        // Names in an order other than the codes'.
        for (int i = 0; i < Total; ++i) {
            // The code is 789 followed by i padded to six digits; for example, i = 5 gives
            // 789000005. Codes therefore rise with i.
            st.set(0, QStringLiteral("789%1").arg(i, 6, 10, QLatin1Char('0')));
            // The number in the name is (i*7) % Total padded to four digits; for example, i = 1
            // gives MEDICAMENTO 0007. This makes name order differ from code order.
            st.set(1, QStringLiteral("MEDICAMENTO %1").arg((i * 7) % Total, 4, 10, QLatin1Char('0')));
            st.execute();
        }
        t.commit();
    }
    // The codes of every product the search lists, in its order.
    QStringList codigos(const std::vector<fb::Row>& linhas) {
        QStringList c;
        for (const fb::Row& r : linhas) c << r.value("CODIGO").toString();
        return c;
    }
};

TEST_F(ListaLongaProdutos, TheRegistryListReachesTheLastProductByEndAndSelection) {
    // An empty search returns all Total products and gives the expected first and last codes.
    const QStringList todos = codigos(PesquisarProdutos(*dm, ""));
    ASSERT_EQ(todos.size(), Total);
    TCadProduto j(nullptr, *dm, sessao);
    testes::mostrar(j);
    // Only the first rows are read when the window opens, and the detail fields show the first
    // product.
    EXPECT_LT(j.modelo()->rowCount(), Total);  // the first rows only
    EXPECT_EQ(j.edtCodigo->text(), todos.first());

    j.lista()->setFocus();
    // Ctrl+End makes the model read every remaining row. The current row becomes the last one, and
    // the detail fields and key follow it.
    QTest::keyClick(j.lista(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(j.modelo()->rowCount(), Total);
    EXPECT_EQ(j.lista()->currentIndex().row(), Total - 1);
    EXPECT_EQ(j.edtCodigo->text(), todos.last());
    EXPECT_EQ(j.chaveAtual().toString(), todos.last());

    // A new search reads its first rows again; selecting a record further down reads on to it.
    testes::digitar(j.campoPesquisa(), "MEDICAMENTO");
    EXPECT_LT(j.modelo()->rowCount(), Total);
    const QString adiante = todos.at(Total - 3);
    // selecionar reads further down until it finds the code and returns true. For an unknown code
    // it returns false.
    ASSERT_TRUE(j.selecionar(adiante));
    EXPECT_EQ(j.edtCodigo->text(), adiante);
    EXPECT_FALSE(j.selecionar("NAO EXISTE"));
}

TEST_F(ListaLongaProdutos, ClickingTheCodeTitleSortsEveryProduct) {
    QStringList porCodigo = codigos(PesquisarProdutos(*dm, ""));
    std::sort(porCodigo.begin(), porCodigo.end());
    TCadProduto j(nullptr, *dm, sessao);
    testes::mostrar(j);
    QHeaderView* h = j.lista()->horizontalHeader();
    // The click point is 5 pixels into the first header section at half the header height, which
    // is the code column's title.
    const QPoint titulo(h->sectionViewportPosition(0) + 5, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, titulo);
    // Sorting by the title reads every row before ordering. The first click gives ascending codes,
    // and the second gives descending.
    ASSERT_EQ(j.modelo()->rowCount(), Total);
    EXPECT_EQ(j.modelo()->value(0, "CODIGO").toString(), porCodigo.first());
    EXPECT_EQ(j.modelo()->value(Total - 1, "CODIGO").toString(), porCodigo.last());
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, titulo);
    EXPECT_EQ(j.modelo()->value(0, "CODIGO").toString(), porCodigo.last());
}

TEST_F(ListaLongaProdutos, TheProductSearchReturnsTheRowChosenPastTheFirstPage) {
    const QStringList todos = codigos(PesquisarListaProdutos(*dm, "MEDICAMENTO"));
    ASSERT_EQ(todos.size(), Total);
    TFrmPesquisaProdutos j(nullptr, *dm, sessao);
    testes::mostrar(j);
    testes::digitar(j.EdtPesquisa, "MEDICAMENTO");
    EXPECT_LT(j.Modelo->rowCount(), Total);
    QTest::keyClick(j.EdtPesquisa, Qt::Key_Return);  // to the grid
    ASSERT_TRUE(j.Grade->hasFocus());
    // Ctrl+End then Up chooses the next-to-last row, which lies past the first page the search
    // read.
    QTest::keyClick(j.Grade, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(j.Grade, Qt::Key_Up);
    EXPECT_EQ(j.codigo(), todos.at(Total - 2));
    QTest::keyClick(j.Grade, Qt::Key_Return);
    EXPECT_EQ(j.result(), QDialog::Accepted);
    EXPECT_EQ(j.codigo(), todos.at(Total - 2));
    // No message was shown, so the row chosen past the first page was accepted without a warning.
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
}

TEST_F(ListaLongaProdutos, TheGuideLookupReachesItsLastRowPastTheFirstPage) {
    const QStringList todos = codigos(PesquisarGuia(*dm, "MEDICAMENTO"));
    ASSERT_EQ(todos.size(), Total);
    // Same path as the product search, in the guide lookup opened in ModoGuia::Produto.
    TFrmPesqGuia j(nullptr, *dm, sessao, ModoGuia::Produto);
    testes::mostrar(j);
    testes::digitar(j.EdtPesquisa, "MEDICAMENTO");
    EXPECT_LT(j.Modelo->rowCount(), Total);
    QTest::keyClick(j.EdtPesquisa, Qt::Key_Return);  // to the grid
    ASSERT_TRUE(j.Grade->hasFocus());
    QTest::keyClick(j.Grade, Qt::Key_End, Qt::ControlModifier);
    // Ctrl+End reads every matching guide row, so the model reaches Total before Up picks the
    // next-to-last row.
    EXPECT_EQ(j.Modelo->rowCount(), Total);
    QTest::keyClick(j.Grade, Qt::Key_Up);
    EXPECT_EQ(j.itemAtual().codigo, todos.at(Total - 2));
    QTest::keyClick(j.Grade, Qt::Key_Return);
    EXPECT_EQ(j.result(), QDialog::Accepted);
    EXPECT_EQ(j.itemAtual().codigo, todos.at(Total - 2));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
}

}  // namespace
