#pragma once
// The message window of the password recovery: one centred text, "Ok", and the alert sound.

#include <QDialog>

class QLabel;
class QPushButton;

namespace app {

class Tfrm_ERRO : public QDialog {
    Q_OBJECT
public:
    // `texto` may carry "\r" line breaks.
    explicit Tfrm_ERRO(const QString& texto, QWidget* parent = nullptr);

    QString texto() const { return texto_; }
    // True when the showing started "alert.wav" (the file exists in the program folder).
    bool somIniciado() const { return somIniciado_; }
    QPushButton* botaoOk() const { return ok_; }

    // Shows the window modally.
    static void Mostrar(QWidget* parent, const QString& texto);

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QString texto_;
    QLabel* rotulo_;
    QPushButton* ok_;
    bool somIniciado_ = false;
};

// Where the alert sound is looked for.
QString arquivoSomAlerta();

}  // namespace app
