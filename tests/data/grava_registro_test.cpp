// The shared row writer on a real database.
#include "data/GravaRegistro.h"
#include "data/UDatacliente.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>

using testsupport::BancoTeste;

namespace {

// Each test gets a fresh database and a connected client; the helpers all work on FUNCIONARIOS.
class GravaRegistro : public ::testing::Test {
protected:
    void SetUp() override {
        dm = std::make_unique<data::TDatacliente>(banco.pasta());
        dm->CarregarParametrosConexao("SYSDBA", "masterkey");
        dm->Conectar();
    }
    // Runs GravarRegistro in its own transaction and commits, returning the count GravarRegistro
    // reports. chave defaults to CODIGO. If GravarRegistro throws, the commit never runs and the
    // exception reaches the test.
    qint64 gravar(const QVariantMap& campos, data::Gravacao modo, const QStringList& chave = {"CODIGO"}) {
        fb::Transaction t(dm->IBVordane());
        const qint64 n = data::GravarRegistro(t, "FUNCIONARIOS", campos, chave, modo);
        t.commit();
        return n;
    }
    // Returns an empty Row when CODIGO matches nothing, so callers can test values().isEmpty().
    fb::Row linha(int codigo) {
        const auto r = dm->Consultar("SELECT * FROM FUNCIONARIOS WHERE CODIGO = :C", {{"C", codigo}});
        return r.empty() ? fb::Row() : r.front();
    }

    BancoTeste banco;
    std::unique_ptr<data::TDatacliente> dm;
};

TEST_F(GravaRegistro, InsertsThenUpdatesOnlyTheGivenColumnsOfTheKeyedRow) {
    EXPECT_EQ(gravar({{"CODIGO", 41}, {"NOME", "Ana d'Ávila"}, {"ADMINISTRADOR", "Y"}, {"CADASTRO", "N"}},
                     data::Gravacao::Incluir),
              1);
    // The key nome is given in lowercase, and the NOME check on row 42 below shows it is still
    // written.
    EXPECT_EQ(gravar({{"CODIGO", 42}, {"nome", "Bruno"}, {"ADMINISTRADOR", "N"}}, data::Gravacao::Incluir), 1);

    // Only NOME and CADASTRO change, only in row 41; an empty text becomes null.
    EXPECT_EQ(gravar({{"CODIGO", 41}, {"NOME", "Ana Maria; DROP TABLE X"}, {"CADASTRO", "Y"}, {"XML", ""}},
                     data::Gravacao::Alterar),
              1);
    // ADMINISTRADOR is not in the update map, so it must keep the Y from the insert.
    const fb::Row a = linha(41);
    EXPECT_EQ(a.value("NOME").toString(), "Ana Maria; DROP TABLE X");
    EXPECT_EQ(a.value("CADASTRO").toString(), "Y");
    EXPECT_EQ(a.value("ADMINISTRADOR").toString(), "Y");
    EXPECT_TRUE(a.value("XML").isNull());
    EXPECT_EQ(linha(42).value("NOME").toString(), "Bruno");

    // A row that no longer exists is reported by the count, not by an error.
    EXPECT_EQ(gravar({{"CODIGO", 99}, {"NOME", "Ninguém"}}, data::Gravacao::Alterar), 0);
}

TEST_F(GravaRegistro, RefusesUnsafeNamesAndKeylessUpdatesBeforeTouchingTheDatabase) {
    struct Caso {
        const char* descricao;
        QString tabela;
        QVariantMap campos;
        QStringList chave;
        data::Gravacao modo;
    };
    // Every case must throw fb::Error. Each one rolls its transaction back, and the final count
    // shows that no case left a row 50 behind.
    const Caso casos[] = {
        {"table with a space", "FUNCIONARIOS X", {{"CODIGO", 50}}, {}, data::Gravacao::Incluir},
        {"table with a quote", "FUNCIONARIOS\"", {{"CODIGO", 50}}, {}, data::Gravacao::Incluir},
        {"column with SQL",
         "FUNCIONARIOS",
         {{"CODIGO", 50}, {"NOME) VALUES (1); --", "x"}},
         {},
         data::Gravacao::Incluir},
        {"no fields", "FUNCIONARIOS", {}, {}, data::Gravacao::Incluir},
        {"update without key", "FUNCIONARIOS", {{"CODIGO", 50}, {"NOME", "x"}}, {}, data::Gravacao::Alterar},
        {"key value missing", "FUNCIONARIOS", {{"NOME", "x"}}, {"CODIGO"}, data::Gravacao::Alterar},
        {"bad key name", "FUNCIONARIOS", {{"CODIGO", 50}, {"NOME", "x"}}, {"CODIGO OR 1=1"}, data::Gravacao::Alterar},
    };
    for (const Caso& c : casos) {
        fb::Transaction t(dm->IBVordane());
        EXPECT_THROW(data::GravarRegistro(t, c.tabela, c.campos, c.chave, c.modo), fb::Error) << c.descricao;
        t.rollback();
    }
    EXPECT_EQ(dm->ConsultarValor("SELECT COUNT(*) FROM FUNCIONARIOS WHERE CODIGO = 50").toInt(), 0);
}

TEST_F(GravaRegistro, WritesInTheCallersTransaction) {
    {
        fb::Transaction t(dm->IBVordane());
        // The write joins t instead of committing, so rolling t back must leave no row 60.
        data::GravarRegistro(t, "FUNCIONARIOS", {{"CODIGO", 60}, {"NOME", "Desfeito"}}, {"CODIGO"},
                             data::Gravacao::Incluir);
        t.rollback();
    }
    EXPECT_TRUE(linha(60).values().isEmpty());
    // An engine error (duplicate key) reaches the caller with the engine's text.
    gravar({{"CODIGO", 61}, {"NOME", "Um"}}, data::Gravacao::Incluir);
    try {
        // The second insert of key 61 must throw. FAIL runs only if it returns, and row 61 must
        // keep its first name.
        gravar({{"CODIGO", 61}, {"NOME", "Dois"}}, data::Gravacao::Incluir);
        FAIL() << "a duplicate key was accepted";
    } catch (const fb::Error& e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
    EXPECT_EQ(linha(61).value("NOME").toString(), "Um");
}

}  // namespace
