#pragma once
// Window figures: a window shown offscreen, a key typed into its search box, the grid painted.

#include "common/Dialogs.h"

#include <QStringList>

class QAbstractItemView;
class QWidget;

namespace bench {

// Dialogs for bench windows: messages are kept and printed, questions answered "Sim", files never
// chosen (a bench window never waits for a user).
class DialogosBench : public Dialogs {
public:
    DialogosBench() { Dialogs::setInstance(this); }
    ~DialogosBench() override { Dialogs::setInstance(nullptr); }
    void information(QWidget*, const QString& title, const QString& text) override { guardar(title, text); }
    void warning(QWidget*, const QString& title, const QString& text) override { guardar(title, text); }
    void error(QWidget*, const QString& title, const QString& text) override { guardar(title, text); }
    bool question(QWidget*, const QString&, const QString&) override { return true; }
    QString openFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(QWidget*, const QString&, const QString&) override { return {}; }
    QStringList mensagens;

private:
    void guardar(const QString& title, const QString& text);
};

// Shows the window offscreen and lets it settle.
void mostrar(QWidget* janela);
// Sets the field's text without a keystroke (its textEdited is not emitted; textChanged is).
void preparar(QWidget* campo, const QString& texto);
// One key typed into the field: milliseconds from the key press to the grid painted again with the
// new rows (events processed, then a synchronous paint of the grid).
double teclaAteGrade(QWidget* campo, QChar tecla, QAbstractItemView* grade);

}  // namespace bench
