#pragma once

#include <QDialog>

class QLabel;

// Prompt window kept on top: Enter answers yes (Accepted), Esc answers no (Rejected).
// It frees itself when closed.
class TAguarde : public QDialog {
    Q_OBJECT
public:
    explicit TAguarde(const QString& message, QWidget* parent = nullptr);

    QString message() const;

    // Shows the prompt modally; true when answered with Enter.
    static bool ask(const QString& message, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_mensagem;
};
