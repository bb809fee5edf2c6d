/*
 * Decides whether a user may be saved or deleted. It returns the first refusal, with the column it
 * concerns, or nothing when the action is allowed. The caller supplies the count of other
 * administrators, so these checks run no query.
 */
#include "app/URegrasUsuarios.h"

namespace app {

std::optional<Recusa> ValidarUsuario(const Usuario& u, int outrosAdministradores) {
    // A user without a name could never be chosen in the login list.
    if (u.nome.trimmed().isEmpty())
        return Recusa{QStringLiteral("NOME"), QStringLiteral("É obrigatório o preenchimento do Nome do usuário!!!")};
    if (u.permissoes.isEmpty())
        return Recusa{QStringLiteral("ADMINISTRADOR"),
                      QStringLiteral("Este usuário está sem nenhuma permissão!!! Configure a permissão do usuário, "
                                     "clicando nos \"quadradinhos\" abaixo!!!")};
    // Taking ADMINISTRADOR away from the last administrator is refused. For example, with
    // outrosAdministradores = 0 and `u` lacking the permission, saving fails. Any count at or
    // below zero counts as none.
    if (!u.tem("ADMINISTRADOR") && outrosAdministradores <= 0)
        return Recusa{QStringLiteral("ADMINISTRADOR"),
                      QStringLiteral("É necessário que pelo menos 1 usuário tenha permissão de ADMINISTRADOR!!!")};
    return std::nullopt;
}

std::optional<Recusa> ValidarExclusaoUsuario(int outrosAdministradores) {
    if (outrosAdministradores > 0) return std::nullopt;
    // The refusal carries an empty column, so it is not tied to a field of the window.
    return Recusa{QString(), QStringLiteral("Antes de excluir este usuário, você deve dar permissão de ADMINISTRADOR "
                                            "para pelo menos um outro usuário!!!")};
}

}  // namespace app
