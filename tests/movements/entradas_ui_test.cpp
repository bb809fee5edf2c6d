// The entry window driven by the keyboard offscreen on a real database.
#include "common/Formatos.h"
#include "common/GridModel.h"
#include "entradas_fixture.h"
#include "movements/FEntradas.h"
#include "movements/URegrasEntradas.h"
#include "registries/FFornecedor.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using namespace movements;
using entradas_teste::BaseEntradas;
using entradas_teste::Modais;

namespace {

// Key clicks go to whichever widget has focus, so each step depends on where the previous key left
// the focus. focado() gives an empty name when nothing has focus.
class JanelaEntradas : public BaseEntradas {
protected:
    // QApplication::focusWidget is set only while the window is active, and every key below is
    // sent there, hence the wait.
    void mostrar(QWidget& w) {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    static void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, m);
    }
    static void digitar(const QString& t) { QTest::keyClicks(QApplication::focusWidget(), t); }
    static QString focado() {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }
    // Supplier 1 carries the fixture's supplier CNPJ, so picking it in TFornecedor fills the entry
    // window with that CNPJ.
    void fornecedor() {
        sql("INSERT INTO FORNECEDORES (CODIGO, NOME, CGC, RAZAOSOCIAL) VALUES (1, 'DISTRIB', :C, 'DISTRIBUIDORA')",
            {{"C", QString::fromLatin1(entradas_teste::CnpjFornecedor)}});
    }
};

}  // namespace

