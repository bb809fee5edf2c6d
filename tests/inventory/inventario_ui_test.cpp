// The inventory window driven offscreen on a real database: the three entry pages, the known
// class, deletion, printing, the confirmation and what is refused once confirmed.
#include "InventarioTeste.h"
#include "common/Formatos.h"
#include "common/GridModel.h"
#include "common/Texto.h"
#include "inventory/FInventarioAnvisa.h"
#include "inventory/RelInventario.h"
#include "inventory/UInventario.h"
#include "inventory/URegrasInventario.h"
#include "reports/Pdf.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>

using inventariotest::Inventario;
using namespace inventory;

namespace {

// The sentence that every blocked action must show once the inventory is confirmed. It is read
// with fromUtf8 because it holds accented letters.
const QString kConfirmado = QString::fromUtf8(mensagens::InventarioConfirmado);

// Adds to the database fixture a window that lives until the test ends, plus helpers that type and
// select the way a user does.
class JanelaInventario : public Inventario {
protected:
    // Builds the window over the fixture's database and session with no parent. It waits until the
    // window is active, because key clicks and the focus checks need it. Assigning to w destroys
    // any window opened before, which the confirmation test relies on when it reopens the window.
    TInventarioAnvisa& abrir() {
        w = std::make_unique<TInventarioAnvisa>(nullptr, *dm, sessao);
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return *w;
    }
    // Selecting all first makes the typed text replace what the field held. keyClicks goes through
    // the field's own key handling, so masks and upper-casing take effect ("ab12" becomes "AB12").
    static void digitar(QLineEdit* e, const QString& texto) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
    }
    // Moves focus to the grid and makes the given row current at column 0. The window reacts to
    // that current-row change, for example by filling the registration field on the products page.
    static void selecionar(QTableView* g, int linha) {
        g->setFocus();
        g->setCurrentIndex(g->model()->index(linha, 0));
    }
    // Returns an empty name when no widget has focus, so the comparisons never dereference a null
    // pointer.
    QString focado() const { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : ""; }
    // Destroys the window before the next test opens its own.
    void TearDown() override { w.reset(); }

    // Owns the window under test. Resetting it closes and destroys the window.
    std::unique_ptr<TInventarioAnvisa> w;
};

// ------------------------------------------------------------------ barcode page

