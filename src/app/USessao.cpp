/*
 * Runs the start-up sequence for one database. It applies the stored theme, then shows the
 * first-run dialog when needed, then creates the login window and the main window it is linked to.
 * Sessao owns both windows through unique_ptr, and they keep a reference to the same TDatacliente.
 */
#include "app/USessao.h"

#include "app/FLogin.h"
#include "app/FMenuSNGPC.h"
#include "app/FPrimeiroAcesso.h"
#include "app/UUsuarios.h"
#include "common/Janelas.h"
#include "data/Configuracao.h"
#include "data/UDatacliente.h"

#include <QApplication>

namespace app {

Sessao::Sessao(data::TDatacliente& dm, bool erroScript) : dm_(dm), erroScript_(erroScript) {}

Sessao::~Sessao() {
    // The login window is destroyed before the main window, the reverse of their creation order.
    login_.reset();
    principal_.reset();
}

bool Sessao::iniciar() {
    AplicarTema(data::Configuracao(dm_.configuracao().pasta()).temaEscuro());
    if (!ExistemUsuarios(dm_)) {
        TPrimeiroAcesso primeiro(dm_);
        if (primeiro.exec() != QDialog::Accepted) return false;
    }
    login_ = std::make_unique<Tfrm_LOGIN>(dm_);
    login_->show();
    // The task-bar title. Not the display name: the platform would append it to every caption.
    QApplication::setApplicationName(QStringLiteral("Farmavigil"));
    principal_ = std::make_unique<TF_MenuSNGPC>(dm_);
    principal_->ErroScript = erroScript_;
    // Linking happens only after both windows exist and ErroScript has been copied into the main
    // window.
    LigarLoginPrincipal(*login_, *principal_);
    return true;
}

}  // namespace app
