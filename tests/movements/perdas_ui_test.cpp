// The loss screen driven offscreen with key events on a real database.
#include "common/Formatos.h"
#include "data/Sessao.h"
#include "data/UVerificaEstoque.h"
#include "lotes_tela_apoio.h"
#include "movements/FGradeEstoque.h"
#include "movements/FPerdas.h"
#include "perdas_apoio.h"
#include "support/BancoTeste.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <functional>
#include <memory>

using namespace movements;
using namespace perdastest;

namespace {

class TelaPerdas : public TelaLotes<TPerdas> {
protected:
    void SetUp() override {
        TelaLotes::SetUp();
        // Both entries are dated three days back, so a loss dated from then to today passes the
        // stock-on-date check, while the case dated a month back falls before them. The
        // raw-material entry passes an empty QString as its supplier, which is why the supplier
        // field shows for that batch later.
        entrada(*dm, "M", "P1", R1, "L2", "4", hoje.addDays(-3));
        entrada(*dm, "I", "123", "00123", "LI", "2", hoje.addDays(-3), QString());
    }
    void semDiferencas() {
        // Each difference between stock and movements becomes a non-fatal failure carrying its
        // description, so one run reports all of them; an empty result passes.
        for (const auto& d : data::VerificarEstoque(dm->IBVordane()))
            ADD_FAILURE() << data::DescreverDiferenca(d).toStdString();
    }
    // Refusal cases expect 0 here, because they never reach Gravar.
    int perdasGravadas() { return dm->ConsultarValor("SELECT COUNT(*) FROM ITENSPERDA").toInt(); }
};

TEST_F(TelaPerdas, RecordsALossWithTheKeyboardOnly) {
    abrir();
    EXPECT_EQ(w->windowTitle(), "Cadastro de Perdas");
    EXPECT_TRUE(w->Pesquisa->EdtPesquisa->hasFocus());
    EXPECT_EQ(w->EdtData->text(), DataParaTexto(hoje));
    EXPECT_FALSE(w->EdtCnpjFornecedor->isVisible());  // medicines carry no supplier
    // "clona" narrows the search; Down then moves to the second listed batch, which the stored row
    // shows to be L2.
    digitar("clona");
    tecla(Qt::Key_Return);  // to the grid
    EXPECT_TRUE(w->Pesquisa->Grade->hasFocus());
    tecla(Qt::Key_Down);    // the second batch
    tecla(Qt::Key_Return);  // to the date
    EXPECT_TRUE(w->EdtData->hasFocus());
    digitar(DataParaTexto(hoje.addDays(-1)));
    tecla(Qt::Key_Return);  // reason
    tecla(Qt::Key_Down);    // "2 - Avaria"
    tecla(Qt::Key_Return);  // quantity
    EXPECT_TRUE(w->EdtQuantidade->hasFocus());
    // "2,5" becomes "2" when the field is left, and 2 is what gets stored: L2 held 4, so 2.000000
    // remains.
    digitar("2,5");
    tecla(Qt::Key_Return);  // unit: leaving the quantity keeps whole packs
    EXPECT_EQ(w->EdtQuantidade->text(), "2");
    tecla(Qt::Key_Down);    // "Frasco"
    tecla(Qt::Key_Return);  // the launch button
    EXPECT_TRUE(w->BtnLancar->hasFocus());
    // Return on the focused button launches the entry into the pending list; an empty message list
    // means no check refused it.
    tecla(Qt::Key_Return);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("; ").toStdString();
    ASSERT_EQ(w->pendentes().size(), 1u);
    EXPECT_TRUE(w->Pesquisa->EdtPesquisa->hasFocus());
    // After a launch the entry resets to quantity 1, the first reason and today's date, with focus
    // back on the search.
    EXPECT_EQ(w->EdtQuantidade->text(), "1");
    EXPECT_EQ(w->CbMotivo->currentIndex(), 0);
    EXPECT_EQ(w->EdtData->text(), DataParaTexto(hoje));
    EXPECT_EQ(w->GradePerdas->model()->index(0, 2).data().toString(), "Avaria");

    // F12 saves the pending list; the stored row has reason "2" for the chosen "Avaria", unit "Fr"
    // for "Frasco" and a NULL supplier for a medicine.
    tecla(Qt::Key_F12);
    EXPECT_EQ(dialogs.messages(), QStringList{"Perdas cadastradas com sucesso!!!"});
    EXPECT_TRUE(w->pendentes().empty());
    // QUANTIDADE is cast to NUMERIC(18,6) and formatted with 6 decimals, so the check compares
    // fixed text such as "2.000000".
    const auto l = dm->Consultar(
        "SELECT LOTE, CAST(QUANTIDADE AS NUMERIC(18,6)), MOTIVO, UNIDADEMEDIDA, DATAPERDA, "
        "REGISTROMS, CNPJFORNECEDOR FROM ITENSPERDA");
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].at(0).toString(), "L2");
    EXPECT_EQ(fb::toDecimal(l[0].at(1), 6).toString(), "2.000000");
    EXPECT_EQ(l[0].at(2).toString(), "2");
    EXPECT_EQ(l[0].at(3).toString(), "Fr");
    EXPECT_EQ(l[0].at(4).toDate(), hoje.addDays(-1));
    EXPECT_EQ(l[0].at(5).toString(), R1);
    EXPECT_TRUE(l[0].at(6).isNull());
    EXPECT_EQ(saldo(*dm, "ESTOQUEANVISA", "CODIGOPRODUTO", "P1", "L2"), "2.000000");
    semDiferencas();
}

