/*
 * Declares the dialog that edits the white-prescription number and confirms unsaved edits before
 * closing.
 */
#pragma once
// "Configuração da Receita Branca": the next number of the white prescriptions.

#include <QDialog>
#include <QVariant>

class QLineEdit;
class QPushButton;

namespace data {
class TDatacliente;
}

namespace app {

class TFrmConfigReceitaBranca : public QDialog {
    Q_OBJECT
public:
    explicit TFrmConfigReceitaBranca(data::TDatacliente& dm, QWidget* parent = nullptr);
    bool editando() const { return editando_; }
    QLineEdit* campoNumero() const { return numero_; }
    QPushButton* botaoGravar() const { return gravar_; }
    QPushButton* botaoCancelar() const { return cancelar_; }
    QPushButton* botaoFechar() const { return fechar_; }
    bool BtnGravarClick();
    void BtnCancelarClick();

protected:
    void done(int r) override;

private:
    void carregar();
    data::TDatacliente& dm_;
    QLineEdit* numero_;
    QPushButton* gravar_;
    QPushButton* cancelar_;
    QPushButton* fechar_;
    // Key of the company row read by carregar, used to write the number back.
    QVariant codigo_;
    // True from the first typed edit until the next carregar.
    bool editando_ = false;
};

}  // namespace app
