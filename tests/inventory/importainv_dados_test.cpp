// The database side of the portal import on a real database: the inventory and stock replaced,
// codes, laboratories, raw materials, classes and units, the recorded inventory and the sending
// row; a quantity that is not a number leaves everything as it was.
#include "ImportaInvTeste.h"
#include "inventory/UImportaInventario.h"
#include "inventory/UInventario.h"
#include "sngpc/UEnvio.h"

using importainvtest::linhas;
using importainvtest::retrato;
using inventariotest::Inventario;
using namespace inventory;

namespace {

// Builds a medicine row as read from the portal page. The quantity stays as portal text with a
// decimal comma.
ItemPortal medicamento(const QString& nome, const QString& lab, const QString& apres, const QString& reg,
                       const QString& lote, const QString& qtd) {
    ItemPortal i;
    i.tipo = "M";
    i.nome = nome;
    i.laboratorio = lab;
    i.apresentacao = apres;
    i.registro = reg;
    i.lote = lote;
    i.quantidade = qtd;
    return i;
}

// Builds a raw-material row of type I, keyed by its DCB with the leading zeros the portal shows.
ItemPortal insumoPortal(const QString& dcb, const QString& nome, const QString& lote, const QString& qtd) {
    ItemPortal i;
    i.tipo = "I";
    i.dcb = dcb;
    i.nome = nome;
    i.lote = lote;
    i.quantidade = qtd;
    return i;
}

class Importacao : public Inventario {
protected:
    // The data below must all be replaced or removed by the import: an inventory with batch VELHO,
    // its stock row, a CODMS product and a registered product.
    void SetUp() override {
        Inventario::SetUp();
        // What the program held before: an inventory, its stock, a generated product and a
        // registered one.
        insumo("123", "MORFINA");
        // Registers DIAZEPAM's registration under product code 7891000000028, so the import maps
        // 1234567890123 to that code instead of generating one.
        guia("7891000000028", "1234567890123", "DIAZEPAM", "5 MG");
        linha("M", "7891000000011", "1234567890999", "VELHO", "4");
        linha("I", "123", "00123", "VELHO", "2");
        // The existing CODMS5 product lets the test check that a newly generated code differs from
        // it.
        produto("CODMS5", "GERADO", "X", "1999999999999");
        produto("7891000000011", "ANTIGO", "Y", "1234567890999");
        sql("INSERT INTO ESTOQUEANVISA (CODIGOPRODUTO, REGISTROMS, LOTE, QUANTIDADE, UNIDADEMEDIDA) "
            "VALUES ('7891000000011', '1234567890999', 'VELHO', 4, 'Cx')");
        // This validation row must be replaced by the import's own row; the test later expects
        // exactly one row.
        sql("INSERT INTO VALIDACAOANVISA (DATA, HASH, STATUSXML) VALUES (CURRENT_DATE, 'H0', 'V')");
        // The portal's date, three days back. It becomes the recorded inventory date, and the next
        // movement period starts the day after it.
        dataPortal = hoje.addDays(-3);
    }

    // Six portal rows with one exact duplicate, plus class and unit entries keyed by registration
    // for medicines and by DCB for raw materials.
    inventory::Importacao dados() const {
        inventory::Importacao imp;
        imp.itens = {medicamento("DIAZEPAM", "LAB ALFA", "5 MG COM CT BL X 30", "1234567890123", "L001", "30"),
                     medicamento("AMOXICILINA", "LABORATORIO NOVO", "500 MG", "1000000001112", "A9", "12,5"),
                     // listed twice on the portal: one row
                     medicamento("DIAZEPAM", "LAB ALFA", "5 MG COM CT BL X 30", "1234567890123", "L001", "30"),
                     medicamento("DIAZEPAM", "LAB ALFA", "5 MG COM CT BL X 30", "1234567890123", "L002", "1"),
                     insumoPortal("00123", "MORFINA", "LI-01", "1,23456"),
                     insumoPortal("00456", "AZITROMICINA", "LI-02", "7")};
        // Entries are {insumo, key, class, unit}. Raw materials carry no unit, yet the expected
        // rows show Gr for them.
        imp.classes = {{false, "1234567890123", "C", "Cx"},
                       {false, "1000000001112", "A", "Fr"},
                       {true, "00123", "C", ""},
                       {true, "00456", "A", ""}};
        imp.dataInventario = dataPortal;
        imp.usuario = sessao.nomeUsuario;
        return imp;
    }