// Describes one launch and its outcome. preparar runs on the database before the screen opens,
// lancar fills the entry on the open screen, and the remaining fields give the expected state
// after Lançar.
struct CasoRecusa {
    const char* nome;
    std::function<void(data::TDatacliente&, const QDate& hoje)> preparar;
    std::function<void(TPerdas&, const QDate& hoje)> lancar;  // fills the entry; "Lançar" follows
    QStringList mensagens;                                    // texts shown, in order
    size_t pendentes;                                         // losses in the list afterwards
    const char* foco;                                         // object name of the focused widget afterwards
};

// Makes gtest print a failing parameter by its name instead of as raw bytes.
void PrintTo(const CasoRecusa& c, std::ostream* os) {
    *os << c.nome;
}

class RecusasPerdas : public TelaPerdas, public ::testing::WithParamInterface<CasoRecusa> {};

// Lançar is triggered through its slot, so only the launch checks run. The message list must match
// in full and in order, and ITENSPERDA must stay empty because Gravar is never called.
TEST_P(RecusasPerdas, LaunchShowsTheFirstFailingCheck) {
    const CasoRecusa& c = GetParam();
    c.preparar(*dm, hoje);
    abrir();
    c.lancar(*w, hoje);
    w->BtnLancarClick();
    EXPECT_EQ(dialogs.messages(), c.mensagens);
    EXPECT_EQ(w->pendentes().size(), c.pendentes);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.foco));
    EXPECT_EQ(perdasGravadas(), 0);
}

void dataPerda(TPerdas& w, const QDate& d) {
    w.EdtData->setText(DataParaTexto(d));
}

// The last sending of the movement file covered up to the day before the batches arrived.
void enviado(data::TDatacliente& dm, const QDate& hoje) {
    // The period ends four days back and the batches arrived three days back. The cases built on
    // this row show that a loss date must come after FINALPERIODO: -4 is refused and -3 is
    // accepted.
    dm.Executar(
        "INSERT INTO VALIDACAOANVISA (SEQUENCIAL, DATA, HORA, INICIOPERIODO, FINALPERIODO, STATUSXML) "
        "VALUES (1, :D, '10:00:00', :I, :F, 'A')",
        {{"D", hoje}, {"I", hoje.addDays(-30)}, {"F", hoje.addDays(-4)}});
}

// Each case is named after its nome by the final lambda, so the test names read as the case.
// Accepted cases expect no message, one pending loss and focus back on EdtPesquisa.
INSTANTIATE_TEST_SUITE_P(
    Casos, RecusasPerdas,
    ::testing::Values(CasoRecusa{"dated_tomorrow",
                                 [](auto&, auto&) {},
                                 [](TPerdas& w, const QDate& h) { dataPerda(w, h.addDays(1)); },
                                 {"A data da perda não pode ser maior que a data atual!!!"},
                                 0,
                                 "EdtData"},
                      CasoRecusa{"dated_the_day_before_the_minimum_date",
                                 enviado,
                                 [](TPerdas& w, const QDate& h) { dataPerda(w, h.addDays(-4)); },
                                 {"A data da perda tem que ser maior que o período final do último envio do XML!!!"},
                                 0,
                                 "EdtData"},
                      CasoRecusa{"dated_on_the_minimum_date",
                                 enviado,
                                 [](TPerdas& w, const QDate& h) { dataPerda(w, h.addDays(-3)); },
                                 {},
                                 1,
                                 "EdtPesquisa"},
                      CasoRecusa{
                          "dated_before_the_batch_was_received",
                          [](auto&, auto&) {},
                          [](TPerdas& w, const QDate& h) { dataPerda(w, h.addMonths(-1)); },
                          {"Estoque não disponível em " + DataParaTexto(QDate::currentDate().addMonths(-1)) + "!!!"},
                          0,
                          "EdtQuantidade"},
                      CasoRecusa{"more_than_the_batch_holds",
                                 [](auto&, auto&) {},
                                 [](TPerdas& w, const QDate&) { w.EdtQuantidade->setText("6"); },
                                 {"Quantidade não disponível neste lote de medicamentos!!!"},
                                 0,
                                 "EdtQuantidade"},
                      CasoRecusa{"the_same_batch_twice",
                                 [](auto&, auto&) {},
                                 [](TPerdas& w, const QDate&) {
                                     // The first launch is accepted. Focus goes back to the search
                                     // as it would after a real launch, and the Lançar that
                                     // follows repeats the same batch.
                                     w.BtnLancarClick();
                                     w.Pesquisa->EdtPesquisa->setFocus();
                                 },
                                 {"Já foi feito um lançamento para este lote!!!"},
                                 1,
                                 "EdtPesquisa"},
                      CasoRecusa{"raw_material_without_a_known_supplier",
                                 [](auto&, auto&) {},
                                 [](TPerdas& w, const QDate&) {
                                     // Raw material takes the fractional quantity 0,25. This batch
                                     // came without a supplier, so a CNPJ has to be typed.
                                     w.RbInsumo->click();
                                     w.EdtQuantidade->setText("0,25");
                                 },
                                 {"É obrigatório o preenchimento do CNPJ do fornecedor!!!"},
                                 0,
                                 "EdtCnpjFornecedor"},
                      CasoRecusa{"raw_material_with_the_supplier_typed",
                                 [](auto&, auto&) {},
                                 [](TPerdas& w, const QDate&) {
                                     w.RbInsumo->click();
                                     w.EdtQuantidade->setText("0,25");
                                     w.EdtCnpjFornecedor->setText(kFornecedor);
                                 },
                                 {},
                                 1,
                                 "EdtPesquisa"}),
    [](const auto& info) { return std::string(info.param.nome); });

