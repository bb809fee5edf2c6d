#pragma once
// The recovery window: a confirmation code to type back, then a new password sent by e-mail.

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace data {
class TDatacliente;
}

namespace app {

class Tfrm_RECUPERA_SENHA_LOGIN : public QDialog {
    Q_OBJECT
public:
    Tfrm_RECUPERA_SENHA_LOGIN(data::TDatacliente& dm, const QString& email, int codigoUsuario,
                              const QString& nomeUsuario, QWidget* parent = nullptr);

    QString EmailRecuperacao;
    // The code shown on screen (1112 to 9997).
    int codigoConfirmacao() const { return codigo_; }
    QLabel* rotuloCodigo() const { return lblCodigo_; }
    QLineEdit* campoCodigo() const { return edtCodigo_; }
    QPushButton* botaoEnviar() const { return enviar_; }

    void BtnEnviarSenhaClick();

    // Draws a number from 0 to limite - 1 (replaceable in tests).
    static std::function<int(int limite)> sorteio;

protected:
    void showEvent(QShowEvent* e) override;

private:
    data::TDatacliente& dm_;
    int usuario_;
    QString nome_;
    int codigo_ = 0;
    QLabel* lblCodigo_;
    QLineEdit* edtCodigo_;
    QPushButton* enviar_;
};

}  // namespace app
