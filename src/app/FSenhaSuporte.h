#pragma once
// The support-password dialog that guards functions meant for the maker's support.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace data {
class Configuracao;
}

namespace app {

class TSenhaSuporte : public QDialog {
    Q_OBJECT
public:
    TSenhaSuporte(const QString& titulo, const QString& prompt, const QString& inicial, QWidget* parent = nullptr);
    QString texto() const;
    QLineEdit* campoSenha() const { return senha_; }
    QPushButton* botaoOk() const { return ok_; }
    QPushButton* botaoCancelar() const { return cancelar_; }

private:
    QLineEdit* senha_;
    QPushButton* ok_;
    QPushButton* cancelar_;
};

// True when the support password was typed (compared in lower case). A wrong one shows
// "Senha Incorreta!!!"; "Cancelar" returns false without a message.
bool PedirSenhaSuporte(QWidget* parent, const data::Configuracao& cfg, const QString& titulo, const QString& prompt,
                       const QString& inicial = QString());

}  // namespace app
