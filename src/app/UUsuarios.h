#pragma once
// Users of the program (FUNCIONARIOS): permissions, stored password form, login checks.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace data {
class TDatacliente;
}

namespace app {

// The six permission columns and their check-box captions, in the order of the window.
struct Permissao {
    const char* coluna;
    const char* legenda;
};
const std::vector<Permissao>& permissoes();

// --- passwords ---------------------------------------------------------------

// Salted PBKDF2-SHA256: "$pbkdf2-sha256$ITERATIONS$SALT$HASH" (Base64), at most 128 characters.
QString HashSenha(const QString& senha);
bool EhHashSenha(const QString& armazenada);
// Exact comparison (letter case matters). A null or empty stored password matches only the empty
// text; a stored hash is verified; any other stored text is compared as plain text.
bool SenhaConfere(const QVariant& armazenada, const QString& digitada);
// What FUNCIONARIOS.SENHA receives: null for the empty password; in a shared database the text
// itself (the ERP reads it); otherwise the hash.
QVariant SenhaParaGravar(const QString& senha, bool bancoCompartilhado);

// PADRAO.MODULO = "DROVANTIS".
bool BancoCompartilhado(data::TDatacliente& dm);

// --- rows --------------------------------------------------------------------

struct Usuario {
    int codigo = 0;
    QString nome;
    QVariant senha;
    QDateTime expiracao;     // invalid: no expiry
    QStringList permissoes;  // columns whose value is "Y"
    bool tem(const char* coluna) const { return permissoes.contains(QLatin1String(coluna)); }
};

std::optional<Usuario> LerUsuario(data::TDatacliente& dm, int codigo);
bool ExistemUsuarios(data::TDatacliente& dm);
// Administrators other than `codigo` (every administrator when codigo is empty).
int OutrosAdministradores(data::TDatacliente& dm, const QVariant& codigo);

// True when EXPIRACAO is set (not the zero date) and `agora` is on or after it.
bool UsuarioExpirado(const QDateTime& expiracao, const QDateTime& agora);

// CODIGO and NOME of the users whose code or name matches the search text (the shared search of
// the users cursor), in the cursor's order.
QList<QVariantList> PesquisarUsuarios(data::TDatacliente& dm, const QString& filtro);
// Saves NOME and the six permissions of `u` (a new row, with a key from the generator, when
// `inclusao`), and the password when `novaSenha` is not empty, in one transaction. Returns CODIGO.
int GravarUsuario(data::TDatacliente& dm, const Usuario& u, bool inclusao, const QString& novaSenha);
void ExcluirUsuario(data::TDatacliente& dm, int codigo);
// Lists every user again in the shared users cursor (its search condition removed).
void ListarTodosUsuarios(data::TDatacliente& dm);

// Inserts a user with every permission; returns its CODIGO.
int CriarAdministrador(data::TDatacliente& dm, const QString& nome, const QString& senha);
// Replaces the password of one user by its stored form.
void GravarSenha(data::TDatacliente& dm, int codigo, const QString& senha);

}  // namespace app
