#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

// Progress window of long work: a line of text over a progress bar. Shown with show(); it blocks
// input to the other windows, cannot be dismissed by the user and frees itself when closed.
class TProgresso : public QDialog {
    Q_OBJECT
public:
    explicit TProgresso(QWidget* parent = nullptr);

    void setMaximum(int maximum);
    void setPosition(int position);
    int position() const;
    void setText(const QString& text);
    QString text() const;
    // Lets the window repaint during work on the user-interface thread.
    void processEvents();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_texto;
    QProgressBar* m_barra;
};
