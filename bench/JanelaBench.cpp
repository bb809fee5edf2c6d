/*
 * Helpers that drive Qt windows in the benchmarks. DialogosBench keeps and prints every message to
 * stderr. mostrar and preparar process pending events after acting. teclaAteGrade times a
 * synthetic key press and release until the grid has been painted.
 */
#include "JanelaBench.h"

#include "Bench.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <cstdio>

namespace bench {

void DialogosBench::guardar(const QString& title, const QString& text) {
    mensagens << text;
    std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
}

void mostrar(QWidget* janela) {
    janela->show();
    QApplication::processEvents();
}

void preparar(QWidget* campo, const QString& texto) {
    if (auto* e = qobject_cast<QLineEdit*>(campo)) e->setText(texto);
    QApplication::processEvents();
}

double teclaAteGrade(QWidget* campo, QChar tecla, QAbstractItemView* grade) {
    // Qt key codes for letters are the uppercase code points, while the event text keeps the
    // character as given.
    const int codigo = tecla.toUpper().unicode();
    QKeyEvent press(QEvent::KeyPress, codigo, Qt::NoModifier, QString(tecla));
    QKeyEvent release(QEvent::KeyRelease, codigo, Qt::NoModifier, QString(tecla));
    return tempoMs([&] {
        QApplication::sendEvent(campo, &press);
        QApplication::sendEvent(campo, &release);
        QApplication::processEvents();
        // repaint() paints at once, so the timing includes painting the grid.
        grade->viewport()->repaint();
    });
}

}  // namespace bench
