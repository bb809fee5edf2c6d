#pragma once
// "Configuração de Data": where the next SNGPC file starts (inventory date or next movement file).

#include <QDate>
#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace data {
class TDatacliente;
}

namespace app {

class TFrmConfigData : public QDialog {
    Q_OBJECT
public:
    explicit TFrmConfigData(data::TDatacliente& dm, QWidget* parent = nullptr);

    QRadioButton* opcaoInventario() const { return inventario_; }
    QRadioButton* opcaoMovimentacao() const { return movimentacao_; }
    QLineEdit* campoData() const { return data_; }
    QPushButton* botaoAlterar() const { return alterar_; }
    // True when the dates were changed (the main window refreshes its credentials).
    bool alterou() const { return alterou_; }

    bool BtnAlterarDataClick();

    // Runs after the dates changed, before the success message (the main window refreshes its
    // credential fields).
    std::function<void()> aoAlterar;

private:
    void escolheu();
    data::TDatacliente& dm_;
    QRadioButton* inventario_;
    QRadioButton* movimentacao_;
    QLineEdit* data_;
    QPushButton* alterar_;
    bool alterou_ = false;
};

}  // namespace app
