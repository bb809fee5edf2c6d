// The prescription window, driven offscreen: a whole prescription typed with the keyboard, the
// dependent header fields, the lookups, the stock checks on the sale date, the supplier rule, the
// milligram option, "VOLTAR" and a failed save that keeps everything on screen.
#include "common/Formatos.h"
#include "common/GridModel.h"
#include "data/Configuracao.h"
#include "movements/FSaidas.h"
#include "saidas_apoio.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using movements::TSaidas;

namespace {

// Fixture shared by the window tests. It seeds one medicine with 5 packs, a raw material with
// factor 1.10 and 100 in stock, and one with no factor. The 45678 entry passes an empty last
// argument, and the supplier test relies on it having no known supplier. The stored counter of 41
// makes 42 the proposed number.
class JanelaSaidas : public saidas::BancoSaidas {
protected:
    void SetUp() override {
        BancoSaidas::SetUp();
        medicamento("7891", "DIAZEPAM 10MG");
        insumo("123", "ALPRAZOLAM", "1.10");
        insumo("45678", "FENOBARBITAL", QVariant());
        entrada("M", "7891", "1234567890123", "L1", "5", hoje);
        entrada("I", "123", "00123", "LI", "100", hoje);
        entrada("I", "45678", "45678", "LF", "10", hoje, "");
        sql("INSERT INTO PRESCRITORES (NOME, CONSELHO, ESTADO, REGISTRO) VALUES ('DRA ANA', 'CRM', 'SP', '12345')");
        sql("UPDATE PADRAO SET NUMERORECEITABRANCA = 41");
    }
    void TearDown() override { w.reset(); }

    // Waits until the window is active and runs pending events, so the initial focus is settled
    // before the keys are sent.
    TSaidas& abrir(bool somenteConsulta = false) {
        w = std::make_unique<TSaidas>(nullptr, *dm, sessao, somenteConsulta);
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QApplication::processEvents();
        return *w;
    }
    QString foco() const {
        QWidget* f = QApplication::focusWidget();
        return f ? f->objectName() : QString();
    }
    // Keys go to whichever widget holds focus, as a real keyboard would.
    void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget* f = QApplication::focusWidget();
        ASSERT_NE(f, nullptr);
        QTest::keyClick(f, k, m);
        QApplication::processEvents();
    }
    void digitar(const QString& t) {
        QWidget* f = QApplication::focusWidget();
        ASSERT_NE(f, nullptr);
        QTest::keyClicks(f, t);
        QApplication::processEvents();
    }
    // Enter until the focus reaches `nome` (at most `limite` presses).
    void enterAte(const QString& nome, int limite = 25) {
        // Stops early once the target has focus, and fails if `limite` presses do not get there.
        for (int i = 0; i < limite && foco() != nome; ++i) tecla(Qt::Key_Return);
        ASSERT_EQ(foco(), nome);
    }
    // Header of a white prescription by prescriber lookup and typed buyer, then AVANÇAR.
    void cabecalhoPorTeclado() {
        ASSERT_EQ(foco(), "cmbTipo");
        // Return on the registration number looks up the prescriber, fills the name and moves
        // focus to btnComprador.
        enterAte("edtRegistro");
        digitar("12345");
        tecla(Qt::Key_Return);
        EXPECT_EQ(w->edtNomePrescritor->text(), "DRA ANA");
        ASSERT_EQ(foco(), "btnComprador");
        tecla(Qt::Key_Tab);
        ASSERT_EQ(foco(), "edtNomeComprador");
        digitar("JOSE DA SILVA");
        enterAte("edtNumeroDocumento");
        digitar("998877");
        enterAte("btnAvancar");
        tecla(Qt::Key_Return);
        ASSERT_TRUE(w->paginaItens()) << dialogs.messages().join("|").toStdString();
        ASSERT_EQ(foco(), "edtPesquisa");
    }
    // Fills a valid header directly (for the tests of other behaviours).
    void cabecalho(const QString& tipo = "1") {
        // The type combo's index is the type number minus one.
        w->cmbTipo->setCurrentIndex(tipo.toInt() - 1);
        w->edtNumero->setText("42");
        w->edtNomePrescritor->setText("DRA ANA");
        w->edtRegistro->setText("12345");
        if (tipo == "5") {
            w->edtNomePaciente->setText("MARIA");
            w->edtIdade->setText("30");
        } else {
            w->edtNomeComprador->setText("JOSE DA SILVA");
            w->edtNumeroDocumento->setText("998877");
        }
    }
    void avancar() {
        w->BtnAvancarClick();
        ASSERT_TRUE(w->paginaItens()) << dialogs.messages().join("|").toStdString();
    }
    // Index 0 is medicines and 1 raw materials. The search text must filter the stock to exactly
    // one row.
    void escolherLinha(int tipo, const QString& pesquisa) {
        w->cmbTipoProduto->setCurrentIndex(tipo);
        w->edtPesquisa->setFocus();
        w->edtPesquisa->clear();
        QTest::keyClicks(w->edtPesquisa, pesquisa);
        ASSERT_EQ(w->modeloEstoque()->rowCount(), 1);
        w->grdEstoque->selectRow(0);
    }

