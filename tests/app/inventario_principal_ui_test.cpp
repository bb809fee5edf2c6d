// The main window after the inventory is confirmed or finalised from its menu: credentials read
// again, both hashes cleared, and after a finalisation the black light with its sentence.
#include "app/FMenuSNGPC.h"
#include "app/JanelasTeste.h"
#include "common/Formatos.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using testes::conectar;
using testes::criarUsuario;
using testes::esperar;
using testes::RoteiroModais;
using testes::todasPermissoes;

namespace {

// Each test starts with the company data filled in and one inventory row, with nothing recorded in
// GRAVACAOINVENTARIO yet.
class InventarioPrincipal : public ::testing::Test {
protected:
    void SetUp() override {
        dm = conectar(banco);
        testes::preencherEmpresa(*dm);
        dm->Executar(
            "INSERT INTO INVENTARIOANVISA (TIPO, CODIGO, REGISTROMS, LOTE, NOME, QUANTIDADE, UNIDADEMEDIDA, "
            "CLASSETERAPEUTICA) VALUES ('M', '7891000000011', '1234567890123', 'L1', 'REMEDIO', 2, 'Cx', 'C')");
    }
    // The window is destroyed first, while the data module it was built on still exists.
    void TearDown() override { w.reset(); }
    // Builds the main window for a new administrator, with the automatic backup stubbed out, and
    // waits until the first showing is over or the window has hidden itself.
    app::TF_MenuSNGPC& abrir() {
        w = std::make_unique<app::TF_MenuSNGPC>(*dm);
        w->CodigoUsuario = criarUsuario(*dm, "ADM", "a", todasPermissoes());
        w->executarBackupAutomatico = [](bool) {};
        w->show();
        EXPECT_TRUE(esperar([this] { return w->exibido() || !w->isVisible(); }));
        // A sending in course: the fields a confirmation or finalisation must clear.
        w->HashPadrao = "HASHPADRAO";
        w->HashEnvio = "HASHENVIO";
        // Usuario is cleared so that the test can see the credentials being read again.
        w->Usuario.clear();
        w->MostrarLuz(app::TF_MenuSNGPC::Luz::Verde);
        w->setTextoStatus("Arquivo validado");
        return *w;
    }

    testsupport::BancoTeste banco;
    ScriptedDialogs dialogs;
    std::unique_ptr<data::TDatacliente> dm;
    std::unique_ptr<app::TF_MenuSNGPC> w;
};

// With no inventory recorded, the migration instructions open at the first showing and are
// accepted. Confirming the inventory from its window then records one inventory, clears both
// hashes, and reads the user and CNPJ back from the database.
TEST_F(InventarioPrincipal, ConfirmingTheInventoryRenewsTheCredentialsAndClearsTheHashes) {
    RoteiroModais roteiro;
    roteiro.quando("TFrmInstrucoes", [](QWidget* j) { static_cast<QDialog*>(j)->accept(); });
    abrir();
    ASSERT_TRUE(esperar([&] { return roteiro.concluido(); }));
    roteiro.quando("TInventarioAnvisa", [this](QWidget* j) {
        dialogs.answerQuestion(true);
        testes::filho<QPushButton>(j, "BtnConfirmar")->click();
    });
    w->acao("Inventário", "Cadastrar Inventário")->trigger();
    EXPECT_TRUE(roteiro.concluido());
    EXPECT_EQ(dm->ConsultarValor("SELECT COUNT(*) FROM GRAVACAOINVENTARIO").toInt(), 1);
    EXPECT_TRUE(w->HashPadrao.isEmpty());
    EXPECT_TRUE(w->HashEnvio.isEmpty());
    EXPECT_EQ(w->Usuario, "rt@drogaria.test");
    EXPECT_EQ(w->CNPJ, "11.222.333/0001-81");
}

// An inventory is recorded before opening, so no instructions window appears. Finalising it with
// RbVazio checked deletes both the recorded inventory and its rows, then shows the black light
// with the no-hash sentence.
TEST_F(InventarioPrincipal, FinalisingTheInventoryShowsTheBlackLightWithNoHash) {
    testes::gravarInventario(*dm, 1);
    abrir();
    RoteiroModais roteiro;
    roteiro.quando("TFrmFinalizaInventario", [this](QWidget* j) {
        testes::filho<QRadioButton>(j, "RbVazio")->setChecked(true);
        dialogs.answerQuestion(true);
        testes::filho<QPushButton>(j, "BtnFinalizar")->click();
    });
    w->acao("Inventário", "Finalizar Inventário no Programa")->trigger();
    EXPECT_TRUE(roteiro.concluido());
    EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8("Inventário Finalizado com sucesso!!!")});
    EXPECT_EQ(dm->ConsultarValor("SELECT COUNT(*) FROM GRAVACAOINVENTARIO").toInt(), 0);
    EXPECT_EQ(dm->ConsultarValor("SELECT COUNT(*) FROM INVENTARIOANVISA").toInt(), 0);
    EXPECT_EQ(w->luz(), app::TF_MenuSNGPC::Luz::Preto);
    EXPECT_EQ(w->textoStatus(), QString::fromUtf8("Não há nenhum hash de envio cadastrado"));
    EXPECT_TRUE(w->HashPadrao.isEmpty());
    EXPECT_TRUE(w->HashEnvio.isEmpty());
    EXPECT_EQ(w->Usuario, "rt@drogaria.test");
}

}  // namespace
