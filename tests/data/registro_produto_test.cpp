// The movement procedures carry a batch's registration into its product, writing the product
// only when the registration differs (an unchanged product keeps its record version).
#include "banco_versao.h"
#include "movimentos.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>
#include <functional>

using dbtest::Item;
using dbtest::Movimentos;

namespace {

// Batch L1 is always entered with R1 and L2 with R2, so the batch a movement uses decides whether
// its registration matches the product's REGMS.
const QString R1 = QStringLiteral("1000000000001");
const QString R2 = QStringLiteral("1000000000002");

struct CasoRegistro {
    const char* nome;
    std::function<void(Movimentos&, const Item&)> mover;
};

// Lets gtest print a case by its name instead of dumping the bytes of the std::function.
void PrintTo(const CasoRegistro& c, std::ostream* os) {
    *os << c.nome;
}

class RegistroDoProduto : public ::testing::TestWithParam<CasoRegistro> {
protected:
    // Every test starts with product P1 registered as R1 with unit "Cx".
    void SetUp() override {
        att.attach(banco.parametros());
        dbtest::sql(att,
                    "INSERT INTO PRODUTOS (CODIGO, PRODUTO, REGMS, UNIDADEMEDIDA) VALUES ('P1', 'PRODUTO', :R, 'Cx')",
                    {{"R", R1}});
    }
    void TearDown() override { att.detach(); }

    QString regms() { return dbtest::valor(att, "SELECT REGMS FROM PRODUTOS WHERE CODIGO = 'P1'").toString(); }
    // RDB$RECORD_VERSION is the transaction that wrote the row's current version, so an equal
    // value before and after a movement shows the product was not rewritten.
    qint64 versao() {
        return dbtest::valor(att, "SELECT RDB$RECORD_VERSION FROM PRODUTOS WHERE CODIGO = 'P1'").toLongLong();
    }

    testsupport::BancoTeste banco;
    fb::Attachment att;
};

TEST_P(RegistroDoProduto, WritesTheProductOnlyWhenTheRegistrationDiffers) {
    Movimentos mov(att);
    mov.entrada({"M", "P1", R1, "L1", "10"});
    mov.entrada({"M", "P1", R2, "L2", "10"});
    // The second entry leaves REGMS at R2, so it is reset to R1 before the version baseline is
    // read.
    dbtest::sql(att, "UPDATE PRODUTOS SET REGMS = :R WHERE CODIGO = 'P1'", {{"R", R1}});

    // Same registration: the product row is left as it was.
    const qint64 antes = versao();
    GetParam().mover(mov, {"M", "P1", R1, "L1", "1"});
    EXPECT_EQ(regms(), R1);
    EXPECT_EQ(versao(), antes);

    // Another registration: the product takes it.
    GetParam().mover(mov, {"M", "P1", R2, "L2", "1"});
    EXPECT_EQ(regms(), R2);
    EXPECT_NE(versao(), antes);
}

// Each movement kind runs the same check, and the name generator makes nome the test name suffix.
INSTANTIATE_TEST_SUITE_P(
    Movimentos, RegistroDoProduto,
    ::testing::Values(CasoRegistro{"entry", [](Movimentos& m, const Item& i) { m.entrada(i); }},
                      CasoRegistro{"prescription", [](Movimentos& m, const Item& i) { m.saida({i}); }},
                      CasoRegistro{"loss", [](Movimentos& m, const Item& i) { m.perda(i); }},
                      CasoRegistro{"transfer", [](Movimentos& m, const Item& i) { m.transferencia({i}); }}),
    [](const auto& info) { return std::string(info.param.nome); });

// P1 starts in "Fr" with R1, and the entry uses the same registration. The product is still
// rewritten because the entry helper brings "Cx", so a differing unit alone triggers the write.
TEST(RegistroDoProdutoEntrada, AChangedUnitAloneIsStillWritten) {
    testsupport::BancoTeste banco;
    fb::Attachment att;
    att.attach(banco.parametros());
    dbtest::sql(att, "INSERT INTO PRODUTOS (CODIGO, PRODUTO, REGMS, UNIDADEMEDIDA) VALUES ('P1', 'PRODUTO', :R, 'Fr')",
                {{"R", R1}});
    Movimentos mov(att);
    mov.entrada({"M", "P1", R1, "L1", "10"});  // the helper enters medicines in "Cx"
    EXPECT_EQ(dbtest::valor(att, "SELECT UNIDADEMEDIDA FROM PRODUTOS WHERE CODIGO = 'P1'").toString(), "Cx");
    att.detach();
}

}  // namespace