TEST_F(JanelaInventario, BarcodeFillsTheLineLocksTheKnownClassAndRefusesTheSameBatchTwice) {
    // The product's registration is also put in the class register as C, so the window must show
    // the class and lock it.
    produto("7891000000011", "CLONAZEPAM", "2MG CX 30 COMP", "1234567890123");
    classe("1234567890123", "C");
    auto& j = abrir();
    EXPECT_EQ(j.windowTitle(), QString::fromUtf8("Exportação de Inventário para ANVISA (SNGPC)"));
    EXPECT_EQ(j.LblSituacao->text(), QString::fromUtf8("Inventário não Confirmado"));
    // Without a shared database the products page does not exist, and the barcode page is the
    // current one.
    EXPECT_EQ(j.TabProdutos, nullptr);
    ASSERT_EQ(j.PageControl->currentWidget(), j.TabCodigoBarras);

    // Return in the barcode field runs the lookup and fills registration, name, presentation,
    // laboratory and class from the product.
    digitar(j.EdtCodigoBarras, "7891000000011");
    QTest::keyClick(j.EdtCodigoBarras, Qt::Key_Return);
    EXPECT_EQ(ExtraiNumero(j.EdtRegistroMS->text()), "1234567890123");
    EXPECT_EQ(j.EdtNome->text(), "CLONAZEPAM");
    EXPECT_EQ(j.EdtApresentacao->text(), "2MG CX 30 COMP");
    EXPECT_EQ(j.CbLaboratorio->currentText(), "LAB BETA");
    EXPECT_EQ(j.CbClasse->currentText(), "CONTROLADO");
    EXPECT_FALSE(j.CbClasse->isEnabled());
    EXPECT_EQ(focado(), "EdtLote");  // the class cannot be chosen

    // Focus is already on the batch field after the lookup, so typing goes straight there. The
    // lower-case letters come out upper case.
    QTest::keyClicks(j.EdtLote, "ab12");
    EXPECT_EQ(j.EdtLote->text(), "AB12");
    digitar(j.EdtQuantidade, "2,5");
    // The unit is chosen by its long name. The expected row below stores it as "Fr".
    j.CbUnidade->setCurrentIndex(j.CbUnidade->findText("FRASCO"));
    j.BtnLancar->click();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("; ").toStdString();
    const auto linhas = dm->Consultar(
        "SELECT TIPO, CODIGO, REGISTROMS, NOME, APRESENTACAO, LABORATORIO, LOTE, "
        "QUANTIDADE, VENCIMENTO, UNIDADEMEDIDA, CLASSETERAPEUTICA FROM INVENTARIOANVISA");
    ASSERT_EQ(linhas.size(), 1u);
    // The expiry was never typed, so the stored expiry is today's date. The quantity 2,5 comes
    // back from the database as "2.500000".
    const QVariantList esperado{"M",   "7891000000011", "1234567890123", "CLONAZEPAM", "2MG CX 30 COMP",
                                15002, "AB12",          "2.500000",      hoje,         "Fr",
                                "C"};
    // Each column is compared as text, so the database's date and decimal types match the plain
    // values listed.
    for (int c = 0; c < esperado.size(); ++c)
        EXPECT_EQ(linhas[0].at(c).toString(), esperado[c].toString()) << "column " << c;
    // Reset for the next batch: batch cleared, quantity 1, focus on the barcode; the list shows the row.
    EXPECT_TRUE(j.EdtLote->text().isEmpty());
    EXPECT_EQ(j.EdtQuantidade->text(), "1,000");
    EXPECT_EQ(focado(), "EdtCodigoBarras");
    EXPECT_EQ(j.Modelo->rowCount(), 1);

    // The same barcode, registration and batch again.
    digitar(j.EdtLote, "AB12");
    j.BtnLancar->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(mensagens::LoteJaLancado)});
    EXPECT_EQ(contar("SELECT COUNT(*) FROM INVENTARIOANVISA"), 1);
    EXPECT_EQ(j.EdtLote->text(), "AB12");  // the typed values stay
}

// An unknown barcode shows ProdutoNaoLocalizado and moves focus to the registration for typing by
// hand. A barcode found only in the guide fills the line without any message.
TEST_F(JanelaInventario, UnknownBarcodeIsTypedByHandAndTheGuideIsSearchedAfterTheProducts) {
    guia("7899999999991", "1111111111111", "FENOBARBITAL", "100MG");
    auto& j = abrir();
    digitar(j.EdtCodigoBarras, "7890000000000");
    QTest::keyClick(j.EdtCodigoBarras, Qt::Key_Return);
    EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(mensagens::ProdutoNaoLocalizado)});
    EXPECT_EQ(focado(), "EdtRegistroMS");
    EXPECT_TRUE(j.EdtNome->text().isEmpty());
    // A registration with no class on record leaves the class open and empty.
    digitar(j.EdtRegistroMS, "1999999999999");
    EXPECT_TRUE(j.CbClasse->isEnabled());
    EXPECT_TRUE(j.CbClasse->currentText().isEmpty());

    dialogs.clear();
    // The guide's registration has no known class either, so focus goes to the class combo instead
    // of the batch.
    digitar(j.EdtCodigoBarras, "7899999999991");
    QTest::keyClick(j.EdtCodigoBarras, Qt::Key_Return);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(j.EdtNome->text(), "FENOBARBITAL");
    EXPECT_EQ(j.CbLaboratorio->currentText(), "LAB ALFA");
    EXPECT_EQ(focado(), "CbClasse");  // the class is open: it takes the focus
}

