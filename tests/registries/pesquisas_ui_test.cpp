// The search windows of the registries, driven offscreen on a real database.
#include "JanelaRegistroTeste.h"
#include "data/Sessao.h"
#include "data/UDatacliente.h"
#include "registries/FImportaPrescritores.h"
#include "registries/FPesqGuia.h"
#include "registries/FPesqInsumos.h"
#include "registries/UPesquisaProdutos.h"
#include "registries/UProdutos.h"
#include "registries/UReferencias.h"
#include "support/BancoTeste.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace registries;
using testes::digitar;
using testes::mostrar;

namespace {

class Pesquisas : public testes::JanelaRegistroTeste {};

// Reads the named column from each row the window's model holds at that moment, in row order. Rows
// the model has not read yet are not included.
QStringList coluna(const TJanelaPesquisa& j, const QString& nome) {
    QStringList l;
    for (int r = 0; r < j.Modelo->rowCount(); ++r) l << j.Modelo->value(r, nome).toString();
    return l;
}

}  // namespace

TEST_F(Pesquisas, ProductSearchTypesEntersAndSelectsByKeyboard) {
    sql("INSERT INTO LABORATORIOS (CODIGO, NOME) VALUES (1, 'LAB UM')");
    sql("INSERT INTO PRODUTOS (CODIGO, PRODUTO, LABORATORIO) VALUES ('7891', 'CLONAZEPAM', 1)");
    sql("INSERT INTO PRODUTOS (CODIGO, PRODUTO) VALUES ('7000', 'AMOXICILINA')");
    // The same steps run once with filtering as you type and once with filtering only after Enter.
    for (const bool aposEnter : {false, true}) {
        sessao.pesquisaAposEnter = aposEnter;
        TFrmPesquisaProdutos j(nullptr, *dm, sessao);
        mostrar(j);
        EXPECT_EQ(j.windowTitle(), "Pesquisa de Produtos");
        EXPECT_EQ(coluna(j, "CODIGO"), (QStringList{"7000", "7891"}));
        // The product that has no laboratory shows the text NÃO CADASTRADO in the laboratory
        // column.
        EXPECT_EQ(coluna(j, "LABORATORIO"), (QStringList{"NÃO CADASTRADO", "LAB UM"}));
        j.EdtPesquisa->setFocus();
        QTest::keyClicks(j.EdtPesquisa, "clona");
        // With pesquisaAposEnter false, "clona" narrows the list to 1 row while typing. With true,
        // both rows remain until Return.
        EXPECT_EQ(j.Modelo->rowCount(), aposEnter ? 2 : 1) << aposEnter;
        // Return applies the search and moves focus from the box to the grid.
        QTest::keyClick(j.EdtPesquisa, Qt::Key_Return);
        EXPECT_EQ(coluna(j, "CODIGO"), QStringList{"7891"});
        EXPECT_TRUE(j.Grade->hasFocus());
        // a letter typed on the list continues the search in the box
        QTest::keyClick(j.Grade, Qt::Key_Q);
        EXPECT_TRUE(j.EdtPesquisa->hasFocus());
        EXPECT_EQ(j.EdtPesquisa->text(), "q");
        // A search that matches nothing keeps focus in the box with its text selected, so the next
        // keys replace it.
        QTest::keyClick(j.EdtPesquisa, Qt::Key_Return);
        EXPECT_EQ(j.Modelo->rowCount(), 0);
        EXPECT_TRUE(j.EdtPesquisa->hasFocus());
        EXPECT_EQ(j.EdtPesquisa->selectedText(), "q");
        // With no row to choose, Select only shows a message and the window stays open.
        j.BtnSelecionar->click();
        EXPECT_EQ(dialogs.messages().last(), "Não foi selecionado nenhum produto!!!");
        EXPECT_TRUE(j.isVisible());
        j.EdtPesquisa->clear();
        QTest::keyClicks(j.EdtPesquisa, "7891");
        QTest::keyClick(j.EdtPesquisa, Qt::Key_Return);
        // Return on the grid accepts the dialog with the current row, whose code and name are then
        // read back.
        QTest::keyClick(j.Grade, Qt::Key_Return);
        EXPECT_EQ(j.result(), QDialog::Accepted);
        EXPECT_EQ(j.codigo(), "7891");
        EXPECT_EQ(j.produto(), "CLONAZEPAM");
    }
}