// The raw material goes in with 0,25 and a typed supplier, then the medicine with the default
// quantity 1. LIST joins the rows in SEQUENCIAL order and uses '-' for a NULL supplier, which
// gives "I:0.250000:<supplier>,M:1.000000:-".
TEST_F(TelaPerdas, ARawMaterialLossKeepsItsDecimalsAndSupplier) {
    abrir();
    w->RbInsumo->click();
    EXPECT_TRUE(w->EdtCnpjFornecedor->isVisible());  // the batch came without a supplier
    w->EdtQuantidade->setText("0,25");
    w->EdtCnpjFornecedor->setText(kFornecedor);
    w->BtnLancarClick();
    w->RbMedicamento->click();
    EXPECT_FALSE(w->EdtCnpjFornecedor->isVisible());
    w->BtnLancarClick();
    ASSERT_EQ(w->pendentes().size(), 2u);
    w->BtnGravarClick();
    EXPECT_EQ(dialogs.messages(), QStringList{"Perdas cadastradas com sucesso!!!"});
    EXPECT_EQ(
        dm->ConsultarValor("SELECT LIST(TIPO || ':' || CAST(QUANTIDADE AS NUMERIC(18,6)) || ':' || "
                           "COALESCE(CNPJFORNECEDOR, '-'), ',') FROM (SELECT * FROM ITENSPERDA ORDER BY SEQUENCIAL)")
            .toString(),
        "I:0.250000:" + kFornecedor + ",M:1.000000:-");
    semDiferencas();
}

TEST_F(TelaPerdas, StockChangedElsewhereShowsWhenTheFocusReturnsToTheSearch) {
    abrir();
    QTableView* grade = w->Pesquisa->Grade;
    ASSERT_EQ(grade->model()->rowCount(), 2);
    // L9 is written straight to the database, so the grid keeps its 2 rows until the search gets
    // focus again.
    entrada(*dm, "M", "P1", R1, "L9", "1", hoje.addDays(-1));
    EXPECT_EQ(grade->model()->rowCount(), 2);
    w->EdtData->setFocus();
    // processEvents delivers the focus changes, so the screen reacts before the row count is read.
    QApplication::processEvents();
    w->Pesquisa->EdtPesquisa->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(grade->model()->rowCount(), 3);
    // Unchanged stock is not searched again: the grid keeps the row chosen.
    grade->selectRow(1);
    w->EdtData->setFocus();
    w->Pesquisa->EdtPesquisa->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(grade->currentIndex().row(), 1);
}

TEST_F(TelaPerdas, DeletingAndSavingAnEmptyList) {
    abrir();
    // On an empty list, both actions only show their message and ask no question.
    w->BtnExcluirClick();
    w->BtnGravarClick();
    EXPECT_EQ(dialogs.messages(),
              (QStringList{"Não existem registros a serem excluídos!!!", "Nenhum item foi lançado!!!"}));
    w->BtnLancarClick();
    // The scripted answer is set before the click: "no" keeps the launched loss and "yes" removes
    // it.
    dialogs.answerQuestion(false);
    w->BtnExcluirClick();
    EXPECT_EQ(w->pendentes().size(), 1u);
    dialogs.answerQuestion(true);
    w->BtnExcluirClick();
    EXPECT_TRUE(w->pendentes().empty());
    ASSERT_FALSE(dialogs.calls().isEmpty());
    EXPECT_EQ(dialogs.calls().last().text, "Confirma a exclusão?");
}

TEST_F(TelaPerdas, LookingOnlyDisablesTheActions) {
    // The screen is built directly with true as its last argument instead of through abrir. Its
    // three action buttons are disabled, and calling Gravar's slot directly still shows nothing.
    TPerdas janela(nullptr, *dm, sessao, true);
    for (QPushButton* b : {janela.BtnLancar, janela.BtnExcluir, janela.BtnGravar}) EXPECT_FALSE(b->isEnabled());
    janela.BtnGravarClick();
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

}  // namespace
