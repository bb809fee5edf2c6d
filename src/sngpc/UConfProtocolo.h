#pragma once

// The dialog that switches the SNGPC web service between HTTP and HTTPS (key ProtocoloHTTP
// of vordane.ini).

#include <QDialog>
#include <QString>

class QRadioButton;
class QLabel;

class TFrmConfProtocolo : public QDialog {
    Q_OBJECT
public:
    // pasta: the program folder holding vordane.ini (the chosen program folder by default).
    explicit TFrmConfProtocolo(QWidget* parent = nullptr, const QString& pasta = QString());

    QRadioButton* RbHTTP;
    QRadioButton* RbHTTPS;
    QLabel* LblAtencao;

    // Every way of closing ends here: the choice is written before the window goes.
    void done(int resultado) override;

private:
    void FormShow();
    void FormClose();

    QString pasta_;
};

// Opens the dialog modally; it frees itself when closed.
void AbrirConfProtocolo(QWidget* parent);
