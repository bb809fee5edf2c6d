// The product search window answers from rows kept in memory: the same rows, figures and order as
// the database's query, read again whenever products, laboratories or stock changed.
#include "data/UDatacliente.h"
#include "registries/UProdutos.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>
#include <memory>

using namespace registries;

namespace {

// Each byte of the fixture strings becomes the character with the same code, so accented bytes
// reach the database unchanged whatever the source file's encoding is.
QString latin1(const char* s) {
    return QString::fromLatin1(s);
}

// Flattens each row to "CODIGO|PRODUTO|LABORATORIO|ESTOQUE", with stock at scale 3 (4 becomes
// "4.000"). Comparing the resulting QStringList compares the shown text, the figures and the row
// order together.
QStringList descrever(const std::vector<fb::Row>& linhas) {
    QStringList r;
    for (const fb::Row& l : linhas) {
        r << QStringList{l.value("CODIGO").toString(), l.value("PRODUTO").toString(), l.value("LABORATORIO").toString(),
                         fb::toDecimal(l.value("ESTOQUE"), 3).toString()}
                 .join('|');
    }
    return r;
}

// The guide rows flattened the same way over six columns, so the in-memory guide search can be
// compared column by column with the query.
QStringList descreverGuia(const std::vector<fb::Row>& linhas) {
    QStringList r;
    for (const fb::Row& l : linhas) {
        QStringList c;
        for (const char* n : {"CODIGO", "PRODUTO", "APRESENTACAO", "REGMS", "LABORATORIO", "NOMELABORATORIO"})
            c << l.value(n).toString();
        r << c.join('|');
    }
    return r;
}

// Each test gets a fresh BancoTeste database, and SetUp seeds laboratories, products, guide rows
// and stock into it through dm.
class ListaProdutosMemoria : public ::testing::Test {
protected:
    void SetUp() override {
        dm = conectar();
        dm->Executar("INSERT INTO LABORATORIOS (CODIGO, NOME) VALUES (1, 'LAB UM')");
        // A laboratory with no name: product 7892 points at it, and the list then shows "NÃO
        // CADASTRADO" in its place.
        dm->Executar("INSERT INTO LABORATORIOS (CODIGO) VALUES (2)");
        struct P {
            const char* codigo;
            const char* produto;
            const char* apresentacao;
            int lab;
        };
        // Edge cases for the search: a null name (7893), a null presentation (7892), codes that
        // differ only in case ("abc"/"ABC"), laboratory 99 that does not exist, laboratory 0
        // stored as NULL, an empty presentation, an apostrophe and bytes above ASCII.
        const P produtos[] = {
            {"7891",
             "\xe1"
             "cido valpr\xf3ico",
             "250 mg", 1},
            {"7892",
             "\xc1"
             "CIDO F\xd3LICO",
             nullptr, 2},
            {"7893", nullptr, "SOLU\xc7\xc3O", 1},
            {"abc", "D'\xc1GUA", "CX", 99},
            {"ABC", "D'\xc1GUA", "FR", 0},
            {"7894", "\xff\xb5 TESTE", "", 1},
            {"7895", "ZETA", "1", 1},
        };
        // Null pointers and laboratory 0 are bound as null QVariants, so those columns are NULL in
        // the database rather than empty text or zero.
        for (const P& p : produtos) {
            dm->Executar("INSERT INTO PRODUTOS (CODIGO, PRODUTO, APRESENTACAO, LABORATORIO) VALUES (:C, :N, :A, :L)",
                         {{"C", latin1(p.codigo)},
                          {"N", p.produto ? QVariant(latin1(p.produto)) : QVariant()},
                          {"A", p.apresentacao ? QVariant(latin1(p.apresentacao)) : QVariant()},
                          {"L", p.lab ? QVariant(p.lab) : QVariant()}});
        }
        struct E {
            const char* codigo;
            const char* registro;
            const char* lote;
            const char* quantidade;
        };
        // 7891 has two lots on one registration and a third row on another registration, which
        // tests how its stock figure is gathered. 7895 has a quantity of zero, which
        // ReadsAgainWhatChanged later raises to 4.
        const E estoque[] = {{"7891", "1234567890123", "L1", "2.5"},
                             {"7891", "1234567890123", "L2", "1"},
                             {"7891", "1234567890999", "L1", "0.125"},
                             {"abc", "5555555555555", "X", "3"},
                             {"7895", "7777777777777", "Z", "0"}};
        // Guide rows: one whose bar code is already a product (left out), a lower-case name, no name,
        // a missing laboratory.
        struct G {
            const char* codigo;
            const char* registro;
            const char* produto;
            int lab;
        };
        const G guia[] = {{"7891", "1234567890123", "REPETIDO", 1},
                          {"2000000000017", "1000000000011",
                           "á"
                           "cido do guia",
                           1},
                          {"2000000000024", "1000000000022", nullptr, 99},
                          {"2000000000031", "7777777777777", "ZETA GUIA", 0}};
        // Every guide row gets the presentation 'CX'. A laboratory of 0 again becomes NULL.
        for (const G& g : guia) {
            dm->Executar(
                "INSERT INTO TABELAGUIADAFARMACIA (CODIGODEBARRAS, REGISTROMS, PRODUTO, APRESENTACAO, "
                "LABORATORIO) VALUES (:C, :R, :N, 'CX', :L)",
                {{"C", latin1(g.codigo)},
                 {"R", latin1(g.registro)},
                 {"N", g.produto ? QVariant(latin1(g.produto)) : QVariant()},
                 {"L", g.lab ? QVariant(g.lab) : QVariant()}});
        }
        // Quantities are bound as text such as "0.125", so the database converts them to its
        // numeric column.
        for (const E& e : estoque) {
            dm->Executar(
                "INSERT INTO ESTOQUEANVISA (CODIGOPRODUTO, REGISTROMS, LOTE, QUANTIDADE) "
                "VALUES (:C, :R, :L, :Q)",
                {{"C", latin1(e.codigo)},
                 {"R", latin1(e.registro)},
                 {"L", latin1(e.lote)},
                 {"Q", latin1(e.quantidade)}});
        }
    }
    // Opens a separate session on the same database folder: load parameters, connect, then set the
    // session marker. Tests call it again to change data from outside dm.
    std::unique_ptr<data::TDatacliente> conectar() {
        auto d = std::make_unique<data::TDatacliente>(banco.pasta());
        d->CarregarParametrosConexao("SYSDBA", "masterkey");
        d->Conectar();
        d->DefinirMarcadorSessao();
        return d;
    }

