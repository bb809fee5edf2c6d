// From a new installation to the main window: first administrator, login, company data, main window.
// With FV_CAPTURAS=DIR set, each window is also saved as a picture there, light and dark.
#include "app/FAbout.h"
#include "app/FCadastro.h"
#include "app/FLogin.h"
#include "app/FMenuSNGPC.h"
#include "app/FPrimeiroAcesso.h"
#include "app/Inicializacao.h"
#include "app/JanelasTeste.h"
#include "app/USessao.h"
#include "common/Janelas.h"
#include "support/ScriptedDialogs.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

using testes::esperar;
using testes::RoteiroModais;

namespace {

// Does nothing unless FV_CAPTURAS names a folder, which it creates when missing. Pending events
// are processed and the widget repainted first, so the picture shows its latest state. A failed
// save fails the test.
void capturar(QWidget* w, const QString& nome) {
    const QString pasta = qEnvironmentVariable("FV_CAPTURAS");
    if (pasta.isEmpty() || !w) return;
    QDir().mkpath(pasta);
    QCoreApplication::processEvents();
    w->repaint();
    EXPECT_TRUE(w->grab().save(QDir(pasta).filePath(nome + ".png")));
}

// Keeps the default startup steps but turns the wait into a no-op.
app::EtapasInicializacao etapasRapidas() {
    app::EtapasInicializacao e = app::etapasPadrao();
    e.aguardar = [](int) {};
    // The prescriber import window has tests of its own; the reference imports run for real.
    e.importarPrescritores = [](data::TDatacliente&) {};
    return e;
}

// TearDown puts the light theme back, since the first test switches every window to dark.
class Sessao : public ::testing::Test {
protected:
    void TearDown() override { AplicarTema(false); }
    testsupport::TestDir dir;
    ScriptedDialogs dialogs;
};

TEST_F(Sessao, ANewInstallationGoesFromTheFirstAdministratorToTheMainWindow) {
    // Each test starts the program from the empty folder in dir.
    app::Inicializacao ini(dir.path(), etapasRapidas());
    // A new UUID gives each run its own instance name.
    ini.nomeInstancia = "fv-sessao-" + QUuid::createUuid().toString(QUuid::Id128);
    // Initialisation must finish with Continuar before datacliente can be used.
    ASSERT_EQ(ini.executar(), app::Inicializacao::Resultado::Continuar);
    data::TDatacliente& dm = *ini.datacliente();
    // With the second argument false the main window is not flagged with ErroScript. The last test
    // passes true and checks that the flag is set.
    app::Sessao sessao(dm, false);

    // RoteiroModais runs the handler registered for a window's class name when that window opens.
    // Each handler here ends by closing the window, so the blocking call that opened it can
    // return.
    RoteiroModais roteiro;
    roteiro.quando("TPrimeiroAcesso", [](QWidget* j) {
        auto* p = static_cast<app::TPrimeiroAcesso*>(j);
        QTest::keyClicks(p->campoNome(), "GERENTE");
        QTest::keyClicks(p->campoSenha(), "Inicio#1");
        QTest::keyClicks(p->campoConfirmacao(), "Inicio#1");
        capturar(p, "1-primeiro-acesso-claro");
        QTest::mouseClick(p->botaoGravar(), Qt::LeftButton);
    });
    // With no users in the new database, iniciar opens the first-run window. The handler fills it
    // in and saves it.
    ASSERT_TRUE(sessao.iniciar());
    EXPECT_TRUE(roteiro.concluido());
    ASSERT_NE(sessao.login(), nullptr);
    ASSERT_NE(sessao.principal(), nullptr);
    EXPECT_TRUE(sessao.login()->isVisible());
    EXPECT_FALSE(sessao.principal()->isVisible());
    // The automatic backup is replaced by a no-op before the main window can be shown.
    sessao.principal()->executarBackupAutomatico = [](bool) {};
    // The first-run administrator is the only user, and it is preselected.
    ASSERT_EQ(sessao.login()->listaUsuarios()->count(), 1);
    EXPECT_EQ(sessao.login()->listaUsuarios()->currentText(), "GERENTE");
    QTest::keyClicks(sessao.login()->campoSenha(), "Inicio#1");
    capturar(sessao.login(), "2-login-claro");

    // Both handlers are registered before OK is clicked. After the login, the company data window
    // and then the instructions window open before the main window is shown.
    roteiro.quando("TCadastro", [](QWidget* j) {
        auto* c = static_cast<app::TCadastro*>(j);
        const std::pair<const char*, const char*> valores[] = {{"RAZAOSOCIAL", "FARMÁCIA SÃO JOÃO LTDA"},
                                                               {"NOME", "FARMÁCIA SÃO JOÃO"},
                                                               {"CGC", "11222333000181"},
                                                               {"EMAILEMPRESA", "rt@saojoao.test"},
                                                               {"CPFRESPONSAVELANVISA", "529.982.247-25"},
                                                               {"SENHAANVISA", "anvisa2024"},
                                                               {"CIDADE", "Olinda"},
                                                               {"ESTADO", "PE"}};
        // Each field is found by its column name and typed key by key, so the form's own input
        // handling runs. The 14 CGC digits come back in the main window as 11.222.333/0001-81.
        for (const auto& [col, v] : valores) QTest::keyClicks(c->campo(col), QString::fromUtf8(v));
        capturar(c, "3-dados-empresa-claro");
        // Saving must succeed when called directly, and accept then closes the dialog.
        EXPECT_TRUE(c->BtnGravarClick());
        c->accept();
    });
    roteiro.quando("TFrmInstrucoes", [](QWidget* j) {
        capturar(j, "4-instrucoes-claro");
        static_cast<QDialog*>(j)->accept();
    });
    QTest::mouseClick(sessao.login()->botaoOk(), Qt::LeftButton);
    app::TF_MenuSNGPC& w = *sessao.principal();
    // esperar polls until exibido turns true, because the main window appears only after the chain
    // of modal windows.
    ASSERT_TRUE(esperar([&] { return w.exibido(); }));
    EXPECT_TRUE(roteiro.concluido());
    // Any message box at all fails here, and its texts are printed.
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join('\n').toStdString();
    EXPECT_FALSE(sessao.login()->isVisible());
    EXPECT_TRUE(w.isVisible());
    // The title ends with the code 1 and the name of the user who logged in.
    EXPECT_TRUE(w.windowTitle().endsWith("Usuário Ativo: 1 - GERENTE"));
    EXPECT_EQ(w.CNPJ, "11.222.333/0001-81");
    // The first-run administrator holds every permission, and with it 11 menus are visible.
    EXPECT_EQ(w.menusVisiveis().size(), 11);
    w.resize(1280, 800);
    w.AbrirPainel("Configurações");
    w.AbrirSubPainel("Backup");
    capturar(&w, "5-principal-claro");
    w.FecharPaineis();

    // Dark theme, applied at once to every window.
    w.acao("Configuração do Tema", "Tema Escuro")->trigger();
    // The panels are opened only so the picture shows them; FecharPaineis closes them again.
    w.AbrirPainel("Ajuda e Suporte");
    w.AbrirSubPainel("Configuração do Tema");
    capturar(&w, "6-principal-escuro");
    w.FecharPaineis();
    // This time the company window is only captured and then rejected.
    roteiro.quando("TCadastro", [](QWidget* j) {
        capturar(j, "7-dados-empresa-escuro");
        static_cast<QDialog*>(j)->reject();
    });
    w.acao("Configurações", "Dados da Empresa")->trigger();
    roteiro.quando("TAbout", [](QWidget* j) {
        capturar(j, "8-sobre-escuro");
        static_cast<QDialog*>(j)->accept();
    });
    w.acao("Ajuda e Suporte", "Sobre o Sistema")->trigger();
    {
        app::Tfrm_LOGIN login(dm);
        login.show();
        capturar(&login, "9-login-escuro");
        app::TPrimeiroAcesso primeiro(dm);
        primeiro.show();
        capturar(&primeiro, "10-primeiro-acesso-escuro");
    }
    // concluido checks the scripted windows once more after the dark-theme handlers ran.
    EXPECT_TRUE(roteiro.concluido());

    // Closing the main window must emit fechada exactly once.
    QSignalSpy fechada(&w, &app::TF_MenuSNGPC::fechada);
    w.close();
    EXPECT_EQ(fechada.count(), 1);
}

TEST_F(Sessao, AbandoningTheFirstAdministratorEndsTheProgram) {
    app::Inicializacao ini(dir.path(), etapasRapidas());
    ini.nomeInstancia = "fv-sessao-" + QUuid::createUuid().toString(QUuid::Id128);
    ASSERT_EQ(ini.executar(), app::Inicializacao::Resultado::Continuar);
    app::Sessao sessao(*ini.datacliente(), false);
    RoteiroModais roteiro;
    // Rejecting the first-run window makes iniciar return false, leaves no login window and stores
    // no user.
    roteiro.quando("TPrimeiroAcesso", [](QWidget* j) { static_cast<QDialog*>(j)->reject(); });
    EXPECT_FALSE(sessao.iniciar());
    EXPECT_EQ(sessao.login(), nullptr);
    EXPECT_FALSE(app::ExistemUsuarios(*ini.datacliente()));
}

TEST_F(Sessao, ADatabaseWithUsersGoesStraightToTheLogin) {
    app::Inicializacao ini(dir.path(), etapasRapidas());
    ini.nomeInstancia = "fv-sessao-" + QUuid::createUuid().toString(QUuid::Id128);
    ASSERT_EQ(ini.executar(), app::Inicializacao::Resultado::Continuar);
    // With a user already stored, iniciar goes straight to the login, and the empty script shows
    // that no first-run window is expected.
    testes::criarUsuario(*ini.datacliente(), "ANA", "a", testes::todasPermissoes());
    app::Sessao sessao(*ini.datacliente(), true);
    RoteiroModais roteiro;  // no first-run window
    ASSERT_TRUE(sessao.iniciar());
    EXPECT_TRUE(sessao.login()->isVisible());
    EXPECT_TRUE(sessao.principal()->ErroScript);
    sessao.principal()->executarBackupAutomatico = [](bool) {};
}

}  // namespace