    std::unique_ptr<TSaidas> w;
};

TEST_F(JanelaSaidas, KeyboardOnlyPrescriptionOfTwoItems) {
    abrir();
    EXPECT_EQ(w->edtNumero->text(), "42");
    EXPECT_EQ(w->edtDataVenda->text(), DataParaTexto(hoje));
    EXPECT_EQ(w->cmbUfConselho->currentText(), "SP");
    cabecalhoPorTeclado();

    // First item: two packs of the medicine.
    digitar("diazep");
    ASSERT_EQ(w->modeloEstoque()->rowCount(), 1);
    // Down moves from the search field into the grid.
    tecla(Qt::Key_Down);
    ASSERT_EQ(foco(), "grdEstoque");
    tecla(Qt::Key_Return);
    ASSERT_EQ(foco(), "edtQuantidade");
    digitar("2");
    tecla(Qt::Key_Return);
    // Return on the quantity copies it into the prescribed quantity.
    EXPECT_EQ(w->edtQuantPrescrita->text(), "2");
    enterAte("btnLancar");
    tecla(Qt::Key_Return);
    ASSERT_EQ(w->itens().size(), 1u) << dialogs.messages().join("|").toStdString();
    ASSERT_EQ(foco(), "edtPesquisa");

    // Second item: 60 capsules of 0.5 g of the raw material (factor 1.1).
    tecla(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(foco(), "cmbTipoProduto");
    tecla(Qt::Key_Down);
    EXPECT_EQ(w->cmbTipoProduto->currentText(), "Insumo");
    tecla(Qt::Key_Return);
    ASSERT_EQ(foco(), "edtPesquisa");
    digitar("alpra");
    tecla(Qt::Key_Down);
    tecla(Qt::Key_Return);
    ASSERT_EQ(foco(), "edtQuantidade");
    digitar("60");
    tecla(Qt::Key_Return);
    ASSERT_EQ(foco(), "cmbUnFarmac");
    tecla(Qt::Key_Return);
    ASSERT_EQ(foco(), "edtPorUnidade");
    // Ctrl+A selects the default dose so that typing replaces it.
    tecla(Qt::Key_A, Qt::ControlModifier);
    digitar("0,5");
    EXPECT_EQ(w->lblTotalInsumos->text(), "Total de Insumos a dispensar: 60,000 X 0,500000 X 1,10 = 33,000000");
    enterAte("btnLancar");
    tecla(Qt::Key_Return);
    ASSERT_EQ(w->itens().size(), 2u) << dialogs.messages().join("|").toStdString();

    // F12 saves. Afterwards the window returns to a fresh header with the next number, 43.
    tecla(Qt::Key_F12);
    EXPECT_EQ(dialogs.messages(), QStringList{"Receita gravada com sucesso!!!"});
    EXPECT_FALSE(w->paginaItens());
    EXPECT_EQ(foco(), "cmbTipo");
    EXPECT_EQ(w->edtNumero->text(), "43");
    EXPECT_TRUE(w->edtNomeComprador->text().isEmpty());
    EXPECT_TRUE(w->itens().empty());

    EXPECT_EQ(contador().toInt(), 42);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM SAIDACONTROLADOS WHERE NUMERONOTIFICACAO = '42' AND "
                     "NOMEPRESCRITOR = 'DRA ANA' AND NOMECOMPRADOR = 'JOSE DA SILVA' AND NUMERODOCUMENTO = '998877'"),
              1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ITENSSAIDACONTROLADOS"), 2);
    // The stock drops by what was launched: 5 - 2 = 3 packs, and 100 - 33 = 67 of the raw
    // material.
    EXPECT_DOUBLE_EQ(estoqueMedicamento("7891", "L1"), 3);
    EXPECT_DOUBLE_EQ(estoqueInsumo("123", "LI"), 67);
}

