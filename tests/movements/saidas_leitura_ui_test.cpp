// A long stock list on the prescription items page: its first rows show at once, End reaches the
// last batch, and the batch launched is the one chosen past the first rows.
#include "common/GridModel.h"
#include "movements/FSaidas.h"
#include "saidas_apoio.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace movements;

namespace {

// Fixture that seeds more than two grid pages of controlled stock. Total is 2 * PageRows + 30, so
// the grid has to load its rows in parts. The loop adds Total - 1 rows and the entry at 24 adds
// one more, which makes the Total rows checked at 49.
class EstoqueLongo : public saidas::BancoSaidas {
protected:
    static constexpr int Total = 2 * GridModel::PageRows + 30;

    void SetUp() override {
        BancoSaidas::SetUp();
        // Its name sorts after every "CLONAZEPAM" row.
        medicamento("7891", "ZOLPIDEM 10MG");  // the last name of the list
        entrada("M", "7891", "1234567890123", "L9", "5", hoje);
        // All the bulk rows go in one transaction. The two statements are prepared once and re-run
        // with new parameters for each row.
        fb::Transaction t(dm->IBVordane());
        fb::Statement p(t, "INSERT INTO PRODUTOS (CODIGO, PRODUTO, APRESENTACAO, LABORATORIO) VALUES (?, ?, 'CX', 1)",
                        fb::ParamStyle::Positional);
        fb::Statement e(t,
                        "INSERT INTO ESTOQUEANVISA (CODIGOPRODUTO, LOTE, QUANTIDADE, REGISTROMS) "
                        "VALUES (?, 'L1', 3, '1000000000001')",
                        fb::ParamStyle::Positional);
        for (int i = 1; i < Total; ++i) {
            // Codes run P00001, P00002, … so each row has its own product.
            const QString codigo = QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0'));
            p.set(0, codigo);
            // Multiplying by 11 modulo Total makes the name numbers jump around, so name order
            // differs from code and insertion order. Example: with i = 1, 2, 3 the names end in
            // 0011, 0022, 0033, but larger i wrap back to small numbers.
            p.set(1, QStringLiteral("CLONAZEPAM %1").arg((i * 11) % Total, 4, 10, QLatin1Char('0')));
            p.execute();
            e.set(0, codigo);
            e.execute();
        }
        t.commit();
    }
    // The window is destroyed here so it goes before the fixture's database.
    void TearDown() override { w.reset(); }

    std::unique_ptr<TSaidas> w;
};

TEST_F(EstoqueLongo, EndReachesTheLastBatchAndItIsTheOneLaunched) {
    const auto todas = PesquisarEstoqueSaida(*dm, "M", "");
    ASSERT_EQ(todas.size(), static_cast<size_t>(Total));
    ASSERT_EQ(todas.back().codigo, "7891");

    w = std::make_unique<TSaidas>(nullptr, *dm, sessao, false);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->edtNumero->setText("42");
    w->edtNomePrescritor->setText("DRA ANA");
    w->edtRegistro->setText("12345");
    w->edtNomeComprador->setText("JOSE DA SILVA");
    w->edtNumeroDocumento->setText("998877");
    w->BtnAvancarClick();
    ASSERT_TRUE(w->paginaItens()) << dialogs.messages().join("|").toStdString();
    // The model holds only its first page when the items page opens.
    EXPECT_LT(w->modeloEstoque()->rowCount(), Total);  // the first rows only

    w->grdEstoque->setFocus();
    w->grdEstoque->selectRow(0);
    // Ctrl+End must land on the very last row, Total - 1, so the grid has to fetch the rows not
    // yet loaded.
    QTest::keyClick(w->grdEstoque, Qt::Key_End, Qt::ControlModifier);
    ASSERT_EQ(w->grdEstoque->currentIndex().row(), Total - 1);
    EXPECT_EQ(w->modeloEstoque()->value(Total - 1, "CODIGO").toString(), "7891");
    EXPECT_EQ(w->modeloEstoque()->value(Total - 1, "LOTE").toString(), "L9");
    // Return on the grid takes the highlighted batch and moves focus to the quantity field.
    QTest::keyClick(w->grdEstoque, Qt::Key_Return);
    ASSERT_TRUE(w->edtQuantidade->hasFocus());
    w->edtQuantidade->setText("1");
    w->edtQuantPrescrita->setText("1");
    w->BtnLancarClick();
    ASSERT_EQ(w->itens().size(), 1u) << dialogs.messages().join("|").toStdString();
    EXPECT_EQ(w->itens().front().codigoProduto, "7891");
    EXPECT_EQ(w->itens().front().lote, "L9");
    EXPECT_EQ(w->itens().front().registroMS, "1234567890123");
}

}  // namespace
