#pragma once
// TLinhaComando, "Linha de Comando": SQL typed by the user run against the database.

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace data {
class TDatacliente;
}

namespace app {

class TLinhaComando : public QDialog {
    Q_OBJECT
public:
    TLinhaComando(QWidget* parent, data::TDatacliente& dm);

    void BtnExecutarClick();

    QPlainTextEdit* MemoComando = nullptr;
    QLabel* LblAviso = nullptr;
    QRadioButton* RbComandoUnico = nullptr;
    QRadioButton* RbScript = nullptr;
    QPushButton* BtnExecutar = nullptr;

private:
    data::TDatacliente& dm_;
};

}  // namespace app
