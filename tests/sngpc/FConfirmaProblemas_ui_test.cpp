// The list of problems before sending: what it shows and how the keyboard answers it.
#include "sngpc/FConfirmaProblemas.h"

#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Two problems: the first has an empty last field, and the second fills every field.
std::vector<sngpc::ProblemaEnvio> problemas() {
    return {
        {"saidaMedicamentoVendaAoConsumidor", "Receita SP1 de 02/03/2026", "conselhoProfissional",
         "Conselho profissional do prescritor \"COREN\" não é aceito pela ANVISA (aceitos: CRM, CRMV, CRO, CRF, "
         "RMS).",
         "Cadastro de Receituários", ""},
        {"medicamentos", "Estoque de 03/03/2026", "quantidade", "O estoque do lote fica negativo (-4) no fim do dia.",
         "Cadastro de Entradas", "Registro MS 1000000000011 lote L1"}};
}

// One way of answering the window by keyboard, and whether ConfirmarProblemas must then return
// true, meaning send.
struct CasoTeclado {
    const char* nome;
    std::function<void(TConfirmaProblemas*)> acao;
    bool enviar;
};

class ConfirmaProblemasTeclado : public ::testing::TestWithParam<CasoTeclado> {};

// The window opens with "correct first" focused; every way of answering it by keyboard.
TEST_P(ConfirmaProblemasTeclado, AnswersAsChosen) {
    const CasoTeclado& c = GetParam();
    ScriptedDialogs dialogs;
    const auto lista = problemas();
    bool vista = false;
    QTimer roteiro;
    roteiro.setInterval(10);
    // Polls for the modal window, because ConfirmarProblemas blocks in its own event loop until it
    // is answered; vista makes the checks and the key presses run only once.
    QObject::connect(&roteiro, &QTimer::timeout, [&] {
        auto* w = qobject_cast<TConfirmaProblemas*>(QApplication::activeModalWidget());
        if (!w || vista || !w->isVisible()) return;
        vista = true;
        EXPECT_EQ(w->windowTitle(), "SNGPC - Verificação do Arquivo");
        EXPECT_EQ(w->focusWidget(), w->BtnCorrigir);
        EXPECT_EQ(w->BtnCorrigir->text(), "&Corrigir primeiro");
        EXPECT_EQ(w->BtnEnviar->text(), "&Enviar assim mesmo");
        EXPECT_TRUE(w->LblAviso->text().contains("2 problema(s)"));
        // One row per problem; the five columns are section, document, product, message and
        // window, and the field name is not among them.
        EXPECT_EQ(w->GridProblemas->rowCount(), static_cast<int>(lista.size()));
        for (int i = 0; i < static_cast<int>(lista.size()); ++i) {
            const auto& p = lista[static_cast<size_t>(i)];
            const QString esperado[] = {p.secao, p.documento, p.produto, p.mensagem, p.janela};
            for (int col = 0; col < 5; ++col) EXPECT_EQ(w->GridProblemas->item(i, col)->text(), esperado[col]);
        }
        // The keys are sent on a later turn of the dialog's event loop, after this timer slot has
        // returned.
        QTimer::singleShot(0, w, [w, acao = c.acao] { acao(w); });
    });
    roteiro.start();
    // Returns only when the window is closed, with the answer chosen by the case's keys.
    const bool enviar = sngpc::ConfirmarProblemas(nullptr, lista);
    roteiro.stop();
    EXPECT_TRUE(vista);
    EXPECT_EQ(enviar, c.enviar);
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, ConfirmaProblemasTeclado,
    ::testing::Values(CasoTeclado{"EnterCorrectsFirst",
                                  [](TConfirmaProblemas* w) { QTest::keyClick(w->focusWidget(), Qt::Key_Return); },
                                  false},
                      CasoTeclado{"EscCorrectsFirst",
                                  [](TConfirmaProblemas* w) { QTest::keyClick(w->focusWidget(), Qt::Key_Escape); },
                                  false},
                      CasoTeclado{"TabThenEnterSendsAnyway",
                                  [](TConfirmaProblemas* w) {
                                      // Tab moves focus from "Corrigir primeiro" to "Enviar assim
                                      // mesmo", so Return then presses the send button.
                                      QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
                                      QTest::keyClick(w->focusWidget(), Qt::Key_Return);
                                  },
                                  true},
                      CasoTeclado{"MnemonicSendsAnyway",
                                  [](TConfirmaProblemas* w) { QTest::keyClick(w, Qt::Key_E, Qt::AltModifier); }, true}),
    [](const ::testing::TestParamInfo<CasoTeclado>& i) { return std::string(i.param.nome); });

TEST(ConfirmaProblemas, NoProblemSendsWithoutAsking) {
    ScriptedDialogs dialogs;
    bool janela = false;
    QTimer roteiro;
    roteiro.setInterval(5);
    // A window shown by mistake is recorded and closed, so the test fails instead of waiting.
    QObject::connect(&roteiro, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            janela = true;
            w->close();
        }
    });
    roteiro.start();
    // An empty list must return true at once, without opening the window.
    EXPECT_TRUE(sngpc::ConfirmarProblemas(nullptr, {}));
    EXPECT_FALSE(janela);
}

}  // namespace
