#pragma once
// Rules of the users registry, pure: the checks of "Gravar" and "Excluir" in their order, with
// their messages.

#include "app/UUsuarios.h"
#include "common/Recusa.h"

#include <optional>

namespace app {

// Saving `u`: a name, at least one permission, and someone left as administrator.
// `outrosAdministradores` counts the administrators other than `u` as stored.
std::optional<Recusa> ValidarUsuario(const Usuario& u, int outrosAdministradores);

// Deleting a user needs another administrator.
std::optional<Recusa> ValidarExclusaoUsuario(int outrosAdministradores);

}  // namespace app
