#pragma once
// The login window shown at start-up: user list, password, support page and password recovery.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace data {
class TDatacliente;
}

namespace app {

class TF_MenuSNGPC;

class Tfrm_LOGIN : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_LOGIN(data::TDatacliente& dm, QWidget* parent = nullptr);

    bool Senhacorreta = false;
    // CODIGO of the user who logged in (0 before).
    int codigoUsuario() const { return codigo_; }

    QComboBox* listaUsuarios() const { return usuarios_; }
    QLineEdit* campoSenha() const { return senha_; }
    QPushButton* botaoOk() const { return ok_; }
    QPushButton* botaoCancelar() const { return cancelar_; }
    QPushButton* botaoSuporte() const { return suporte_; }
    QPushButton* botaoEsqueceuSenha() const { return esqueceu_; }

    void BtnOkClick();
    void BtnCancelarClick();
    void BtnSuporteClick();
    void LblEsqueceuSenhaClick();

signals:
    // The login succeeded: the main window is shown.
    void aceito(int codigo);
    // The window closed without a login: the main window is closed and the program ends.
    void abandonado();

protected:
    void done(int r) override;
    void paintEvent(QPaintEvent* e) override;

private:
    data::TDatacliente& dm_;
    QComboBox* usuarios_;
    QLineEdit* senha_;
    QPushButton* ok_;
    QPushButton* cancelar_;
    QPushButton* suporte_;
    QPushButton* esqueceu_;
    int codigo_ = 0;
    bool avisado_ = false;
};

// Wires the login to the main window: success logs the user in and shows it, abandoning closes it.
void LigarLoginPrincipal(Tfrm_LOGIN& login, TF_MenuSNGPC& principal);

}  // namespace app