// The barcode page's registration message is expected here, not the products page's wording.
// Nothing is inserted, and the batch typed stays in place.
TEST_F(JanelaInventario, ARefusedLineKeepsTheFieldsAndFocusesTheFieldAtFault) {
    auto& j = abrir();
    digitar(j.EdtCodigoBarras, "7891000000011");
    digitar(j.EdtRegistroMS, "2234567890123");
    digitar(j.EdtNome, "ALGUM");
    digitar(j.EdtLote, "L1");
    j.BtnLancar->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8("Registro MS inválido!!!")});
    EXPECT_EQ(focado(), "EdtRegistroMS");
    EXPECT_EQ(j.EdtLote->text(), "L1");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM INVENTARIOANVISA"), 0);
}

// ------------------------------------------------------------------ raw materials

TEST_F(JanelaInventario, RawMaterialIsStoredUnderItsDcbPaddedToFive) {
    insumo("123", "MORFINA");
    insumo("45678", "CODEINA");
    auto& j = abrir();
    j.PageControl->setCurrentWidget(j.TabInsumos);
    digitar(j.EdtPesquisaInsumo, "123");
    ASSERT_EQ(j.ModeloInsumos->rowCount(), 1);  // "00123" equals the padded DCB
    selecionar(j.GradeInsumos, 0);
    // Typed in lower case, stored as "LOTE 9".
    digitar(j.EdtLoteInsumo, "lote 9");
    // Seven decimals are typed. The row keeps six, rounded: 12.3456789 becomes 12.345679.
    digitar(j.EdtQuantidadeInsumo, "12,3456789");
    // Batch and quantity already pass, so the blank supplier CNPJ is the check that refuses this
    // first attempt.
    j.BtnLancarInsumo->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8("C.N.P.J. do Fornecedor não pode estar em branco!!!")});
    dialogs.clear();
    // setText fills the masked field directly instead of typing through it.
    j.EdtCnpjFornecedor->setText("11.222.333/0001-81");
    j.CbUnidadeInsumo->setCurrentIndex(j.CbUnidadeInsumo->findText("Mililitro"));
    j.BtnLancarInsumo->click();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("; ").toStdString();
    const auto l = dm->Consultar(
        "SELECT TIPO, CODIGO, REGISTROMS, NOME, LOTE, QUANTIDADE, UNIDADEMEDIDA, "
        "CNPJFORNECEDOR FROM INVENTARIOANVISA");
    ASSERT_EQ(l.size(), 1u);
    // The quantity column is compared against itself here, because its value is checked with six
    // decimals on the next line.
    EXPECT_EQ(l[0].values(),
              (QVariantList{"I", "123", "00123", "MORFINA", "LOTE 9", l[0].at(5), "Ml", "11222333000181"}));
    EXPECT_EQ(fb::toDecimal(l[0].at(5), 6).toString(), "12.345679");  // six decimals
    // Reset: search, batch and supplier cleared, focus back on the search.
    EXPECT_TRUE(j.EdtPesquisaInsumo->text().isEmpty());
    EXPECT_TRUE(j.EdtCnpjFornecedor->text().isEmpty());
    EXPECT_EQ(focado(), "EdtPesquisaInsumo");
    // The list shows the raw-material rows only, with six decimals.
    ASSERT_EQ(j.Modelo->rowCount(), 1);
    // The list shows the quantity with a comma and six decimals.
    EXPECT_EQ(j.Modelo->data(j.Modelo->index(0, j.Modelo->columnIndex("QUANTIDADE"))).toString(), "12,345679");

    // Typing on the raw-material list goes on in its search box.
    selecionar(j.GradeInsumos, 0);
    // Keys typed on the raw-material grid go on in its search box, and focus moves there. "cod"
    // leaves only CODEINA listed.
    QTest::keyClicks(j.GradeInsumos, "cod");
    EXPECT_EQ(j.EdtPesquisaInsumo->text(), "cod");
    EXPECT_EQ(focado(), "EdtPesquisaInsumo");
    EXPECT_EQ(j.ModeloInsumos->rowCount(), 1);
}

// ------------------------------------------------------------------ shared database page

