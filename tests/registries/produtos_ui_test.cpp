// The medicines and raw-material registry windows, driven offscreen on a real database.
#include "JanelaRegistroTeste.h"
#include "common/GridModel.h"
#include "data/Configuracao.h"
#include "data/Sessao.h"
#include "data/UDatacliente.h"
#include "registries/FCadInsumos.h"
#include "registries/FCadProduto.h"
#include "support/BancoTeste.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace registries;
using testes::digitar;
using testes::mostrar;

namespace {

// sql, valor, dm, sessao, dialogs and banco used below come from JanelaRegistroTeste.
class JanelasProdutos : public testes::JanelaRegistroTeste {};

}  // namespace

// With bancoCompartilhado set, New, Delete and the guide button each show the same single refusal
// and leave the window out of edit mode. Editing an existing product's name is still saved.
TEST_F(JanelasProdutos, SharedDatabaseRefusesNewDeleteAndGuideButSavesANameEdit) {
    sql("INSERT INTO PRODUTOS (CODIGO, PRODUTO) VALUES ('7891', 'CLONAZEPAM')");
    sessao.bancoCompartilhado = true;
    TCadProduto j(nullptr, *dm, sessao);
    mostrar(j);
    for (QPushButton* b : {j.botaoNovo(), j.botaoExcluir(), j.btnGuia}) {
        // Cleared on every pass, so messages() holds only the message from the button just
        // clicked.
        dialogs.clear();
        b->click();
        EXPECT_EQ(dialogs.messages(), QStringList{"Operação permitida somente no sistema DROVANTIS!!!"})
            << b->text().toStdString();
        EXPECT_FALSE(j.editando());
    }
    // Typing into the name field starts editing by itself. While editing on a shared database, the
    // guide button, the active-ingredient group and the moved-products check are disabled.
    digitar(j.edtProduto, "CLONAZEPAM 2");
    EXPECT_TRUE(j.editando());
    EXPECT_FALSE(j.btnGuia->isEnabled());
    EXPECT_FALSE(j.grpPrincipio->isEnabled());
    EXPECT_FALSE(j.chkMovimentados->isEnabled());
    // The save updates the existing row: the name changes and the product count stays 1.
    ASSERT_TRUE(j.BtnGravarClick());
    EXPECT_EQ(valor("SELECT PRODUTO FROM PRODUTOS WHERE CODIGO = '7891'").toString(), "CLONAZEPAM 2");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PRODUTOS").toInt(), 1);
}

TEST_F(JanelasProdutos, DuplicateCodeKeepsTheEditAndMovedProductsStay) {
    sql("INSERT INTO PRODUTOS (CODIGO, PRODUTO) VALUES ('7891', 'CLONAZEPAM')");
    sql("INSERT INTO PRODUTOS (CODIGO, PRODUTO) VALUES ('7000', 'AMOXICILINA')");
    sql("INSERT INTO INVENTARIOANVISA (TIPO, CODIGO, LOTE, REGISTROMS, QUANTIDADE) VALUES ('M', '7891', 'L', "
        "'1000000000011', 1)");
    TCadProduto j(nullptr, *dm, sessao);
    mostrar(j);
    // New puts focus on the code field. Each failing save returns false and leaves one message,
    // checked in this order: blank code, then blank name (focus moves to the name), then an
    // existing code.
    j.botaoNovo()->click();
    EXPECT_TRUE(j.edtCodigo->hasFocus());
    EXPECT_FALSE(j.BtnGravarClick());
    EXPECT_EQ(dialogs.messages().last(), "O código de barras do medicamento não pode estar em branco!!!");
    digitar(j.edtCodigo, "7891");
    EXPECT_FALSE(j.BtnGravarClick());
    EXPECT_EQ(dialogs.messages().last(), "O nome do medicamento não pode estar em branco!!!");
    EXPECT_TRUE(j.edtProduto->hasFocus());
    digitar(j.edtProduto, "OUTRO");
    // A duplicate code is refused without leaving edit mode or clearing the typed name, so the
    // user can correct the code.
    EXPECT_FALSE(j.BtnGravarClick());
    EXPECT_EQ(dialogs.messages().last(), "Este código de produto já existe!!!");
    EXPECT_TRUE(j.editando());
    EXPECT_EQ(j.edtProduto->text(), "OUTRO");
    j.botaoCancelar()->click();

    // 7891 has an INVENTARIOANVISA row, so its deletion is refused. 7000 has none and is deleted
    // once the confirmation is answered yes; the answer is queued before the click.
    ASSERT_TRUE(j.selecionar("7891"));
    j.botaoExcluir()->click();
    EXPECT_EQ(dialogs.messages().last(),
              "Este medicamento não pode ser excluído, pois já possui movimentações cadastradas!!!");
    ASSERT_TRUE(j.selecionar("7000"));
    dialogs.answerQuestion(true);
    j.botaoExcluir()->click();
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Question).last(), "Confirma a exclusão?");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PRODUTOS").toInt(), 1);
}

