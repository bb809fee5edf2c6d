#pragma once
// The loss and transfer windows in tests: keys sent to the focused widget, and a fixture that opens
// one of them, shown and active, over a real database holding one medicine with a batch "L1" of 5
// packs received three days ago and one raw material without stock.

#include "perdas_apoio.h"
#include "registries/JanelaRegistroTeste.h"

#include <QApplication>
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
class TelaLotes : public testes::JanelaRegistroTeste {
protected:
    void SetUp() override {
        JanelaRegistroTeste::SetUp();
        hoje = dm->DataServidor();
        produto(*dm, "P1", "CLONAZEPAM", R1);
        insumo(*dm, "123", "FENOBARBITAL");
        entrada(*dm, "M", "P1", R1, "L1", "5", hoje.addDays(-3));
    }
    void abrir() {
        w = std::make_unique<Janela>(nullptr, *dm, sessao, false);
        testes::mostrar(*w);
    }

    QDate hoje;
    std::unique_ptr<Janela> w;
};

}  // namespace perdastest