TEST_F(JanelaSaidas, CouncilAndUseSwitchEachOtherAndThePatientFields) {
    abrir();
    // Index 4 is type 5, which shares the counter with type 1.
    w->cmbTipo->setCurrentIndex(4);
    EXPECT_EQ(w->edtNumero->text(), "42");  // type 5 shares the counter
    EXPECT_FALSE(w->edtNomeComprador->isEnabled());
    ASSERT_TRUE(w->edtNomePaciente->isEnabled());
    w->edtNomePaciente->setText("MARIA");
    w->edtIdade->setText("30");
    // Choosing CRMV switches use to veterinary, disables the patient and clears the patient's name
    // and age.
    w->cmbConselho->setCurrentIndex(1);  // CRMV
    EXPECT_EQ(w->cmbTipoUso->currentText(), "2 - Veterinário");
    EXPECT_FALSE(w->edtNomePaciente->isEnabled());
    EXPECT_TRUE(w->edtNomePaciente->text().isEmpty());
    EXPECT_TRUE(w->edtIdade->text().isEmpty());
    w->cmbTipoUso->setCurrentIndex(0);
    EXPECT_EQ(w->cmbConselho->currentText(), "CRM - Conselho Regional de Medicina");
    EXPECT_TRUE(w->edtNomePaciente->isEnabled());
    // Type 2 does not use the counter, so the number field is emptied.
    w->cmbTipo->setCurrentIndex(1);
    EXPECT_TRUE(w->edtNumero->text().isEmpty());
    EXPECT_TRUE(w->edtNomeComprador->isEnabled());
    EXPECT_FALSE(w->edtNomePaciente->isEnabled());
}

TEST_F(JanelaSaidas, UnknownPrescriberNumberSaysSoAndLeavesTheNameToType) {
    abrir();
    w->edtNomePrescritor->setText("OUTRO");
    w->edtRegistro->setFocus();
    QTest::keyClicks(w->edtRegistro, "999");
    tecla(Qt::Key_Return);
    // The message names the state and council used in the lookup. The typed name is cleared and
    // focus goes to it.
    EXPECT_EQ(dialogs.messages(),
              QStringList{"Não foi encontrado nenhum prescritor do estado de SP com CRM n° 999!!!"});
    EXPECT_TRUE(w->edtNomePrescritor->text().isEmpty());
    EXPECT_EQ(foco(), "edtNomePrescritor");
}

TEST_F(JanelaSaidas, ThirtyDayQuestionAnsweredNoKeepsTheHeader) {
    abrir();
    cabecalho("2");
    // Type 2 has no counter, so any number text is accepted here.
    w->edtNumero->setText("B-1");
    w->edtDataPrescricao->setText(DataParaTexto(hoje.addDays(-31)));
    dialogs.answerQuestion(false);
    // Answering no shows no further message and keeps the header, with focus on the prescription
    // date. Answering yes then advances.
    w->BtnAvancarClick();
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Question),
              QStringList{"Esta receita já ultrapassou os 30 dias!!! Deseja continuar ?"});
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_FALSE(w->paginaItens());
    EXPECT_EQ(foco(), "edtDataPrescricao");
    dialogs.answerQuestion(true);
    avancar();
}

TEST_F(JanelaSaidas, StockOnTheSaleDateIsChecked) {
    abrir();
    cabecalho();
    // The only entry is dated today, so there is no stock on yesterday's sale date.
    w->edtDataPrescricao->setText(DataParaTexto(hoje.addDays(-1)));
    w->edtDataVenda->setText(DataParaTexto(hoje.addDays(-1)));
    avancar();
    escolherLinha(0, "diazep");
    w->BtnLancarClick();
    EXPECT_EQ(dialogs.messages(), QStringList{"Estoque não disponível em " + DataParaTexto(hoje.addDays(-1)) + "!!!"});
    EXPECT_TRUE(w->itens().empty());
    EXPECT_EQ(foco(), "edtQuantidade");
}

TEST_F(JanelaSaidas, StockChangedElsewhereShowsWhenTheFocusReturnsToTheSearch) {
    abrir();
    cabecalho();
    avancar();
    ASSERT_EQ(w->modeloEstoque()->rowCount(), 1);
    // Another terminal receives a new batch while the items page is open.
    entrada("M", "7891", "1234567890123", "L2", "3", hoje);
    // The model is not reloaded by the new batch alone.
    EXPECT_EQ(w->modeloEstoque()->rowCount(), 1);
    w->edtQuantidade->setFocus();
    QApplication::processEvents();
    // Focus returning to the search field reloads the stock, which brings in the new L2 batch.
    w->edtPesquisa->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w->modeloEstoque()->rowCount(), 2);
    digitar("L2");
    ASSERT_EQ(w->modeloEstoque()->rowCount(), 1);
    EXPECT_EQ(w->modeloEstoque()->value(0, "LOTE").toString(), "L2");
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
}

