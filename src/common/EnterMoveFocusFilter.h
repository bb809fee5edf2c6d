#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Enter/Return moves the focus to the next field of one window, as Tab does (check boxes and radio
// buttons included). On a focused push or tool button Enter presses it. Left alone: multi-line text
// edits, item views, and widgets with the property searchBox = true.
class EnterMoveFocusFilter : public QObject {
    Q_OBJECT
public:
    explicit EnterMoveFocusFilter(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
};

// Installs the filter for `window` (it lives as long as the window).
void installEnterMoveFocus(QWidget* window);