TEST_F(JanelaInventario, SharedDatabaseRefusesARegistrationAndBatchAlreadyInUnderAnotherCode) {
    // The shared-database session replaces the barcode page with the products page.
    sessao.bancoCompartilhado = true;
    produto("555", "RITALINA", "10MG", "1222222222222");
    // This product has no registration of its own. The guide entry with the same barcode supplies
    // one.
    produto("556", "RITALINA LA", "20MG", QVariant());
    guia("556", "1333333333333", "RITALINA LA", "20MG");
    // A row already launched under another code holds registration 1222222222222 and batch L7. The
    // products page must refuse that pair whatever the code.
    linha("M", "9990000000000", "1222222222222", "L7", "1");
    auto& j = abrir();
    EXPECT_EQ(j.TabCodigoBarras, nullptr);
    ASSERT_EQ(j.PageControl->currentWidget(), j.TabProdutos);
    digitar(j.EdtPesquisaProduto, "RITALINA");
    ASSERT_EQ(j.ModeloProdutos->rowCount(), 2);
    // A product without registration takes the guide's by its barcode.
    const int semRegistro = j.ModeloProdutos->value(0, "CODIGO").toString() == "556" ? 0 : 1;
    selecionar(j.GradeProdutos, semRegistro);
    EXPECT_EQ(ExtraiNumero(j.EdtRegistroProduto->text()), "1333333333333");
    selecionar(j.GradeProdutos, 1 - semRegistro);
    EXPECT_EQ(ExtraiNumero(j.EdtRegistroProduto->text()), "1222222222222");
    // No class was put in the register for this registration, so the class shown comes from the
    // existing inventory row.
    EXPECT_EQ(j.CbClasseProduto->currentText(), "CONTROLADO");  // the inventory row's class
    EXPECT_FALSE(j.CbClasseProduto->isEnabled());
    digitar(j.EdtLoteProduto, "L7");
    j.BtnLancarProduto->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(mensagens::RegistroLoteJaLancado)});
    EXPECT_EQ(focado(), "EdtRegistroProduto");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM INVENTARIOANVISA"), 1);

    dialogs.clear();
    // A new batch for the same registration is accepted and stored under the selected product's
    // code and name.
    digitar(j.EdtLoteProduto, "L8");
    j.BtnLancarProduto->click();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("; ").toStdString();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM INVENTARIOANVISA WHERE CODIGO = '555' AND LOTE = 'L8' "
                     "AND REGISTROMS = '1222222222222' AND NOME = 'RITALINA' AND LABORATORIO = 15002"),
              1);
    // After the launch the class combo is open again and focus returns to the search.
    EXPECT_TRUE(j.CbClasseProduto->isEnabled());
    EXPECT_EQ(focado(), "EdtPesquisaProduto");
}

// ------------------------------------------------------------------ row actions

TEST_F(JanelaInventario, DeletionAsksAndCopiesGoToTheClipboard) {
    linha("M", "7891000000011", "1234567890123", "L1", "3");
    auto& j = abrir();
    ASSERT_EQ(j.Modelo->rowCount(), 1);
    selecionar(j.Grade, 0);
    // true copies the registration with its mask, false copies the digits only.
    j.CopiarRegistroMS(true);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "1.2345.6789.012-3");
    j.CopiarRegistroMS(false);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "1234567890123");
    j.CopiarCodigoBarras();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "7891000000011");

    // The scripted reply answers the next question. "No" leaves the row in place.
    dialogs.answerQuestion(false);
    j.BtnExcluirClick();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM INVENTARIOANVISA"), 1);
    dialogs.answerQuestion(true);
    j.BtnExcluirClick();
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Question),
              (QStringList{"Confirma a exclusão?", "Confirma a exclusão?"}));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM INVENTARIOANVISA"), 0);
    EXPECT_EQ(j.Modelo->rowCount(), 0);
    // With the list empty, deleting and copying each show their own message, in the order called.
    j.BtnExcluirClick();
    j.CopiarCodigoBarras();
    EXPECT_EQ(dialogs.messages(), (QStringList{QString::fromUtf8(mensagens::NadaParaExcluir),
                                               QString::fromUtf8(mensagens::NenhumItemSelecionado)}));
}

