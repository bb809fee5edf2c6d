#include "common/EnterMoveFocusFilter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

EnterMoveFocusFilter::EnterMoveFocusFilter(QWidget* window) : QObject(window), m_window(window) {}

bool EnterMoveFocusFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;

    auto* widget = static_cast<QWidget*>(watched);
    // Popups (combo lists, calendars, completers) are windows of their own and keep their Enter;
    // an Enter that a field ignored reaches its parents, which must not move the focus again.
    if (!m_window || widget->window() != m_window || widget != m_window->focusWidget()) return false;
    // A focused push or tool button is pressed (an auto-default one presses itself).
    if (auto* pb = qobject_cast<QPushButton*>(widget)) {
        if (pb->autoDefault()) return false;
        if (pb->isEnabled()) pb->click();
        return true;
    }
    if (auto* tb = qobject_cast<QToolButton*>(widget)) {
        if (tb->isEnabled()) tb->click();
        return true;
    }
    if (qobject_cast<QTextEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget) ||
        qobject_cast<QAbstractItemView*>(widget) || widget->property("searchBox").toBool())
        return false;

    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &tab);
    return true;
}

void installEnterMoveFocus(QWidget* window) {
    // Key events go to the focused child, so the filter watches the application and keeps to its window.
    qApp->installEventFilter(new EnterMoveFocusFilter(window));
}
