#pragma once
// "Dados da Empresa": the settings row PADRAO with the company data and the SNGPC credentials.

#include "app/UEmpresa.h"

#include <QDialog>
#include <QMap>
#include <QVariant>

class QLineEdit;
class QPushButton;

namespace data {
class TDatacliente;
}

namespace app {

class TCadastro : public QDialog {
    Q_OBJECT
public:
    explicit TCadastro(data::TDatacliente& dm, QWidget* parent = nullptr);

    bool editando() const { return editando_; }
    // The field of a PADRAO column (RAZAOSOCIAL, NOME, CGC, ...).
    QLineEdit* campo(const QString& coluna) const { return campos_.value(coluna); }
    QPushButton* botaoGravar() const { return gravar_; }
    QPushButton* botaoCancelar() const { return cancelar_; }
    bool senhaVisivel() const;

    bool BtnGravarClick();
    void BtnCancelarClick();
    // F10: shows the ANVISA password after the support password, or masks it again.
    void AlternarSenha();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    void carregar();
    Empresa empresaDosCampos() const;
    void atualizarBotoes();

    data::TDatacliente& dm_;
    QMap<QString, QLineEdit*> campos_;
    QPushButton* gravar_;
    QPushButton* cancelar_;
    QVariant codigo_;
    bool editando_ = false;
};

}  // namespace app
