#pragma once
// "Finalização do Inventário": closes the reporting cycle after a safety backup, leaving an empty
// inventory or one built from the current stock.

#include "data/Sessao.h"

#include <QDateTime>
#include <QDialog>
#include <functional>

class QPushButton;
class QRadioButton;

namespace data {
class TDatacliente;
}

namespace inventory {

namespace mensagens {
inline constexpr auto PerguntaFinalizacao =
    "Ao finalizar o inventário, todas as movimentações serão apagadas. O sistema realizará um backup antes de "
    "excluir as movimentações. Confirma a finalização do inventário?";
inline constexpr auto FalhaBackup = "Falha ao executar o backup!!!";
inline constexpr auto FinalizadoComSucesso = "Inventário Finalizado com sucesso!!!";
}  // namespace mensagens

class TFrmFinalizaInventario : public QDialog {
    Q_OBJECT
public:
    TFrmFinalizaInventario(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);

    // Runs after a finalisation, before the success message (the main window's fields and light).
    std::function<void()> aoFinalizar;
    // The clock of the backup file name.
    std::function<QDateTime()> relogio;
    bool finalizado() const { return finalizado_; }

    QRadioButton* RbVazio = nullptr;
    QRadioButton* RbEstoqueAtual = nullptr;
    QPushButton* BtnFinalizar = nullptr;

    void BtnFinalizarClick();

private:
    data::TDatacliente& dm_;
    data::Sessao sessao_;
    bool finalizado_ = false;
};

// Opens the window modally over the backdrop; true when the inventory was finalised there.
bool AbrirFinalizaInventario(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao,
                             const std::function<void()>& aoFinalizar = {});

}  // namespace inventory