TEST_F(JanelaSaidas, RawMaterialWithoutKnownSupplierNeedsACnpj) {
    abrir();
    cabecalho();
    avancar();
    escolherLinha(1, "alpra");
    // The CNPJ field shows only for a raw material without a known supplier.
    EXPECT_FALSE(w->edtCnpjFornecedor->isVisible());  // known supplier
    escolherLinha(1, "fenob");
    ASSERT_TRUE(w->edtCnpjFornecedor->isVisible());
    w->BtnLancarClick();
    EXPECT_EQ(dialogs.messages(), QStringList{"É obrigatório o preenchimento do CNPJ do fornecedor!!!"});
    EXPECT_EQ(foco(), "edtCnpjFornecedor");
    QTest::keyClicks(w->edtCnpjFornecedor, "11222333000181");
    w->BtnLancarClick();
    ASSERT_EQ(w->itens().size(), 1u);
    w->BtnGravarClick();
    EXPECT_EQ(valor("SELECT CNPJFORNECEDOR FROM ITENSSAIDACONTROLADOS").toString(), "11222333000181");
}

TEST_F(JanelaSaidas, MilligramOptionIsKeptInTheSettingsFile) {
    abrir();
    EXPECT_FALSE(w->chkMiligrama->isChecked());
    cabecalho();
    avancar();
    w->cmbTipoProduto->setCurrentIndex(1);
    // Checking the option changes the dose unit to milligrams and writes it to the settings file
    // at once, before any launch.
    w->chkMiligrama->setChecked(true);
    EXPECT_EQ(w->cmbUnInsumo->itemText(0), "Miligramas");
    EXPECT_TRUE(data::Configuracao(banco.pasta()).lancamentoMiligrama());
    escolherLinha(1, "alpra");
    w->edtQuantidade->setText("10");
    w->edtPorUnidade->setText("500");
    w->BtnLancarClick();
    ASSERT_EQ(w->itens().size(), 1u) << dialogs.messages().join("|").toStdString();
    // Reopening the window reads the option back from the file.
    EXPECT_DOUBLE_EQ(w->itens()[0].quantUnid, 0.55);  // 0.5 g x factor 1.1
    w.reset();
    abrir();
    EXPECT_TRUE(w->chkMiligrama->isChecked());
}

TEST_F(JanelaSaidas, BackAsksBeforeDroppingTheItems) {
    abrir();
    cabecalho();
    // No items have been launched yet, so back goes straight to the header without asking.
    w->BtnVoltarClick();  // nothing on the items page yet: no question
    avancar();
    escolherLinha(0, "diazep");
    w->BtnLancarClick();
    ASSERT_EQ(w->itens().size(), 1u);
    dialogs.answerQuestion(false);
    w->BtnVoltarClick();
    EXPECT_TRUE(w->paginaItens());
    EXPECT_EQ(w->itens().size(), 1u);
    dialogs.answerQuestion(true);
    w->BtnVoltarClick();
    EXPECT_FALSE(w->paginaItens());
    EXPECT_TRUE(w->itens().empty());
    EXPECT_EQ(w->edtNomeComprador->text(), "JOSE DA SILVA");  // the header stays
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Question).last(),
              "Para voltar a tela anterior o sistema terá que excluir os itens lançados!!! Deseja continuar???");
}

TEST_F(JanelaSaidas, FailedSaveKeepsEverythingOnScreen) {
    // The constraint rejects the raw-material item, so the save fails after the medicine item has
    // been written.
    sql("ALTER TABLE ITENSSAIDACONTROLADOS ADD CONSTRAINT CHK_LOTE_RECUSADO CHECK (LOTE <> 'LI')");
    abrir();
    cabecalho();
    avancar();
    escolherLinha(0, "diazep");
    w->BtnLancarClick();
    escolherLinha(1, "alpra");
    w->BtnLancarClick();
    ASSERT_EQ(w->itens().size(), 2u) << dialogs.messages().join("|").toStdString();
    dialogs.clear();
    w->BtnGravarClick();
    // The failed save rolls back everything: no header row, the counter stays 41 and the stock
    // stays 5. The screen keeps both items and number 42.
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls().front().kind, ScriptedDialogs::Kind::Error);
    EXPECT_TRUE(dialogs.calls().front().text.startsWith("Falha na operação!!!"));
    EXPECT_TRUE(w->paginaItens());
    EXPECT_EQ(w->itens().size(), 2u);
    EXPECT_EQ(w->edtNumero->text(), "42");
    EXPECT_EQ(contador().toInt(), 41);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM SAIDACONTROLADOS"), 0);
    EXPECT_DOUBLE_EQ(estoqueMedicamento("7891", "L1"), 5);
}

TEST_F(JanelaSaidas, LookingOnlyCannotLaunchOrSave) {
    // Read-only mode disables launching and saving.
    abrir(true);
    EXPECT_FALSE(w->btnLancar->isEnabled());
    EXPECT_FALSE(w->btnGravar->isEnabled());
}

}  // namespace