// The next modal window must be `nome`; `acao` runs on it (and must close it).
class QuandoModal {
public:
    // Polls every 10 ms for the active modal widget and marks each one it sees, so it handles each
    // dialog only once. The dialog named `nome` gets `acao`, and any other modal is closed. Either
    // step runs from a zero-delay timer tied to the dialog, so it is dropped if the dialog is
    // destroyed first.
    QuandoModal(const char* nome, std::function<void(QWidget*)> acao) : nome_(QLatin1String(nome)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this, acao] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible() || w->property("visto").toBool()) return;
            w->setProperty("visto", true);
            vistas << w->objectName();
            if (w->objectName() == nome_)
                QTimer::singleShot(0, w, [w, acao] { acao(w); });
            else
                QTimer::singleShot(0, w, &QWidget::close);
        });
        timer_.start();
    }
    // Object names of the modals seen, in order. A test can use it to check that no other dialog
    // appeared.
    QStringList vistas;

private:
    QString nome_;
    // A member, so the polling stops when the object is destroyed. That is why each use sits in
    // its own braces.
    QTimer timer_;
};

TEST_F(JanelaInventario, RowDialogsChangeBatchQuantitySupplierAndClass) {
    insumo("123", "MORFINA");
    linha("M", "7891000000011", "1234567890123", "L1", "3");
    linha("I", "123", "00123", "L3", "0.5");
    auto& j = abrir();
    // On the barcode page the list holds the medicine row, so row 0 is the M row.
    selecionar(j.Grade, 0);
    {
        QuandoModal m("TFrmAlteraQuantidade", [](QWidget* d) {
            d->findChild<QLineEdit*>("edtLote")->setText("L5");
            d->findChild<QLineEdit*>("edtQuantidade")->setText("7,5");
            d->findChild<QPushButton*>("btnOK")->click();
        });
        // The call returns only after the dialog is closed by btnOK. vistas proves that no other
        // modal appeared in between.
        j.AlterarLoteQuantidade();
        EXPECT_EQ(m.vistas, QStringList{"TFrmAlteraQuantidade"});
    }
    EXPECT_EQ(contar("SELECT COUNT(*) FROM INVENTARIOANVISA WHERE TIPO = 'M' AND LOTE = 'L5' AND QUANTIDADE = 7.5"), 1);
    EXPECT_EQ(j.Modelo->value(0, "LOTE").toString(), "L5");

    // The class correction of the row's registration; the known class is applied again.
    digitar(j.EdtRegistroMS, "1234567890123");
    EXPECT_EQ(j.CbClasse->currentText(), "CONTROLADO");
    selecionar(j.Grade, 0);
    {
        QuandoModal m("TFrmCorrecaoClasseTerapeutica", [](QWidget* d) {
            auto* cb = d->findChild<QComboBox*>("cbClasse");
            cb->setCurrentIndex(cb->findText("ANTIMICROBIANO"));
            d->findChild<QPushButton*>("btnAlterar")->click();
        });
        // After the correction the stored class is A, and the combo shows it again, still locked.
        j.AlterarClasse();
    }
    EXPECT_EQ(valor("SELECT CLASSETERAPEUTICA FROM INVENTARIOANVISA WHERE TIPO = 'M'").toString(), "A");
    EXPECT_EQ(j.CbClasse->currentText(), "ANTIMICROBIANO");
    EXPECT_FALSE(j.CbClasse->isEnabled());

    j.PageControl->setCurrentWidget(j.TabInsumos);
    selecionar(j.Grade, 0);
    {
        QuandoModal m("TFrmAlteraQuantInsumo", [](QWidget* d) {
            d->findChild<QLineEdit*>("edtQuantidade")->setText("0,75");
            d->findChild<QPushButton*>("btnOK")->click();
        });
        j.AlterarLoteQuantidade();
    }
    EXPECT_EQ(contar("SELECT COUNT(*) FROM INVENTARIOANVISA WHERE TIPO = 'I' AND LOTE = 'L3' AND QUANTIDADE = 0.75 "
                     "AND CNPJFORNECEDOR = '11222333000181'"),
              1);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("; ").toStdString();
}

// ------------------------------------------------------------------ printing

