// The inventory data room on a real database: the known class, the barcode lookup order, the
// list search and the key violation of a batch added twice.
#include "InventarioTeste.h"
#include "inventory/UInventario.h"

using inventariotest::Inventario;
using namespace inventory;

namespace {

// Each case expects ClasseConhecida to find a class from the class register (0001 gives C) or from
// an inventory row's registration (0003 gives A). A masked registration finds the same class as
// its digits (the 0002 case gives A). A registration on neither list gives an empty class. The
// raw-material row's registration "00123" and an empty registration also give an empty class.
TEST_F(Inventario, KnownClassOfARegistrationFromTheInventoryOrTheClassRegister) {
    classe("1000000000001", "C");
    classe("1000000000002", "A");
    linha("M", "7891", "1000000000003", "L1", "1", "A");
    linha("I", "123", "00123", "L1", "1", "C");
    // Each pair holds a registration as typed and the class expected. The registration is streamed
    // on failure, so a failing row names its case.
    const std::vector<std::pair<QString, QString>> casos{{"1000000000001", "C"}, {"1.0000.0000.000-2", "A"},
                                                         {"1000000000003", "A"}, {"1000000000009", ""},
                                                         {"00123", ""},          {"", ""}};
    for (const auto& [registro, esperado] : casos)
        EXPECT_EQ(ClasseConhecida(*dm, registro), esperado) << registro.toStdString();
}

// A barcode held by both the product table and the guide must come back with the product's name,
// registration and laboratory. A barcode held only by the guide falls back to the guide. A barcode
// held by neither gives an empty optional.
TEST_F(Inventario, BarcodeIsLookedUpInTheGuideOnlyWhenNoProductHasIt) {
    produto("7891000000011", "DO CADASTRO", "CX", "1234567890123", 15001);
    guia("7891000000011", "1999999999999", "DA GUIA", "FR");
    guia("7891000000028", "1888888888888", "SO NA GUIA", "AMP");
    // The spaces around the barcode show that it is trimmed before the lookup.
    const auto cadastro = LocalizarCodigoBarras(*dm, " 7891000000011 ");
    ASSERT_TRUE(cadastro.has_value());
    EXPECT_EQ(cadastro->nome, "DO CADASTRO");
    EXPECT_EQ(cadastro->registroMS, "1234567890123");
    EXPECT_EQ(cadastro->laboratorio.toInt(), 15001);
    // No product has this barcode, so the guide's name and registration are expected.
    const auto guiaSo = LocalizarCodigoBarras(*dm, "7891000000028");
    ASSERT_TRUE(guiaSo.has_value());
    EXPECT_EQ(guiaSo->nome, "SO NA GUIA");
    EXPECT_EQ(guiaSo->registroMS, "1888888888888");
    EXPECT_FALSE(LocalizarCodigoBarras(*dm, "0000000000000").has_value());
}

// Pesquisar filters the rows of one type by a piece of the code, by a piece of the name matched
// regardless of case, or by the registration with or without its mask. EXPECT_EQ on QStringList
// compares order too, so the matches must come back in code order (7891… before 7892…).
TEST_F(Inventario, ListSearchByCodeNameOrRegistrationWithOrWithoutTheMask) {
    linha("M", "7891000000011", "1234567890123", "L1", "1", "C", "CLONAZEPAM");
    linha("M", "7892000000011", "1234567890999", "L1", "1", "C", "DIAZEPAM");
    linha("I", "123", "00123", "L1", "1", "C", "MORFINA");
    const std::vector<std::pair<QString, QStringList>> casos{
        {"", {"7891000000011", "7892000000011"}},     {"7891", {"7891000000011"}},
        {"azep", {"7891000000011", "7892000000011"}}, {"1234567890999", {"7892000000011"}},
        {"1.2345.6789.099-9", {"7892000000011"}},     {"MORFINA", {}}};  // another type
    for (const auto& [texto, codigos] : casos) {
        QStringList achados;
        // Only the CODIGO column is collected, so the comparison covers which rows matched and
        // their order.
        for (const fb::Row& r : Pesquisar(*dm, "M", texto)) achados << r.value("CODIGO").toString();
        EXPECT_EQ(achados, codigos) << texto.toStdString();
    }
    // The raw-material row that the "M" search left out is found when type "I" is searched with a
    // name prefix.
    ASSERT_EQ(Pesquisar(*dm, "I", "MORF").size(), 1u);
}

// Lancar must refuse a second item with the same type, code, registration and batch, even when its
// quantity differs. It returns JaLancado and keeps the first row.
TEST_F(Inventario, TheSameKeyTwiceIsReportedAndAddsNothing) {
    ItemInventario item;
    item.tipo = "M";
    item.codigo = "7891000000011";
    item.registroMS = "1234567890123";
    item.nome = "CLONAZEPAM";
    item.lote = "L1";
    item.quantidade = fb::Decimal::fromString("2.5");
    item.vencimento = hoje.addYears(1);
    item.unidade = "Cx";
    item.classe = "C";
    EXPECT_EQ(Lancar(*dm, item), Lancamento::Incluido);
    // Only the quantity changes, so the key stays the same and the next launch must be reported as
    // already launched.
    item.quantidade = fb::Decimal::fromString("7");
    EXPECT_EQ(Lancar(*dm, item), Lancamento::JaLancado);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM INVENTARIOANVISA"), 1);
    EXPECT_EQ(fb::toDecimal(valor("SELECT QUANTIDADE FROM INVENTARIOANVISA"), 3).toString(), "2.500");
    // RegistroLoteLancado must match a masked registration and a batch with spaces around it
    // against the stored digits and "L1". Batch L2 has no row.
    EXPECT_TRUE(RegistroLoteLancado(*dm, "1.2345.6789.012-3", " L1 "));
    EXPECT_FALSE(RegistroLoteLancado(*dm, "1234567890123", "L2"));
    // Excluir takes the four-part key (type, code, registration, batch). It returns true when a
    // row was deleted and false once that key is gone.
    EXPECT_TRUE(Excluir(*dm, {"M", "7891000000011", "1234567890123", "L1"}));
    EXPECT_FALSE(Excluir(*dm, {"M", "7891000000011", "1234567890123", "L1"}));
}

}  // namespace