TEST_F(JanelaEntradas, TwoItemsTypedWithKeysAreSavedAndMoveTheStock) {
    produto("7891000000011", "DIAZEPAM", "1234567890123");
    classe("1234567890123", "A");
    produto("7891000000028", "FENOBARBITAL");
    fornecedor();
    TEntradas j(nullptr, *dm, sessao);
    mostrar(j);
    EXPECT_EQ(focado(), "RbCompra");
    tecla(Qt::Key_Down);  // arrow keys do not change the origin
    EXPECT_TRUE(j.RbCompra->isChecked());
    tecla(Qt::Key_Return);
    EXPECT_EQ(focado(), "EdtDataNota");
    tecla(Qt::Key_Return);
    EXPECT_EQ(focado(), "EdtDataRecebimento");
    tecla(Qt::Key_Return);
    ASSERT_EQ(focado(), "EdtNumeroNota");
    digitar("45a67");
    EXPECT_EQ(j.EdtNumeroNota->text(), "4567");  // digits only

    // The supplier comes from the supplier registry, chosen there with Down and Enter.
    Modais modais;
    // Down and Return pick a row in a list that holds only supplier 1; Return must also close the
    // window, as every Modais action must.
    modais.quando("TFornecedor", [](QWidget* w) {
        auto* f = static_cast<registries::TFornecedor*>(w);
        f->lista()->setFocus();
        QTest::keyClick(f->lista(), Qt::Key_Down);
        QTest::keyClick(f->lista(), Qt::Key_Return);
    });
    tecla(Qt::Key_Tab);
    ASSERT_EQ(focado(), "BtnFornecedor");
    // Return opens TFornecedor modally and returns only after the Modais step has closed it, so
    // concluido() already holds.
    tecla(Qt::Key_Return);
    EXPECT_TRUE(modais.concluido());
    EXPECT_EQ(j.EdtFornecedor->text(), "44.555.666/0001-72");
    EXPECT_EQ(j.BtnFornecedor->focusPolicy(), Qt::ClickFocus);  // out of the tab order once filled

    // Back in the entry window (offscreen, no window manager reactivates it).
    j.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&j));
    // First item: known registration and class; the class chooser is skipped.
    ASSERT_EQ(focado(), "BtnFornecedor");
    tecla(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(focado(), "EdtNumeroNota");
    tecla(Qt::Key_Return);  // from the invoice number straight to the product search
    ASSERT_EQ(focado(), "EdtPesquisa");
    digitar("DIAZ");
    // The list filters while letters are typed, and DIAZ matches only DIAZEPAM.
    ASSERT_EQ(j.Produtos->rowCount(), 1);
    tecla(Qt::Key_Return);
    EXPECT_EQ(focado(), "GrdProdutos");
    // Choosing the product fills its masked registration and the class linked in
    // REGISTROMS_CLASSETERAPEUTICA, and locks the class combo.
    EXPECT_EQ(j.EdtRegistro->text(), "1.2345.6789.012-3");
    EXPECT_EQ(j.CmbClasse->currentText(), "ANTIMICROBIANO");
    EXPECT_FALSE(j.CmbClasse->isEnabled());
    tecla(Qt::Key_Return);
    ASSERT_EQ(focado(), "EdtLote");
    digitar("l-1");
    tecla(Qt::Key_Return);
    ASSERT_EQ(focado(), "EdtQuantidade");
    digitar("3,7");
    tecla(Qt::Key_Return);
    EXPECT_EQ(j.EdtQuantidade->text(), "3");  // packs are whole numbers
    EXPECT_EQ(focado(), "CmbUnidade");
    tecla(Qt::Key_Return);
    EXPECT_EQ(focado(), "EdtVencimento");
    tecla(Qt::Key_Return);
    EXPECT_EQ(focado(), "EdtRegistro");
    tecla(Qt::Key_Return);
    ASSERT_EQ(focado(), "BtnLancar");
    tecla(Qt::Key_Return);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("; ").toStdString();
    // The item is only pending, not yet stored, and focus returns to the search for the next
    // product.
    ASSERT_EQ(j.pendentes().size(), 1u);
    EXPECT_EQ(focado(), "EdtPesquisa");

    // Second item: no registration known; typed, and the class chosen by its initial.
    digitar("FENOB");
    // As with the first item, the first Return picks the product and the second leaves the grid
    // for the batch field.
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Return);
    ASSERT_EQ(focado(), "EdtLote");
    digitar("l2");
    tecla(Qt::Key_Return);
    digitar("1");
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Down);  // Frasco
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Return);
    ASSERT_EQ(focado(), "EdtRegistro");
    digitar("1555566667777");
    tecla(Qt::Key_Return);
    ASSERT_EQ(focado(), "CmbClasse");
    // The combo selects by initial, and "C" gives Controlado.
    digitar("C");
    tecla(Qt::Key_Return);
    ASSERT_EQ(focado(), "BtnLancar");
    tecla(Qt::Key_Return);
    ASSERT_EQ(j.pendentes().size(), 2u) << dialogs.messages().join("; ").toStdString();
    // Row 1 is the second item: its typed 13 digits are shown masked, and class letters are shown
    // as names.
    EXPECT_EQ(j.Pendentes->value(1, "RegistroMS").toString(), "1.5555.6666.777-7");
    EXPECT_EQ(j.Pendentes->value(0, "ClasseTerapeutica").toString(), "Antimicrobiano");
    EXPECT_EQ(j.Pendentes->value(1, "ClasseTerapeutica").toString(), "Controlado");
    EXPECT_EQ(j.Pendentes->value(1, "UnidadeMedida").toString(), "Fr");
    // The pending list is also kept in a file in the database folder, equal to the window's list.
    EXPECT_EQ(LerPendentes(ArquivoPendentes(banco.pasta())), j.pendentes());

    // F12 stores one ENTRADACONTROLADOS row for invoice 4567 and one stock row per batch, with
    // "l-1" saved as "L-1". It records the class of the new registration, deletes the pending file
    // and resets the form to its first field.
    tecla(Qt::Key_F12);
    EXPECT_EQ(dialogs.messages(), QStringList{"As entradas foram lançadas com sucesso!!!"});
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ENTRADACONTROLADOS WHERE NUMERONOTA = '4567' AND CNPJFORNECEDOR = :C",
                    {{"C", QString::fromLatin1(entradas_teste::CnpjFornecedor)}})
                  .toInt(),
              1);
    EXPECT_EQ(saldo("ESTOQUEANVISA", "7891000000011", "L-1"), 3.0);
    EXPECT_EQ(saldo("ESTOQUEANVISA", "7891000000028", "L2"), 1.0);
    EXPECT_EQ(valor("SELECT UNIDADEMEDIDA FROM ESTOQUEANVISA WHERE LOTE = 'L2'").toString(), "Fr");
    EXPECT_EQ(ClasseDoRegistro(*dm, "1555566667777"), "C");
    EXPECT_FALSE(QFile::exists(ArquivoPendentes(banco.pasta())));
    EXPECT_TRUE(j.pendentes().empty());
    EXPECT_TRUE(j.EdtNumeroNota->text().isEmpty());
    EXPECT_TRUE(j.EdtFornecedor->text().isEmpty());
    EXPECT_EQ(focado(), "RbCompra");
}