TEST_F(JanelaInventario, PrintListsEveryRowByTypeClassAndName) {
    insumo("123", "MORFINA");
    linha("M", "7891000000011", "1234567890123", "L1", "2.5", "A", "AMOXICILINA");
    linha("M", "7891000000028", "1234567890999", "L2", "1", "C", "ALPRAZOLAM");
    linha("I", "123", "00123", "L3", "0.125", "C", "MORFINA");
    // The report goes to a PDF file, whose extracted text is searched below.
    const QString pdf = banco.arquivo("inventario.pdf");
    reports::GerarPdf(RelatorioInventario(*dm), pdf);
    const QString t = reportstest::Simples(reportstest::TextoPdf(pdf));
    EXPECT_TRUE(t.contains(QString::fromUtf8(TituloRelatorioInventario))) << t.toStdString();
    EXPECT_TRUE(t.contains(DataParaTexto(hoje))) << t.toStdString();
    // Raw materials first ("I" before "M"), then antibiotics before controlled medicines.
    const int insumoEm = t.indexOf("Insumo 123 L3 MORFINA");
    const int antibioticoEm = t.indexOf("Medicamento 7891000000011 L1 AMOXICILINA");
    const int controladoEm = t.indexOf("Medicamento 7891000000028 L2 ALPRAZOLAM");
    ASSERT_GE(insumoEm, 0) << t.toStdString();
    ASSERT_GE(antibioticoEm, 0) << t.toStdString();
    ASSERT_GE(controladoEm, 0) << t.toStdString();
    EXPECT_LT(insumoEm, antibioticoEm);
    EXPECT_LT(antibioticoEm, controladoEm);
    // The raw-material line shows its quantity with six decimals, the padded DCB and the masked
    // supplier CNPJ. The medicine line shows the masked registration.
    for (const char* trecho :
         {"0,125000 00123 11.222.333/0001-81", "2,500000 1.2345.6789.012-3", "Antibiótico", "Controlado"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(trecho))) << trecho << "\n" << t.toStdString();
}

// ------------------------------------------------------------------ confirmation

TEST_F(JanelaInventario, AnEmptyInventoryIsNotConfirmed) {
    // With no rows, confirming is refused before any question, and no confirmation is recorded.
    auto& j = abrir();
    j.BtnConfirmar->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8("O inventário não pode estar vazio!!!")});
    EXPECT_EQ(contar("SELECT COUNT(*) FROM GRAVACAOINVENTARIO"), 0);
}

struct CasoReferencia {
    // Case name, used as the parameter name.
    const char* nome;
    int dias;              // from the server's date
    const char* mensagem;  // empty: accepted up to the question
};

// Combines the window fixture with a parameter, so each date case runs on a freshly opened window.
class ReferenciaJanela : public JanelaInventario, public ::testing::WithParamInterface<CasoReferencia> {};

// An accepted date reaches the confirmation question, which is answered "no". A refused date shows
// its message and focuses the date field. Either way nothing is recorded and the window stays
// open.
TEST_P(ReferenciaJanela, ReferenceDateBoundsFromTheServerDate) {
    linha("M", "7891000000011", "1234567890123", "L1", "1");
    auto& j = abrir();
    digitar(j.EdtDataReferencia, DataParaTexto(hoje.addDays(GetParam().dias)));
    const bool aceita = QString(GetParam().mensagem).isEmpty();
    if (aceita) dialogs.answerQuestion(false);  // stops at the question: nothing recorded
    j.BtnConfirmar->click();
    if (aceita) {
        EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Question),
                  QStringList{QString::fromUtf8(mensagens::PerguntaConfirmacao)});
        EXPECT_TRUE(dialogs.messages().isEmpty());
    } else {
        EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(GetParam().mensagem)});
        EXPECT_EQ(focado(), "EdtDataReferencia");
    }
    EXPECT_EQ(contar("SELECT COUNT(*) FROM GRAVACAOINVENTARIO"), 0);
    EXPECT_TRUE(j.isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ReferenciaJanela,
    ::testing::Values(CasoReferencia{"Hoje", 0, ""}, CasoReferencia{"SeteDiasAtras", -7, ""},
                      CasoReferencia{"OitoDiasAtras", -8,
                                     "A diferença entra a data atual e a data de referência do inventário não pode "
                                     "ser maior que 7 dias!!!"},
                      CasoReferencia{"Amanha", 1,
                                     "A data de referência do inventário não pode ser maior que a data atual!!!"}),
    [](const auto& info) { return std::string(info.param.nome); });

