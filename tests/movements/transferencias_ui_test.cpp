// The transfer screen driven offscreen with key events on a real database.
#include "common/Formatos.h"
#include "common/Texto.h"
#include "data/Sessao.h"
#include "data/UVerificaEstoque.h"
#include "lotes_tela_apoio.h"
#include "movements/FGradeEstoque.h"
#include "movements/FTransferencias.h"
#include "perdas_apoio.h"
#include "support/BancoTeste.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <memory>

using namespace movements;
using namespace perdastest;

namespace {

// Fourteen digits that differ from a valid CNPJ only in the last one.
const QString kDestinoDigitoErrado = QStringLiteral("11222333000182");

// Adds an entry of kind "I" dated three days back. Its 2.5 is the raw-material amount that the
// save-time test below sends in full.
class TelaTransferencias : public TelaLotes<TTransfAnvisa> {
protected:
    void SetUp() override {
        TelaLotes::SetUp();
        entrada(*dm, "I", "123", "00123", "LI", "2.5", hoje.addDays(-3));
    }
    // The number of saved invoice headers, used to show that a refused save wrote nothing.
    int notas() { return dm->ConsultarValor("SELECT COUNT(*) FROM TRANSFERENCIAANVISA").toInt(); }
};

// Drives one full invoice through Return, Down and F12 only, then checks the window state, the
// saved rows and the stock tables.
TEST_F(TelaTransferencias, RecordsATransferWithTheKeyboardOnly) {
    abrir();
    EXPECT_EQ(w->windowTitle(), "Cadastro de Transferências - SNGPC ANVISA");
    EXPECT_TRUE(w->EdtCnpjDestino->hasFocus());
    digitar(kFornecedor);
    tecla(Qt::Key_Return);
    EXPECT_TRUE(w->EdtNumeroNota->hasFocus());
    // The number field drops the separators while the digits get through.
    digitar("4-5.2/1");  // separators cannot be typed
    EXPECT_EQ(w->EdtNumeroNota->text(), "4521");
    tecla(Qt::Key_Return);
    EXPECT_TRUE(w->EdtDataNota->hasFocus());
    // The invoice is dated 2 days back and the transfer 1 day back. Both dates stay in their
    // fields after the save so the next invoice can reuse them.
    digitar(DataParaTexto(hoje.addDays(-2)));
    tecla(Qt::Key_Return);
    digitar(DataParaTexto(hoje.addDays(-1)));
    tecla(Qt::Key_Return);  // the kind
    tecla(Qt::Key_Return);  // the search
    EXPECT_TRUE(w->Pesquisa->EdtPesquisa->hasFocus());
    digitar("L1");
    tecla(Qt::Key_Down);    // to the grid
    tecla(Qt::Key_Return);  // to the quantity
    EXPECT_TRUE(w->EdtQuantidade->hasFocus());
    digitar("2");
    tecla(Qt::Key_Return);  // unit
    tecla(Qt::Key_Return);  // the launch button
    EXPECT_TRUE(w->BtnLancar->hasFocus());
    // Return on the focused launch button launches the item with no dialog. Focus then goes back
    // to the search for the next item.
    tecla(Qt::Key_Return);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("; ").toStdString();
    ASSERT_EQ(w->itens().size(), 1u);
    EXPECT_TRUE(w->Pesquisa->EdtPesquisa->hasFocus());
    // The first column shows the registration in its masked form.
    EXPECT_EQ(w->GradeItens->model()->index(0, 0).data().toString(), "1.0000.0000.000-1");

    // F12 saves. The number and receiver are cleared, the launched items are emptied, and the
    // dates are kept.
    tecla(Qt::Key_F12);
    EXPECT_EQ(dialogs.messages(), QStringList{"Transferências cadastradas com sucesso!!!"});
    EXPECT_TRUE(w->itens().empty());
    EXPECT_EQ(w->EdtNumeroNota->text(), "");
    EXPECT_EQ(ExtraiNumero(w->EdtCnpjDestino->text()), "");
    EXPECT_EQ(w->EdtDataNota->text(), DataParaTexto(hoje.addDays(-2)));
    EXPECT_EQ(w->EdtDataTransferencia->text(), DataParaTexto(hoje.addDays(-1)));
    const auto cab =
        dm->Consultar("SELECT NUMERONOTA, DATANOTA, DATATRANSFERENCIA, CNPJDESTINO FROM TRANSFERENCIAANVISA");
    ASSERT_EQ(cab.size(), 1u);
    EXPECT_EQ(cab[0].at(0).toString(), "4521");
    EXPECT_EQ(cab[0].at(1).toDate(), hoje.addDays(-2));
    EXPECT_EQ(cab[0].at(2).toDate(), hoje.addDays(-1));
    EXPECT_EQ(cab[0].at(3).toString(), kFornecedor);
    // After 2 units leave, the batch balance of P1/L1 must read 3 at scale 6.
    EXPECT_EQ(saldo(*dm, "ESTOQUEANVISA", "CODIGOPRODUTO", "P1", "L1"), "3.000000");
    // Each difference that VerificarEstoque finds between the stock tables becomes a separate
    // failure, so after the save they must agree exactly.
    for (const auto& d : data::VerificarEstoque(dm->IBVordane()))
        ADD_FAILURE() << data::DescreverDiferenca(d).toStdString();
}

// `mensagens` lists the dialogs expected in order, and `notas` is the number of headers expected
// after the save.
struct CasoModo {
    const char* nome;
    bool insumoNaGravacao;  // the kind chosen on the screen when saving
    QStringList mensagens;
    int notas;
};

void PrintTo(const CasoModo& c, std::ostream* os) {
    *os << c.nome;
}

class DestinatarioPorModo : public TelaTransferencias, public ::testing::WithParamInterface<CasoModo> {};

// The receiver carries a wrong check digit. Switching to raw material after launching shows that
// the check follows the kind chosen at save time, not the kind of the launched item.
TEST_P(DestinatarioPorModo, TheReceiverCheckDigitIsCheckedOnlyInRawMaterialMode) {
    abrir();
    w->EdtCnpjDestino->setText(kDestinoDigitoErrado);
    w->EdtNumeroNota->setText("77");
    w->BtnLancarClick();                                    // a medicine item
    if (GetParam().insumoNaGravacao) w->RbInsumo->click();  // its batch has a known supplier
    w->BtnGravarClick();
    EXPECT_EQ(dialogs.messages(), GetParam().mensagens);
    EXPECT_EQ(notas(), GetParam().notas);
    // A successful save empties the launched items, while a refused one keeps the single item so
    // the user can correct and retry.
    EXPECT_EQ(w->itens().size(), GetParam().notas == 0 ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, DestinatarioPorModo,
    ::testing::Values(CasoModo{"medicine", false, {"Transferências cadastradas com sucesso!!!"}, 1},
                      CasoModo{"raw_material", true, {"CNPJ inválido."}, 0}),
    [](const auto& info) { return std::string(info.param.nome); });

// Letters can be typed into the number field, unlike separators. They are only refused at save,
// and focus returns to the number field while the item stays launched.
TEST_F(TelaTransferencias, AnInvoiceNumberWithLettersIsRefused) {
    abrir();
    w->EdtCnpjDestino->setText(kFornecedor);
    w->EdtNumeroNota->setFocus();
    digitar("12A");
    w->BtnLancarClick();
    w->BtnGravarClick();
    EXPECT_EQ(dialogs.messages(), QStringList{"Numero da Nota Fiscal Inválido!!!"});
    EXPECT_TRUE(w->EdtNumeroNota->hasFocus());
    EXPECT_EQ(notas(), 0);
    EXPECT_EQ(w->itens().size(), 1u);
}

// The last validation ends 2 days back. A transfer on that same day is refused and the next day is
// accepted, so the minimum date the screen passes on lies after FINALPERIODO.
TEST_F(TelaTransferencias, TheWholeRawMaterialBatchCanBeSentAtSaveTimeNotBeforeTheMinimumDate) {
    dm->Executar(
        "INSERT INTO VALIDACAOANVISA (SEQUENCIAL, DATA, HORA, INICIOPERIODO, FINALPERIODO, STATUSXML) "
        "VALUES (1, :D, '10:00:00', :I, :F, 'A')",
        {{"D", hoje}, {"I", hoje.addDays(-30)}, {"F", hoje.addDays(-2)}});
    abrir();
    w->EdtCnpjDestino->setText(kFornecedor);
    w->EdtNumeroNota->setText("9");
    w->EdtDataTransferencia->setText(DataParaTexto(hoje.addDays(-2)));
    w->RbInsumo->click();
    // The supplier field stays hidden because the entry from SetUp already carries a supplier for
    // this batch.
    EXPECT_FALSE(w->EdtCnpjFornecedor->isVisible());  // known from the entry
    // Typed with a decimal comma: 2,501 goes over the 2.5 entry and is refused, then 2,5 is
    // launched, leaving exactly one item.
    w->EdtQuantidade->setText("2,501");
    w->BtnLancarClick();
    w->EdtQuantidade->setText("2,5");
    w->BtnLancarClick();
    EXPECT_EQ(w->itens().size(), 1u);
    w->BtnGravarClick();
    EXPECT_EQ(dialogs.messages(),
              (QStringList{"Quantidade não disponível neste lote de insumos!!!",
                           "A data da transferência tem que ser maior que o período final do último envio do XML!!!"}));
    EXPECT_EQ(notas(), 0);
    w->EdtDataTransferencia->setText(DataParaTexto(hoje.addDays(-1)));
    w->BtnGravarClick();
    EXPECT_EQ(dialogs.messages().last(), "Transferências cadastradas com sucesso!!!");
    // The supplier known from the entry is copied into the saved item row.
    EXPECT_EQ(dm->ConsultarValor("SELECT CNPJFORNECEDOR FROM ITENSTRANSFERENCIAANVISA").toString(), kFornecedor);
}

// A raw-material batch with no known supplier: Tab from the unit reaches the supplier lookup while
// its CNPJ is empty, and goes straight to "Lançar" once it is filled.
TEST_F(TelaTransferencias, TheSupplierLookupIsInTheTabOrderOnlyWhileItsCnpjIsEmpty) {
    // This entry is given no supplier, so the supplier CNPJ field appears empty once the batch is
    // found.
    insumo(*dm, "456", "MIDAZOLAM");
    entrada(*dm, "I", "456", "00456", "LS", "3", hoje.addDays(-3), QString());
    abrir();
    w->RbInsumo->click();
    // `processEvents` lets the search finish and select the batch before the field's visibility is
    // checked.
    QTest::keyClicks(w->Pesquisa->EdtPesquisa, "MIDAZOLAM");
    QApplication::processEvents();
    ASSERT_TRUE(w->EdtCnpjFornecedor->isVisible());
    ASSERT_TRUE(w->EdtCnpjFornecedor->text().remove(QRegularExpression("[^0-9]")).isEmpty());
    // Tab is pressed from the unit twice, before and after the CNPJ is filled, so only the CNPJ
    // differs between the two focus checks.
    w->CbUnidade->setFocus();
    tecla(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->BtnFornecedor);
    w->EdtCnpjFornecedor->setText(kFornecedor);
    w->CbUnidade->setFocus();
    tecla(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->BtnLancar);
}

}  // namespace
