// The users' rules as a table: the order of the checks and their messages.
#include "app/URegrasUsuarios.h"

#include <gtest/gtest.h>

namespace {

const QString kSemNome = "É obrigatório o preenchimento do Nome do usuário!!!";
const QString kSemPermissao =
    "Este usuário está sem nenhuma permissão!!! Configure a permissão do usuário, clicando nos \"quadradinhos\" "
    "abaixo!!!";
const QString kUltimoAdm = "É necessário que pelo menos 1 usuário tenha permissão de ADMINISTRADOR!!!";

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
    for (const Caso c : {Caso{0, true}, Caso{-1, true}, Caso{1, false}, Caso{2, false}}) {
        const auto r = app::ValidarExclusaoUsuario(c.outros);
        EXPECT_EQ(r.has_value(), c.recusa) << c.outros;
        if (r) {
            EXPECT_EQ(r->mensagem, msg);
        }
    }
}

}  // namespace

namespace {

TEST(RegrasUsuarios, PasswordDialogs) {
    const QString naoConfere = "A Confirmação não confere com a senha digitada.";
    EXPECT_EQ(app::ValidarConfirmacaoSenha("abc", "abc"), std::nullopt);
    EXPECT_EQ(app::ValidarConfirmacaoSenha("", ""), std::nullopt);  // the empty password is a password
    EXPECT_EQ(app::ValidarConfirmacaoSenha("abc", "abC"), (Recusa{"SENHA", naoConfere}));

    // The change of password: one message whatever is wrong; the stored form may be a hash or text.
    app::Usuario u;
    u.codigo = 1;
    u.nome = "ANA";
    const Recusa erro{"SENHAATUAL", "Erro na alteração da Senha !!!"};
    struct Caso {
        const char* descricao;
        QVariant armazenada;
        bool existe;
        QString atual, nova, confirmacao;
        bool aceita;
    };
    const Caso casos[] = {
        {"right current password, same new one twice", app::HashSenha("Velha1"), true, "Velha1", "Nova2", "Nova2",
         true},
        {"current password in another case", app::HashSenha("Velha1"), true, "velha1", "Nova2", "Nova2", false},
        {"new password differs from its confirmation", app::HashSenha("Velha1"), true, "Velha1", "Nova2", "Nova3",
         false},
        {"stored as plain text", QString("texto"), true, "texto", "n", "n", true},
        {"empty stored password", QVariant(), true, "", "n", "n", true},
        {"the user no longer exists", QVariant(), false, "", "n", "n", false},
    };
    for (const Caso& c : casos) {
        u.senha = c.armazenada;
        const auto r = app::ValidarAlteracaoSenha(c.existe ? std::optional<app::Usuario>(u) : std::nullopt, c.atual,
                                                  c.nova, c.confirmacao);
        EXPECT_EQ(r, c.aceita ? std::nullopt : std::optional<Recusa>(erro)) << c.descricao;
    }

    struct Primeiro {
        QString nome, senha, confirmacao;
        std::optional<Recusa> esperado;
    };
    const Primeiro primeiros[] = {
        {" ", "", "x", Recusa{"NOME", "É obrigatório o preenchimento do Nome do usuário!!!"}},
        {"ANA", "", "", Recusa{"SENHA", "É obrigatório o preenchimento da Senha do administrador!!!"}},
        {"ANA", "a", "b", Recusa{"SENHA", naoConfere}},
        {"ANA", "a", "a", std::nullopt},
    };
    for (const Primeiro& p : primeiros)
        EXPECT_EQ(app::ValidarPrimeiroAdministrador(p.nome, p.senha, p.confirmacao), p.esperado)
            << p.nome.toStdString();
}

}  // namespace
