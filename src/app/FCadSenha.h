#pragma once
// Password entry for a user that has none yet, and the change of the logged-in user's password.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace data {
class TDatacliente;
}

namespace app {

// "Cadastro de Senha": the password typed twice; senha() is empty unless "OK" confirmed it.
class TCadSenha : public QDialog {
    Q_OBJECT
public:
    explicit TCadSenha(QWidget* parent = nullptr);
    QString senha() const { return senha_; }
    QLineEdit* campoSenha() const { return edtSenha_; }
    QLineEdit* campoConfirmacao() const { return edtConfirmacao_; }
    QPushButton* botaoOk() const { return ok_; }
    void BtnOkClick();

private:
    QLineEdit* edtSenha_;
    QLineEdit* edtConfirmacao_;
    QPushButton* ok_;
    QString senha_;
};

// "Alteração de Senha" of the logged-in user.
class TAlteraSenha : public QDialog {
    Q_OBJECT
public:
    TAlteraSenha(data::TDatacliente& dm, int codigoUsuario, QWidget* parent = nullptr);
    QLineEdit* campoSenhaAtual() const { return atual_; }
    QLineEdit* campoNovaSenha() const { return nova_; }
    QLineEdit* campoConfirmacao() const { return confirmacao_; }
    QPushButton* botaoAlterar() const { return alterar_; }
    void BtnAlterarSenhaClick();

private:
    data::TDatacliente& dm_;
    int usuario_;
    QLineEdit* atual_;
    QLineEdit* nova_;
    QLineEdit* confirmacao_;
    QPushButton* alterar_;
};

}  // namespace app