TEST_F(JanelaEntradas, PendingItemsSurviveARestartAndAFailedSave) {
    produto("7891", "DIAZEPAM");
    fornecedor();
    std::vector<ItemEntrada> quatro;
    // i == 3 gives the third item zero quantity, so the four items hold 1, 2, 0 and 4 packs.
    for (int i = 1; i <= 4; ++i)
        quatro.push_back(medicamento("7891", "1234567890123", QStringLiteral("L%1").arg(i), i == 3 ? 0 : i));
    {
        // This window is destroyed at the end of the scope, so the next one can only get the items
        // from the pending file.
        TEntradas j(nullptr, *dm, sessao);
        EXPECT_TRUE(j.pendentes().empty());
        j.ReceberImportacao(
            CabecalhoEntrada{"C", hoje, hoje, "88", QString::fromLatin1(entradas_teste::CnpjFornecedor)}, quatro);
        EXPECT_EQ(j.EdtNumeroNota->text(), "88");
    }
    TEntradas j(nullptr, *dm, sessao);  // opened again: the items, an empty header
    EXPECT_EQ(j.pendentes(), quatro);
    EXPECT_EQ(j.Pendentes->rowCount(), 4);
    EXPECT_TRUE(j.EdtNumeroNota->text().isEmpty());
    EXPECT_TRUE(j.RbCompra->isChecked());
    j.EdtNumeroNota->setText("88");
    // The header was not restored after reopening, so the save stops at the missing supplier.
    j.BtnGravarClick();
    EXPECT_EQ(dialogs.messages(), QStringList{"É obrigatório o preenchimento do CNPJ do fornecedor!!!"});
    j.ReceberImportacao(CabecalhoEntrada{"C", hoje, hoje, "88", QString::fromLatin1(entradas_teste::CnpjFornecedor)},
                        quatro);
    dialogs.clear();
    // With a full header the save is attempted and fails. It shows one error dialog and writes no
    // ENTRADACONTROLADOS row, while the pending items, their file and the invoice number all
    // remain.
    EXPECT_FALSE(j.BtnGravarClick());
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].kind, ScriptedDialogs::Kind::Error);
    EXPECT_TRUE(dialogs.calls()[0].text.startsWith("Falha na operação!!!"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ENTRADACONTROLADOS").toInt(), 0);
    EXPECT_EQ(j.pendentes(), quatro);
    EXPECT_EQ(LerPendentes(ArquivoPendentes(banco.pasta())), quatro);
    EXPECT_EQ(j.EdtNumeroNota->text(), "88");

    // Removing: one row after a confirmation, then all.
    dialogs.answerQuestion(true);
    j.GrdPendentes->setCurrentIndex(j.Pendentes->index(2, 0));
    j.BtnExcluirClick();
    ASSERT_EQ(j.pendentes().size(), 3u);
    EXPECT_EQ(j.pendentes()[2].Lote, "L4");
    dialogs.answerQuestion(false);
    j.BtnExcluirTodosClick();
    EXPECT_EQ(j.pendentes().size(), 3u);
    dialogs.answerQuestion(true);
    j.BtnExcluirTodosClick();
    EXPECT_TRUE(j.pendentes().empty());
    EXPECT_TRUE(LerPendentes(ArquivoPendentes(banco.pasta())).empty());
    dialogs.clear();
    // With nothing pending, Excluir reports it and asks no question.
    j.BtnExcluirClick();
    EXPECT_EQ(dialogs.messages(), QStringList{"Não existem registros a serem excluídos!!!"});
}

TEST_F(JanelaEntradas, TransformationChecksTheBatchNowAndOnTheReceiptDate) {
    produto("7891", "DIAZEPAM", "1234567890123");
    classe("1234567890123", "C");
    // Batch L1 gets 2 boxes received yesterday and 3 today, so it holds 5 now but only 2 as of
    // yesterday.
    entrada(medicamento("7891", "1234567890123", "L1", 2), 1);
    entrada(medicamento("7891", "1234567890123", "L1", 3), 0, "2");
    TEntradas j(nullptr, *dm, sessao);
    j.RbTransformacao->setChecked(true);
    EXPECT_FALSE(j.BtnImportar->isVisible() && j.isVisible());
    j.EdtPesquisa->setText("DIAZ");
    j.PesquisarProdutos();
    ASSERT_EQ(j.Produtos->rowCount(), 1);
    // In transformation mode the search shows the stock of the product, 5 boxes for DIAZEPAM.
    EXPECT_EQ(j.Produtos->value(0, "ESTOQUE").toDouble(), 5.0);
    EXPECT_EQ(j.CmbClasse->currentText(), "CONTROLADO");
    struct Caso {
        const char* packs;
        int diasRecebimento;
        QString mensagem;
    };
    const QString ontem = DataParaTexto(hoje.addDays(-1));
    // 6 packs exceed the 5 in the batch, and 3 packs dated yesterday exceed the 2 held then. 2
    // packs dated yesterday pass and become the one pending item. The dialogs are cleared for each
    // case, so only that case's messages are compared.
    const Caso casos[] = {
        {"6", 0, "Quantidade não disponível neste lote do medicamentos!!!"},
        {"3", 1, "Estoque não disponível em " + ontem + "!!!"},
        {"2", 1, QString()},
    };
    for (const auto& c : casos) {
        dialogs.clear();
        j.EdtDataRecebimento->setText(DataParaTexto(hoje.addDays(-c.diasRecebimento)));
        j.EdtQtdMedic->setText(c.packs);
        j.EdtQuantidade->setText("10,5");
        j.BtnLancarClick();
        EXPECT_EQ(dialogs.messages(), c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem}) << c.packs;
    }
    // Only the last case was launched: the batch comes from the stock row, 2 boxes are taken, and
    // 10.5 grams (typed as "10,5") are recorded.
    ASSERT_EQ(j.pendentes().size(), 1u);
    const ItemEntrada& t = j.pendentes()[0];
    EXPECT_EQ(t.Tipo, "T");
    EXPECT_EQ(t.Lote, "L1");
    EXPECT_EQ(t.QuantMedicTransf, 2.0);
    EXPECT_EQ(t.Quantidade, 10.5);
    EXPECT_EQ(t.UnidadeMedida, "Gr");
    EXPECT_EQ(t.ClasseTerapeutica, "C");
    EXPECT_EQ(t.Vencimento, hoje);
    EXPECT_EQ(j.Pendentes->value(0, "UnidMedicTransf").toString(), "Cx");
}