TEST_F(Pesquisas, GuideLookupListsProductsAndUnregisteredGuideRows) {
    sql("INSERT INTO PRODUTOS (CODIGO, PRODUTO, REGMS) VALUES ('7891', 'CLONAZEPAM', '1000000000011')");
    sql("INSERT INTO TABELAGUIADAFARMACIA (CODIGODEBARRAS, REGISTROMS, PRODUTO, APRESENTACAO) VALUES "
        "('2000000000017', '1000000000028', 'DIAZEPAM', '10 MG')");
    TFrmPesqGuia j(nullptr, *dm, sessao, ModoGuia::Inventario);
    mostrar(j);
    EXPECT_EQ(j.windowTitle(), "Cadastro de Medicamentos");
    // The list joins the registered product with the guide row that has no product. The guide row
    // appears under its barcode in the CODIGO column.
    EXPECT_EQ(coluna(j, "CODIGO"), (QStringList{"7891", "2000000000017"}));
    QTest::keyClicks(j.EdtPesquisa, "nada");
    // "nada" matches no row, so Register reports that nothing was selected.
    j.BtnCadastrar->click();
    EXPECT_EQ(dialogs.messages().last(), "Nenhum medicamento foi selecionado!!!");
    j.EdtPesquisa->clear();
    QTest::keyClicks(j.EdtPesquisa, "DIAZ");
    j.BtnCadastrar->click();
    EXPECT_EQ(j.result(), QDialog::Accepted);
    // The accepted item carries the guide row's barcode, MS registration and presentation.
    const ItemGuia i = j.itemAtual();
    EXPECT_EQ(i.codigo, "2000000000017");
    EXPECT_EQ(i.registroMS, "1000000000028");
    EXPECT_EQ(i.apresentacao, "10 MG");
}

TEST_F(Pesquisas, PrinciplePickerEditsTheListInPlaceAndAttachesOnce) {
    sql("INSERT INTO PRODUTOS (CODIGO, PRODUTO) VALUES ('7891', 'CLONAZEPAM')");
    sql("INSERT INTO INSUMOS (DCB, INSUMO, LISTA) VALUES ('101', 'CLONAZEPAM', NULL)");
    TPesqInsumos j(nullptr, *dm, sessao, "7891");
    mostrar(j);
    EXPECT_EQ(j.windowTitle(), "Cadastro de Insumos");
    // A raw material whose LISTA is NULL is refused and nothing is written to PRINCIPIOSATIVOS.
    // The LISTA cell is left open in a combo editor, which holds the focus.
    j.BtnSelecionar->click();
    EXPECT_EQ(dialogs.messages().last(),
              "Este princípio ativo está com o campo lista sem preencher. Preencha o campo e "
              "depois clique em SELECIONAR PRINCIPIO ATIVO novamente!!!");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PRINCIPIOSATIVOS"), 0);
    // the list cell is being edited: choose B1 and leave the cell
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    auto* combo = qobject_cast<QComboBox*>(editor);
    ASSERT_NE(combo, nullptr);
    combo->setCurrentText("B1");
    // Return commits the combo, and processEvents lets the edit reach the database and the model
    // before both are checked.
    QTest::keyClick(combo, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(dm->ConsultarValor("SELECT LISTA FROM INSUMOS WHERE DCB = '101'").toString(), "B1");
    EXPECT_EQ(coluna(j, "LISTA"), QStringList{"B1"});
    // Once the list is filled, the same button attaches the raw material to the product and
    // accepts the dialog.
    j.BtnSelecionar->click();
    EXPECT_EQ(j.result(), QDialog::Accepted);
    EXPECT_EQ(PrincipioDoProduto(*dm, "7891")->lista, "B1");

    // A second window for the same product refuses to attach it again, and PRINCIPIOSATIVOS keeps
    // a single row.
    TPesqInsumos outra(nullptr, *dm, sessao, "7891");
    mostrar(outra);
    outra.BtnSelecionar->click();
    EXPECT_EQ(dialogs.messages().last(), "Este princípio ativo já foi cadastrado!!!");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PRINCIPIOSATIVOS"), 1);
}

TEST_F(Pesquisas, PrescriberImportNeedsAStateAndCannotCloseWithoutOne) {
    sql("UPDATE PADRAO SET ESTADO = 'MG'");
    QFile f(banco.arquivo("Prescritores.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file holds three fixed-width records, one for SP and two for MG. The last record has no
    // line break.
    f.write("       111SP   ANA\r\n       222MG   BRUNO\r\n       333MG   CARLA");
    f.close();
    TImportaPrescritores j(nullptr, *dm);
    mostrar(j);
    EXPECT_EQ(j.windowTitle(), "Importação de Prescritores");
    // The MG box starts checked because PADRAO.ESTADO is MG; SP starts unchecked.
    ASSERT_NE(j.caixaEstado("MG"), nullptr);
    EXPECT_TRUE(j.caixaEstado("MG")->isChecked());
    EXPECT_FALSE(j.caixaEstado("SP")->isChecked());
    j.caixaEstado("MG")->setChecked(false);
    j.BtnImportar->click();
    EXPECT_EQ(dialogs.messages().last(), "Você deve selecionar pelo menos 1 estado!!!");
    // With no state checked, neither close() nor Escape hides the window.
    j.close();
    EXPECT_TRUE(j.isVisible());
    QTest::keyClick(&j, Qt::Key_Escape);
    EXPECT_TRUE(j.isVisible());
    j.caixaEstado("MG")->setChecked(true);
    j.BtnImportar->click();
    EXPECT_FALSE(j.isVisible());
    // Only the two MG records are imported, and both are stored with council CRM. The SP record is
    // skipped.
    EXPECT_EQ(j.importados(), 2);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PRESCRITORES WHERE ESTADO = 'MG' AND CONSELHO = 'CRM'"), 2);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PRESCRITORES"), 2);
}
