// The users' rules as a table: the order of the checks and their messages.
#include "app/URegrasUsuarios.h"

#include <gtest/gtest.h>

namespace {

const QString kSemNome = "É obrigatório o preenchimento do Nome do usuário!!!";
const QString kSemPermissao =
    "Este usuário está sem nenhuma permissão!!! Configure a permissão do usuário, clicando nos \"quadradinhos\" "
    "abaixo!!!";
const QString kUltimoAdm = "É necessário que pelo menos 1 usuário tenha permissão de ADMINISTRADOR!!!";

// Builds a user with the fixed code 5, so only the name and the permission list change between
// rows; the number of other administrators goes to ValidarUsuario as a separate argument.
app::Usuario usuario(const QString& nome, const QStringList& permissoes) {
    app::Usuario u;
    u.codigo = 5;
    u.nome = nome;
    u.permissoes = permissoes;
    return u;
}

TEST(RegrasUsuarios, SavingChecksNameThenPermissionsThenTheLastAdministrator) {
    struct Caso {
        const char* descricao;
        QString nome;
        QStringList permissoes;
        int outrosAdministradores;
        std::optional<Recusa> esperado;
    };
    // Each row gives a name, the permissions and the count of other administrators, and esperado
    // holds the field and message of the refusal, or nullopt when saving is allowed. The rows fix
    // the order of the checks. A blank or all-space name wins even when the permissions are empty
    // and no administrator is left. An empty permission list beats the administrator check. The
    // last-administrator refusal comes only when the user lacks ADMINISTRADOR and the count is
    // zero or negative.
    const Caso casos[] = {
        {"blank name", "", {"ADMINISTRADOR"}, 1, Recusa{"NOME", kSemNome}},
        {"name of spaces, no permission, no admin", "   ", {}, 0, Recusa{"NOME", kSemNome}},
        {"no permission", "ANA", {}, 3, Recusa{"ADMINISTRADOR", kSemPermissao}},
        {"no permission and no other admin", "ANA", {}, 0, Recusa{"ADMINISTRADOR", kSemPermissao}},
        {"last administrator loses the permission", "ANA", {"CADASTRO"}, 0, Recusa{"ADMINISTRADOR", kUltimoAdm}},
        {"a negative count counts as none", "ANA", {"RELATORIOS"}, -1, Recusa{"ADMINISTRADOR", kUltimoAdm}},
        {"another administrator exists", "ANA", {"CADASTRO"}, 1, std::nullopt},
        {"the only administrator keeps it", "ANA", {"ADMINISTRADOR"}, 0, std::nullopt},
        {"every permission",
         "ANA",
         {"ADMINISTRADOR", "CADASTRO", "MOVIMENTACAO", "EXCLUSAO", "XML", "RELATORIOS"},
         0,
         std::nullopt},
    };
    // The description is streamed after the check, so a failing row names itself in the output.
    for (const Caso& c : casos)
        EXPECT_EQ(app::ValidarUsuario(usuario(c.nome, c.permissoes), c.outrosAdministradores), c.esperado)
            << c.descricao;
}

TEST(RegrasUsuarios, DeletingNeedsAnotherAdministrator) {
    const QString msg =
        "Antes de excluir este usuário, você deve dar permissão de ADMINISTRADOR para pelo menos um outro usuário!!!";
    struct Caso {
        int outros;
        bool recusa;
    };
    // Counts of 0 and -1 are refused, while 1 and 2 are allowed; only a refusal has a message to
    // compare.
    for (const Caso c : {Caso{0, true}, Caso{-1, true}, Caso{1, false}, Caso{2, false}}) {
        const auto r = app::ValidarExclusaoUsuario(c.outros);
        EXPECT_EQ(r.has_value(), c.recusa) << c.outros;
        if (r) {
            EXPECT_EQ(r->mensagem, msg);
        }
    }
}

}  // namespace