// A "yes" records the confirmation with its reference date and user and rebuilds both stock tables
// from the inventory rows. The window then closes as accepted, and once reopened it refuses every
// change.
TEST_F(JanelaInventario, ConfirmationRecordsTheInventoryAndThenEveryChangeIsRefused) {
    insumo("123", "MORFINA");
    linha("M", "7891000000011", "1234567890123", "L1", "4");
    linha("I", "123", "00123", "L3", "0.5");
    auto& j = abrir();
    int renovacoes = 0;
    // The refresh hook checks that no message has been shown yet, so the main window must be
    // refreshed before the success message.
    j.aoConfirmar = [&] {
        ++renovacoes;
        // The main window is refreshed before the success message.
        EXPECT_TRUE(dialogs.messages().isEmpty());
    };
    digitar(j.EdtDataReferencia, DataParaTexto(hoje.addDays(-2)));
    dialogs.answerQuestion(true);
    j.BtnConfirmar->click();
    EXPECT_EQ(renovacoes, 1);
    // Two messages in order: the success sentence, then the sending instructions.
    EXPECT_EQ(dialogs.messages(), (QStringList{QString::fromUtf8(mensagens::ConfirmadoComSucesso), InstrucoesEnvio()}));
    EXPECT_EQ(j.result(), QDialog::Accepted);
    const auto g = dm->Consultar("SELECT DATA, USUARIO FROM GRAVACAOINVENTARIO");
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].at(0).toDate(), hoje.addDays(-2));
    EXPECT_EQ(g[0].at(1).toString(), sessao.nomeUsuario);
    // The stock is rebuilt from the inventory.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ESTOQUEANVISA WHERE CODIGOPRODUTO = '7891000000011' AND LOTE = 'L1' "
                     "AND QUANTIDADE = 4"),
              1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ESTOQUEINSUMO WHERE CODIGOINSUMO = '123' AND QUANTIDADE = 0.5"), 1);

    // Opened again: read-only, and every change attempt is refused with the same sentence.
    w.reset();
    dialogs.clear();
    auto& k = abrir();
    EXPECT_EQ(k.LblSituacao->text(), QString::fromUtf8("Inventário confirmado em: ") + DataParaTexto(hoje.addDays(-2)));
    for (QPushButton* b : {k.BtnLancar, k.BtnLancarInsumo, k.BtnExcluir, k.BtnConfirmar})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(k.BtnImprimir->isEnabled());
    selecionar(k.Grade, 0);
    // The slots are called directly, bypassing the disabled buttons, so each one must refuse by
    // itself with the confirmed-inventory sentence.
    const std::vector<std::pair<const char*, std::function<void()>>> tentativas{{"Lancar", [&] { k.BtnLancarClick(); }},
                                                                                {"LancarInsumo", [&] { k.BtnLancarInsumoClick(); }},
                                                                                {"Excluir", [&] { k.BtnExcluirClick(); }},
                                                                                {"CopiarRegistro", [&] { k.CopiarRegistroMS(true); }},
                                                                                {"CopiarCodigo", [&] { k.CopiarCodigoBarras(); }},
                                                                                {"AlterarLoteQuantidade", [&] { k.AlterarLoteQuantidade(); }},
                                                                                {"AlterarClasse", [&] { k.AlterarClasse(); }},
                                                                                {"Confirmar", [&] { k.BtnConfirmarClick(); }}};
    for (const auto& [nome, tentar] : tentativas) {
        dialogs.clear();
        tentar();
        EXPECT_EQ(dialogs.messages(), QStringList{kConfirmado}) << nome;
    }
    // The refused actions left both inventory rows and the single confirmation untouched.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM INVENTARIOANVISA"), 2);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM GRAVACAOINVENTARIO"), 1);
}

}  // namespace
