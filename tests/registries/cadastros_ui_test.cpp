// The four small registry windows, driven offscreen on a real database.
#include "JanelaRegistroTeste.h"
#include "data/Sessao.h"
#include "data/UDatacliente.h"
#include "registries/FCompradores.h"
#include "registries/FFornecedor.h"
#include "registries/FLaboratorios.h"
#include "registries/FPrescritores.h"
#include "support/BancoTeste.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace registries;
using testes::digitar;
using testes::mostrar;

namespace {

// The tests below take dm, sessao, dialogs, valor and sql from the base fixture
// testes::JanelaRegistroTeste; this class adds nothing of its own and only gives the group its
// name.
class JanelasCadastro : public testes::JanelaRegistroTeste {};

}  // namespace

TEST_F(JanelasCadastro, LaboratoryKeyAndItsDeleteQuestion) {
    // The window is built on the fixture's data module and session. Nothing is inserted first, so
    // LABORATORIOS starts empty and each count below is exact.
    TLaboratorios j(nullptr, *dm, sessao);
    mostrar(j);
    EXPECT_EQ(j.windowTitle(), "Cadastro de Laboratórios e Fabricantes");
    j.botaoNovo()->click();
    EXPECT_TRUE(j.edtNome->hasFocus());
    // The apostrophe in the name checks that a quote in the text is stored and read back
    // unchanged.
    QTest::keyClicks(j.edtNome, "LAB TESTE D'ALVA");
    ASSERT_TRUE(j.BtnGravarClick());
    // GEN_ID with a step of 0 reads the generator without advancing it. The expected key is
    // therefore 15000 plus the value the save used; for example, a generator at 1 gives key 15001.
    const qint64 gerador = valor("SELECT GEN_ID(GEN_LABORATORIOS, 0) FROM RDB$DATABASE").toLongLong();
    EXPECT_EQ(j.chaveAtual().toLongLong(), 15000 + gerador);
    EXPECT_EQ(valor("SELECT NOME FROM LABORATORIOS").toString(), "LAB TESTE D'ALVA");
    // answerQuestion sets the reply for the next question dialog, so it must come before the
    // click. With false the row stays (count 1), and with true it is deleted (count 0).
    dialogs.answerQuestion(false);
    j.botaoExcluir()->click();
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Question).last(), "Confirma a exclusão ?");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM LABORATORIOS").toInt(), 1);
    dialogs.answerQuestion(true);
    j.botaoExcluir()->click();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM LABORATORIOS").toInt(), 0);
}

TEST_F(JanelasCadastro, SupplierCnpjMessagesFocusAndStoredDigits) {
    TFornecedor j(nullptr, *dm, sessao);
    mostrar(j);
    j.botaoNovo()->click();
    EXPECT_TRUE(j.edtCgc->hasFocus());
    struct Caso {
        QString cnpj;
        QString mensagem;
    };
    // The first case is 14 digits that fail the CNPJ check and get "inválido". The second has 13
    // digits, so it gets the length message instead.
    const Caso casos[] = {
        {"11111111111111", "CNPJ inválido."},
        {"1122233300018", "CNPJ deve ter 14 dígitos. (Apenas números)"},
    };
    digitar(j.edtNome, "FANTASIA");
    digitar(j.edtRazaoSocial, "RAZAO LTDA");
    for (const auto& c : casos) {
        digitar(j.edtCgc, c.cnpj);
        // A refused save returns false, keeps the window in edit mode and puts focus back on the
        // CNPJ box. The loop can then retype over the same record.
        EXPECT_FALSE(j.BtnGravarClick()) << c.cnpj.toStdString();
        EXPECT_EQ(dialogs.messages().last(), c.mensagem);
        EXPECT_TRUE(j.edtCgc->hasFocus());
        EXPECT_TRUE(j.editando());
    }
    digitar(j.edtCgc, "11222333000181");
    ASSERT_TRUE(j.BtnGravarClick());
    // The CNPJ is stored as the digits typed, with no mask characters added.
    EXPECT_EQ(valor("SELECT CGC FROM FORNECEDORES").toString(), "11222333000181");
    dialogs.answerQuestion(false);
    j.botaoExcluir()->click();
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Question).last(), "Deseja excluir esta empresa ?");
}