    // Declared before dm, so it is built first and destroyed last; the connection closes before
    // the test database is removed.
    testsupport::BancoTeste banco;
    std::unique_ptr<data::TDatacliente> dm;
};

// For every text, the in-memory searches must give exactly the rows, figures and order that
// PesquisarListaProdutos and PesquisarGuia give from SQL.
TEST_F(ListaProdutosMemoria, SameRowsAsTheDatabase) {
    PesquisaListaProdutos p;
    PesquisaGuia guia;
    // Texts cover the empty search, case and accent variants, an apostrophe, code prefixes, a
    // trailing space, a lone space, full and 12-digit registrations, single high bytes, a
    // laboratory name and two words.
    const char* const textos[] = {"",
                                  "a",
                                  "\xc1",
                                  "\xe1"
                                  "CIDO",
                                  "d'\xe1",
                                  "'",
                                  "abc",
                                  "ABC",
                                  "ab",
                                  "7891",
                                  "7891 ",
                                  " ",
                                  "SOLU",
                                  "1234567890123",
                                  "1234567890999",
                                  "5555555555555",
                                  "123456789012",
                                  "\xff",
                                  "\xb5",
                                  "LAB",
                                  "zeta 1"};
    for (const char* t : textos) {
        const QString texto = latin1(t);
        SCOPED_TRACE(("text '" + texto + "'").toStdString());
        // The database query is the reference; the in-memory result is checked against it.
        const QStringList esperado = descrever(PesquisarListaProdutos(*dm, texto));
        EXPECT_EQ(descrever(p.pesquisar(*dm, texto)), esperado);
        EXPECT_EQ(descreverGuia(guia.pesquisar(*dm, texto)), descreverGuia(PesquisarGuia(*dm, texto)));
        // The empty text also gets absolute checks. The 10 guide rows are the 7 products plus 3 of
        // the 4 guide rows, because 7891 is already a product.
        if (texto.isEmpty()) {
            ASSERT_EQ(esperado.size(), 7);
            EXPECT_EQ(guia.pesquisar(*dm, texto).size(), 10u) << "7 products and 3 guide rows";
            // The product with a NULL name sorts ahead of every named one.
            EXPECT_EQ(esperado[0], "7893|" + latin1("SOLU\xc7\xc3O") + "|LAB UM|0.000") << "no product name first";
        }
    }
}

// One PesquisaListaProdutos object is reused while another session changes laboratories, stock and
// products; each later search must show those changes.
TEST_F(ListaProdutosMemoria, ReadsAgainWhatChanged) {
    PesquisaListaProdutos p;
    EXPECT_EQ(descrever(p.pesquisar(*dm, "ZETA")), QStringList{"7895|ZETA 1|LAB UM|0.000"});
    auto outro = conectar();
    outro->Executar("UPDATE LABORATORIOS SET NOME = 'LAB NOVO' WHERE CODIGO = 1");
    outro->Executar("UPDATE ESTOQUEANVISA SET QUANTIDADE = 4 WHERE CODIGOPRODUTO = '7895'");
    // The rename and the new quantity both appear: "LAB UM|0.000" becomes "LAB NOVO|4.000".
    EXPECT_EQ(descrever(p.pesquisar(*dm, "ZETA")), QStringList{"7895|ZETA 1|LAB NOVO|4.000"});
    // 7894 goes away and 7892 now matches "ZETA". It shows no presentation because its
    // APRESENTACAO is NULL. It sorts after "ZETA 1" (name "ZETA" plus presentation "1") because
    // '1' comes before 'B'.
    outro->Executar("DELETE FROM PRODUTOS WHERE CODIGO = '7894'");
    outro->Executar("UPDATE PRODUTOS SET PRODUTO = 'ZETA B' WHERE CODIGO = '7892'");
    EXPECT_EQ(descrever(p.pesquisar(*dm, "ZETA")),
              (QStringList{"7895|ZETA 1|LAB NOVO|4.000", "7892|ZETA B|NÃO CADASTRADO|0.000"}));
    EXPECT_EQ(descrever(p.pesquisar(*dm, "")), descrever(PesquisarListaProdutos(*dm, "")));

    // The guide lookup follows its table, and a guide row that becomes a product shows once.
    PesquisaGuia guia;
    // Three matches: products 7895 and 7892 plus the guide row "ZETA GUIA".
    EXPECT_EQ(guia.pesquisar(*dm, "ZETA").size(), 3u);
    // A guide row added by the other session with no presentation or laboratory; the count goes
    // from 3 to 4.
    outro->Executar(
        "INSERT INTO TABELAGUIADAFARMACIA (CODIGODEBARRAS, REGISTROMS, PRODUTO) "
        "VALUES ('2000000000048', '1000000000033', 'ZETA NOVA')");
    EXPECT_EQ(descreverGuia(guia.pesquisar(*dm, "ZETA")), descreverGuia(PesquisarGuia(*dm, "ZETA")));
    EXPECT_EQ(guia.pesquisar(*dm, "ZETA").size(), 4u);
    // The new product has the same code as guide bar code 2000000000031. Its guide row drops out
    // while the product is listed, so the count stays 4.
    outro->Executar("INSERT INTO PRODUTOS (CODIGO, PRODUTO) VALUES ('2000000000031', 'ZETA GUIA')");
    EXPECT_EQ(descreverGuia(guia.pesquisar(*dm, "ZETA")), descreverGuia(PesquisarGuia(*dm, "ZETA")));
    EXPECT_EQ(guia.pesquisar(*dm, "ZETA").size(), 4u);
}

}  // namespace
