#pragma once
// The main window. Its menus, buttons and status bar arrive with the navigation functions.

#include <QMainWindow>

namespace data {
class TDatacliente;
}

namespace app {

class TF_MenuSNGPC : public QMainWindow {
    Q_OBJECT
public:
    explicit TF_MenuSNGPC(data::TDatacliente& dm, QWidget* parent = nullptr);

    bool ErroScript = false;
    bool BancoCompartilhado = false;

private:
    data::TDatacliente& dm_;
};

}  // namespace app
