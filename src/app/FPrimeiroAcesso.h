#pragma once
// First run on a database without users: the first administrator, with every permission.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace data {
class TDatacliente;
}

namespace app {

class TPrimeiroAcesso : public QDialog {
    Q_OBJECT
public:
    explicit TPrimeiroAcesso(data::TDatacliente& dm, QWidget* parent = nullptr);
    QLineEdit* campoNome() const { return nome_; }
    QLineEdit* campoSenha() const { return senha_; }
    QLineEdit* campoConfirmacao() const { return confirmacao_; }
    QPushButton* botaoGravar() const { return gravar_; }
    int codigoCriado() const { return codigo_; }
    bool BtnGravarClick();

private:
    data::TDatacliente& dm_;
    QLineEdit* nome_;
    QLineEdit* senha_;
    QLineEdit* confirmacao_;
    QPushButton* gravar_;
    int codigo_ = 0;
};

}  // namespace app
