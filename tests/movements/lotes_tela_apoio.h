#pragma once
// The loss and transfer windows in tests: keys sent to the focused widget, and a fixture that opens
// one of them, shown and active, over a real database with the session marker.

#include "data/Sessao.h"
#include "data/UDatacliente.h"
#include "support/BancoTeste.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>
#include <memory>

namespace perdastest {

inline void tecla(int k) {
    QWidget* f = QApplication::focusWidget();
    ASSERT_NE(f, nullptr);
    QTest::keyClick(f, static_cast<Qt::Key>(k));
}

inline void digitar(const QString& texto) {
    QWidget* f = QApplication::focusWidget();
    ASSERT_NE(f, nullptr);
    QTest::keyClicks(f, texto);
}

template <typename Janela>
class TelaLotes : public ::testing::Test {
protected:
    void SetUp() override {
        dm = std::make_unique<data::TDatacliente>(banco.pasta());
        dm->CarregarParametrosConexao("SYSDBA", "masterkey");
        dm->Conectar();
        dm->DefinirMarcadorSessao();
        hoje = dm->DataServidor();
    }
    void abrir() {
        w = std::make_unique<Janela>(nullptr, *dm, sessao, false);
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }

    testsupport::BancoTeste banco;
    ScriptedDialogs dialogs;
    std::unique_ptr<data::TDatacliente> dm;
    data::Sessao sessao;
    QDate hoje;
    std::unique_ptr<Janela> w;
};

}  // namespace perdastest
