#pragma once
// The registry window tests: a real database with the session marker set, the scripted dialogs
// and a session value, plus showing a window and typing into a field.

#include "data/Sessao.h"
#include "data/UDatacliente.h"
#include "support/BancoTeste.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QTest>
#include <memory>

namespace testes {

class JanelaRegistroTeste : public ::testing::Test {
protected:
    void SetUp() override {
        dm = std::make_unique<data::TDatacliente>(banco.pasta());
        dm->CarregarParametrosConexao("SYSDBA", "masterkey");
        dm->Conectar();
        dm->DefinirMarcadorSessao();
    }
    void sql(const QString& s, const QVariantMap& p = {}) { dm->Executar(s, p); }
    QVariant valor(const QString& s) { return dm->ConsultarValor(s); }
    int contar(const QString& s) { return dm->ConsultarValor(s).toInt(); }

    testsupport::BancoTeste banco;
    ScriptedDialogs dialogs;
    std::unique_ptr<data::TDatacliente> dm;
    data::Sessao sessao;
};

inline void mostrar(QWidget& w) {
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

inline void digitar(QLineEdit* e, const QString& texto) {
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, texto);
}

}  // namespace testes