TEST_F(JanelasCadastro, BuyersInASharedDatabase) {
    // The state in PADRAO is expected to become the default document UF of a new buyer. The
    // CLIENTES row stands in for a record that already exists when the database is shared.
    sql("UPDATE PADRAO SET ESTADO = 'PR'");
    sql("INSERT INTO CLIENTES (CODIGO, NOME, NUMERODOCUMENTO) VALUES (5, 'DO ERP', '1')");
    {
        TCompradores j(nullptr, *dm, sessao);
        mostrar(j);
        j.botaoNovo()->click();
        EXPECT_EQ(j.cmbTipoDocumento->currentText(), "2 - Carteira de Identidade");
        EXPECT_EQ(j.cmbOrgaoExpedidor->currentText(), "SSP");
        EXPECT_EQ(j.edtUfDocumento->text(), "PR");
        EXPECT_FALSE(j.lista()->isEnabled());
        EXPECT_TRUE(j.edtNome->hasFocus());
        j.botaoCancelar()->click();
    }
    // With a shared database, New and Delete are refused with a message and the name is read-only.
    // The document number stays editable.
    sessao.bancoCompartilhado = true;
    TCompradores j(nullptr, *dm, sessao);
    mostrar(j);
    j.botaoNovo()->click();
    EXPECT_EQ(dialogs.messages().last(), "Operação permitida somente no sistema DROVANTIS!!!");
    EXPECT_FALSE(j.editando());
    j.botaoExcluir()->click();
    EXPECT_EQ(dialogs.messages().last(), "Operação permitida somente no sistema DROVANTIS!!!");
    EXPECT_TRUE(j.edtNome->isReadOnly());
    // Typing in the document field starts editing on its own, without New.
    digitar(j.edtNumeroDocumento, "99887766");
    EXPECT_TRUE(j.editando());
    ASSERT_TRUE(j.BtnGravarClick());
    EXPECT_EQ(valor("SELECT NUMERODOCUMENTO FROM CLIENTES WHERE CODIGO = 5").toString(), "99887766");
    EXPECT_EQ(valor("SELECT NOME FROM CLIENTES WHERE CODIGO = 5").toString(), "DO ERP");
    // The count stays 1 and the name is untouched, so the save updated the existing client instead
    // of inserting one.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CLIENTES").toInt(), 1);
}

TEST_F(JanelasCadastro, SelectionModeClosesOnEnterInTheList) {
    sql("INSERT INTO PRESCRITORES (CODIGO, NOME, CONSELHO, ESTADO, REGISTRO) VALUES (1, 'ANA', 'CRM', 'SP', '10')");
    sql("INSERT INTO PRESCRITORES (CODIGO, NOME, CONSELHO, ESTADO, REGISTRO) VALUES (2, 'BIA', 'CRO', 'MG', '20')");
    TPrescritores j(nullptr, *dm, sessao);
    // Selection mode is set before the window is shown.
    j.setModoSelecao(true);
    mostrar(j);
    j.lista()->setFocus();
    // Down moves to the second row (BIA). The council combo follows the current row and shows CRO.
    QTest::keyClick(j.lista(), Qt::Key_Down);
    EXPECT_EQ(j.cmbConselho->currentText(), "CRO");
    // In selection mode, Return on the list accepts the dialog, hides it and leaves the chosen
    // row's key (2) as chaveAtual.
    QTest::keyClick(j.lista(), Qt::Key_Return);
    EXPECT_EQ(j.result(), QDialog::Accepted);
    EXPECT_EQ(j.chaveAtual().toInt(), 2);
    EXPECT_FALSE(j.isVisible());
}