    QDate dataPortal;
};

TEST_F(Importacao, ReplacesInventoryAndStockAndRecordsItAsAccepted) {
    QStringList log;
    // The callback receives each staged row with its log line; only the line is kept, to check
    // text and order.
    const ResultadoImportacao r =
        GravarImportacao(*dm, dados(), [&](const ItemPortal&, const QString& linha) { log << linha; });
    ASSERT_TRUE(r.ok()) << r.erro.toStdString();
    // Three medicines, not four, because the repeated DIAZEPAM L001 row is merged into one.
    EXPECT_EQ(r.medicamentos, 3);
    EXPECT_EQ(r.insumos, 2);

    const QString gerado = valor("SELECT CODIGO FROM INVENTARIOANVISA WHERE REGISTROMS = '1000000001112'").toString();
    EXPECT_TRUE(gerado.startsWith("CODMS")) << gerado.toStdString();
    EXPECT_NE(gerado, "CODMS5");
    const int labNovo = valor("SELECT CODIGO FROM LABORATORIOS WHERE NOME = 'LABORATORIO NOVO'").toInt();
    // A laboratory the program did not know gets a code above 15000, while the DIAZEPAM rows keep
    // laboratory 15001.
    EXPECT_GT(labNovo, 15000);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM LABORATORIOS"), 3);  // "LAB ALFA" is the existing "Lab Alfa"

    // Raw materials are stored under their DCB without zeros, with unit Gr and laboratory "-".
    // Quantities are rounded to four places, so 1,23456 is stored as 1.234600.
    EXPECT_EQ(
        linhas(*dm,
               "SELECT TIPO, CODIGO, REGISTROMS, LOTE, QUANTIDADE, UNIDADEMEDIDA, CLASSETERAPEUTICA, "
               "LABORATORIO, NOME FROM INVENTARIOANVISA ORDER BY TIPO, CODIGO, LOTE"),
        (QStringList{"I|123|00123|LI-01|1.234600|Gr|C|-|MORFINA", "I|456|00456|LI-02|7.000000|Gr|A|-|AZITROMICINA",
                     "M|7891000000028|1234567890123|L001|30.000000|Cx|C|15001|DIAZEPAM",
                     "M|7891000000028|1234567890123|L002|1.000000|Cx|C|15001|DIAZEPAM",
                     QString("M|%1|1000000001112|A9|12.500000|Fr|A|%2|AMOXICILINA").arg(gerado).arg(labNovo)}));
    // The stock is the inventory's, the products carry the registrations again.
    EXPECT_EQ(linhas(*dm,
                     "SELECT CODIGOPRODUTO, REGISTROMS, LOTE, QUANTIDADE, UNIDADEMEDIDA FROM ESTOQUEANVISA "
                     "ORDER BY CODIGOPRODUTO, LOTE"),
              (QStringList{"7891000000028|1234567890123|L001|30.000|Cx", "7891000000028|1234567890123|L002|1.000|Cx",
                           QString("%1|1000000001112|A9|12.500|Fr").arg(gerado)}));
    // Raw-material stock goes to ESTOQUEINSUMO with the same rounding as the inventory.
    EXPECT_EQ(linhas(*dm, "SELECT CODIGOINSUMO, LOTE, QUANTIDADE, UNIDADEMEDIDA FROM ESTOQUEINSUMO ORDER BY 1, 2"),
              (QStringList{"123|LI-01|1.234600|Gr", "456|LI-02|7.000000|Gr"}));
    // Only products in the import remain: the old 7891000000011 and CODMS5 rows are gone.
    EXPECT_EQ(linhas(*dm, "SELECT CODIGO, REGMS FROM PRODUTOS ORDER BY CODIGO"),
              (QStringList{"7891000000028|1234567890123", QString("%1|1000000001112").arg(gerado)}));
    // A raw material the program did not know is added under its DCB without zeros.
    EXPECT_EQ(linhas(*dm, "SELECT DCB, INSUMO, CLASSETERAPEUTICA FROM INSUMOS ORDER BY DCB"),
              (QStringList{"123|MORFINA|C", "456|AZITROMICINA|A"}));

    EXPECT_EQ(linhas(*dm, "SELECT DATA, USUARIO FROM GRAVACAOINVENTARIO"),
              QStringList{dataPortal.toString(Qt::ISODate) + "|" + sessao.nomeUsuario});
    // Both period bounds are the portal's date, the hash is empty, ENVIOINVENTARIO is Y and the
    // status is A.
    EXPECT_EQ(linhas(*dm, "SELECT INICIOPERIODO, FINALPERIODO, HASH, ENVIOINVENTARIO, STATUSXML FROM VALIDACAOANVISA"),
              QStringList{dataPortal.toString(Qt::ISODate) + "|" + dataPortal.toString(Qt::ISODate) + "||Y|A"});
    // The row's DATA is the day of the import, not the portal's date.
    EXPECT_EQ(valor("SELECT DATA FROM VALIDACAOANVISA").toDate(), hoje);
    EXPECT_TRUE(InventarioConfirmado(*dm));
    // The next movement file starts the day after the portal's date.
    const sngpc::PeriodoEnvio oferta = sngpc::OfertaAtual(*dm);
    EXPECT_FALSE(oferta.inventario());
    EXPECT_EQ(oferta.dataMinima, dataPortal.addDays(1));

    // Medicine lines keep the portal's text and end with a space. Raw-material lines show the
    // parsed quantity with three decimals and a comma, so 1,23456 reads 1,235 and 7 reads 7,000.
    EXPECT_EQ(log, (QStringList{"1234567890123 - DIAZEPAM 5 MG COM CT BL X 30 >>> L001 = 30 ",
                                "1000000001112 - AMOXICILINA 500 MG >>> A9 = 12,5 ",
                                "1234567890123 - DIAZEPAM 5 MG COM CT BL X 30 >>> L002 = 1 ",
                                "00123 - MORFINA >>> LI-01 = 1,235", "00456 - AZITROMICINA >>> LI-02 = 7,000"}));
}

TEST_F(Importacao, AQuantityThatIsNotANumberLeavesTheDatabaseAsItWas) {
    const QStringList antes = retrato(*dm);
    // GEN_ID with step 0 reads the generator without advancing it.
    const qint64 geradorProdutos = valor("SELECT GEN_ID(GEN_PRODUTOS, 0) FROM RDB$DATABASE").toLongLong();
    inventory::Importacao imp = dados();
    // The bad row comes after the six rows of dados(), five of them distinct, so five rows are
    // staged and logged before it is refused.
    imp.itens.push_back(insumoPortal("00789", "CLONAZEPAM", "LI-03", "dez"));
    int registrados = 0;
    const ResultadoImportacao r = GravarImportacao(*dm, imp, [&](const ItemPortal&, const QString&) { ++registrados; });
    EXPECT_EQ(r.situacao, SituacaoImportacao::QuantidadeInvalida);
    EXPECT_EQ(r.erro, QString::fromUtf8("A quantidade \"dez\" do lote LI-03 de CLONAZEPAM não é um número!!! O "
                                        "inventário não foi importado e nada foi alterado."));
    EXPECT_EQ(registrados, 5);  // the rows before it were staged, then rolled back
    EXPECT_EQ(retrato(*dm), antes);
    // The fixture never confirmed, and the rollback keeps it unconfirmed.
    EXPECT_FALSE(InventarioConfirmado(*dm));
    // Generators are outside transactions: only codes were spent.
    EXPECT_GT(valor("SELECT GEN_ID(GEN_PRODUTOS, 0) FROM RDB$DATABASE").toLongLong(), geradorProdutos);
}

TEST_F(Importacao, AnEngineErrorRollsEverythingBack) {
    const QStringList antes = retrato(*dm);
    inventory::Importacao imp = dados();
    // A batch longer than the column takes: the row is refused after the others were staged.
    imp.itens.push_back(medicamento("X", "LAB ALFA", "Y", "1234567890123", QString(30, 'L'), "1"));
    const ResultadoImportacao r = GravarImportacao(*dm, imp);
    EXPECT_EQ(r.situacao, SituacaoImportacao::Falha);
    EXPECT_FALSE(r.erro.isEmpty());
    EXPECT_EQ(retrato(*dm), antes);
}

// Two batches of an unknown registration: the code generated for the first is reused for the
// second, giving one code across two rows.
TEST_F(Importacao, ARepeatedRegistrationReusesTheStagedCode) {
    inventory::Importacao imp = dados();
    imp.itens = {medicamento("NOVO", "LAB ALFA", "X", "1555555555555", "N1", "1"),
                 medicamento("NOVO", "LAB ALFA", "X", "1555555555555", "N2", "2")};
    ASSERT_TRUE(GravarImportacao(*dm, imp).ok());
    EXPECT_EQ(contar("SELECT COUNT(DISTINCT CODIGO) FROM INVENTARIOANVISA WHERE REGISTROMS = '1555555555555'"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM INVENTARIOANVISA WHERE REGISTROMS = '1555555555555'"), 2);
}

}  // namespace
