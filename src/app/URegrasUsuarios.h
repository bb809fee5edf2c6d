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

// A password typed twice ("Cadastro de Senha"): `campo` "SENHA".
std::optional<Recusa> ValidarConfirmacaoSenha(const QString& senha, const QString& confirmacao);
// "Alteração de Senha" for user `u` (nothing when it no longer exists): the current password must
// match the stored one and the new one its confirmation; one message for every case. `campo` "SENHAATUAL".
std::optional<Recusa> ValidarAlteracaoSenha(const std::optional<Usuario>& u, const QString& atual, const QString& nova,
                                            const QString& confirmacao);
// The first administrator of a new database: a name, a password, the same password twice.
std::optional<Recusa> ValidarPrimeiroAdministrador(const QString& nome, const QString& senha,
                                                   const QString& confirmacao);

}  // namespace app