// The window takes its starting filters from the settings file and writes them back when it
// closes.
TEST_F(JanelasProdutos, FiltersAreReadAndStoredInTheSettingsFile) {
    // Moved-only and class index 2 at startup: only product 1 (class 'A') is listed. Its lot shows
    // the class as "Antimicrobiano" and "1000000000011" formatted as "1.0000.0000.001-1".
    banco.configurar("FlagMovimentacao", "true");
    banco.configurar("FlagClasseTerapeutica", "2");
    sql("INSERT INTO PRODUTOS (CODIGO, PRODUTO, REGMS) VALUES ('1', 'A', '1000000000011')");
    sql("INSERT INTO PRODUTOS (CODIGO, PRODUTO, REGMS) VALUES ('2', 'B', '1000000000028')");
    sql("INSERT INTO REGISTROMS_CLASSETERAPEUTICA (REGISTROMS, CLASSETERAPEUTICA) VALUES ('1000000000011', 'A')");
    sql("INSERT INTO REGISTROMS_CLASSETERAPEUTICA (REGISTROMS, CLASSETERAPEUTICA) VALUES ('1000000000028', 'C')");
    sql("INSERT INTO ESTOQUEANVISA (CODIGOPRODUTO, LOTE, QUANTIDADE, REGISTROMS) VALUES ('1', 'L1', 3, "
        "'1000000000011')");
    sql("INSERT INTO ESTOQUEANVISA (CODIGOPRODUTO, LOTE, QUANTIDADE, REGISTROMS) VALUES ('2', 'L2', 3, "
        "'1000000000028')");
    {
        TCadProduto j(nullptr, *dm, sessao);
        mostrar(j);
        EXPECT_TRUE(j.chkMovimentados->isChecked());
        EXPECT_EQ(j.cmbClasse->currentIndex(), 2);
        EXPECT_TRUE(j.cmbClasse->isEnabled());
        EXPECT_EQ(j.modelo()->rowCount(), 1);
        EXPECT_EQ(j.modelo()->value(0, 0).toString(), "1");
        EXPECT_EQ(j.lotesM->rowCount(), 1);
        EXPECT_EQ(j.lotesM->value(0, QStringLiteral("CLASSE")).toString(), "Antimicrobiano");
        EXPECT_EQ(j.lotesM->value(0, QStringLiteral("REGISTROMS")).toString(), "1.0000.0000.001-1");
        // Class index 1 lists product 2 (class 'C') instead.
        j.cmbClasse->setCurrentIndex(1);
        EXPECT_EQ(j.modelo()->value(0, 0).toString(), "2");
        // Unchecking moved-only disables the class combo.
        j.chkMovimentados->setChecked(false);
        EXPECT_FALSE(j.cmbClasse->isEnabled());
        j.chkSemPrincipio->setChecked(true);
        // Closed inside the block, so the filters are stored before cfg reads the file below.
        j.close();
    }
    const data::Configuracao cfg(banco.pasta());
    EXPECT_FALSE(cfg.flagMovimentacao());
    EXPECT_EQ(cfg.flagClasseTerapeutica(), 1);
    EXPECT_TRUE(cfg.flagPrincipioAtivo());
}

// The DCB field keeps only digits: typed "03.525" gives "03525", and "9a8b7" set directly reads
// "987" once the name has been typed. The class text "ANTIMICROBIANO" is saved as 'A'.
TEST_F(JanelasProdutos, RawMaterialDcbDigitsClassLetterAndLock) {
    TCadInsumos j(nullptr, *dm, sessao);
    mostrar(j);
    EXPECT_EQ(j.windowTitle(), "Cadastro de Insumos");
    j.botaoNovo()->click();
    EXPECT_TRUE(j.edtDcb->hasFocus());
    QTest::keyClicks(j.edtDcb, "03.525");
    EXPECT_EQ(j.edtDcb->text(), "03525");
    j.edtDcb->setText("9a8b7");
    digitar(j.edtInsumo, "ALPRAZOLAM");
    EXPECT_EQ(j.edtDcb->text(), "987");
    j.cmbClasseTerapeutica->setCurrentText("ANTIMICROBIANO");
    ASSERT_TRUE(j.BtnGravarClick());
    EXPECT_EQ(valor("SELECT CLASSETERAPEUTICA FROM INSUMOS WHERE DCB = '987'").toString(), "A");
    // After the first save DCB stays editable. A recorded inventory 20 days back, an inventory row
    // for 987 and a validation for the period 25 to 15 days back make a fresh window open it
    // read-only.
    EXPECT_FALSE(j.edtDcb->isReadOnly());

    const QDate hoje = dm->DataServidor();
    sql("INSERT INTO GRAVACAOINVENTARIO (DATA) VALUES (:D)", {{"D", hoje.addDays(-20)}});
    sql("INSERT INTO INVENTARIOANVISA (TIPO, CODIGO, LOTE, REGISTROMS, QUANTIDADE) VALUES ('I', '987', 'L9', '00987', "
        "1)");
    sql("INSERT INTO VALIDACAOANVISA (SEQUENCIAL, DATA, HORA, INICIOPERIODO, FINALPERIODO, STATUSXML) "
        "VALUES (1, :D, '10:00', :I, :F, 'A')",
        {{"D", hoje.addDays(-1)}, {"I", hoje.addDays(-25)}, {"F", hoje.addDays(-15)}});
    TCadInsumos k(nullptr, *dm, sessao);
    mostrar(k);
    ASSERT_TRUE(k.selecionar("987"));
    EXPECT_TRUE(k.edtDcb->isReadOnly());
}