namespace {

TEST_F(Inventario, AChangedRowIsFoundByItsOldKey) {
    linha("M", "7891", "1234567890123", "L1", "1");
    linha("M", "7891", "1234567890123", "L2", "2");
    linha("I", "123", "00123", "L1", "1");
    // The new batch " L9 " must be stored trimmed, as the query for LOTE = 'L9' shows.
    EXPECT_TRUE(AlterarLinha(*dm, {"M", "7891", "1234567890123", "L1"}, " L9 ", fb::Decimal::fromString("4.5")));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM INVENTARIOANVISA WHERE TIPO = 'M' AND LOTE = 'L9' AND QUANTIDADE = 4.5"), 1);
    // A batch that is already there: the engine refuses it and nothing changes.
    EXPECT_THROW(AlterarLinha(*dm, {"M", "7891", "1234567890123", "L9"}, "L2", fb::Decimal::fromString("1")),
                 fb::Error);
    // After the refused change the row still holds L9 and 4.5, so the failed update left nothing
    // half done.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM INVENTARIOANVISA WHERE TIPO = 'M' AND LOTE = 'L9' AND QUANTIDADE = 4.5"), 1);
    // The optional last argument sets the supplier CNPJ. It is given with its mask and expected
    // back as digits only.
    EXPECT_TRUE(AlterarLinha(*dm, {"I", "123", "00123", "L1"}, "L1", fb::Decimal::fromString("0.25"),
                             QString("33.000.167/0001-01")));
    EXPECT_EQ(valor("SELECT CNPJFORNECEDOR FROM INVENTARIOANVISA WHERE TIPO = 'I'").toString(), "33000167000101");
    // The row with batch L1 became L9 above, so its old key finds nothing and the call reports
    // false.
    EXPECT_FALSE(AlterarLinha(*dm, {"M", "7891", "1234567890123", "L1"}, "L3", fb::Decimal::fromString("1")));
}

}  // namespace
