// The main window: permissions, shared-database rules, gates, panels, theme, notice panel, closing.
#include "app/FAbout.h"
#include "app/FCadastro.h"
#include "app/FInstrucoes.h"
#include "app/FMenuSNGPC.h"
#include "app/JanelasTeste.h"
#include "common/Formatos.h"
#include "common/Janelas.h"
#include "data/Configuracao.h"
#include "data/ServicosFabricante.h"
#include "support/FakeHttpServer.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <optional>
#include <tuple>

using testes::conectar;
using testes::criarUsuario;
using testes::esperar;
using testes::RoteiroModais;
using testes::todasPermissoes;
using testsupport::BancoTeste;

namespace {

// Every menu, in menu-bar order, as seen by a user holding all permissions.
const QStringList kTodosMenus{"Cadastros", "Configurações", "Inventário",     "Entradas", "Saídas",         "Perdas",
                              "Correções", "Relatórios",    "Enviar Arquivo", "Backup",   "Ajuda e Suporte"};

class Principal : public ::testing::Test {
protected:
    void SetUp() override {
        dm = conectar(banco);
        testes::preencherEmpresa(*dm);
    }
    // The theme changes the application-wide palette, so the light theme is restored after each
    // test to keep it from carrying into the next one.
    void TearDown() override {
        w.reset();
        AplicarTema(false);
    }
    // The main window of `usuario`, shown and past its first-showing work.
    app::TF_MenuSNGPC& abrir(int usuario, bool erroScript = false) {
        w = std::make_unique<app::TF_MenuSNGPC>(*dm);
        w->CodigoUsuario = usuario;
        w->ErroScript = erroScript;
        // The automatic backup is replaced by a recorder of its copy-to-drive flag, one entry per
        // call.
        w->executarBackupAutomatico = [this](bool copiar) { backups << copiar; };
        w->show();
        // Returns once the first-showing work is done, or once the window has hidden itself
        // because it ended the program.
        EXPECT_TRUE(esperar([this] { return w->exibido() || !w->isVisible(); }));
        return *w;
    }
    // Titles of the enabled buttons, in the order titulosBotoes gives them.
    QStringList botoesHabilitados() const {
        QStringList r;
        for (const QString& t : w->titulosBotoes())
            if (w->botao(t)->isEnabled()) r << t;
        return r;
    }
    // Reads the settings file again on each call, so the checks see what was actually saved to
    // disk.
    data::Configuracao cfg() const { return data::Configuracao(banco.pasta()); }

    BancoTeste banco;
    ScriptedDialogs dialogs;
    std::unique_ptr<data::TDatacliente> dm;
    std::unique_ptr<app::TF_MenuSNGPC> w;
    QList<bool> backups;
};

// ------------------------------------------------------------------ permissions

struct CasoPermissao {
    const char* nome;
    QStringList permissoes;
    bool erroScript;
    QStringList menus;  // visible, in menu-bar order
};

class Permissoes : public Principal, public ::testing::WithParamInterface<CasoPermissao> {};

// An inventory is recorded first so that no instructions window interrupts the first showing. Each
// button must be enabled exactly when the menu with its title is visible, and no dialog may
// appear.
TEST_P(Permissoes, HideMenusAndDisableButtons) {
    testes::gravarInventario(*dm, 1);
    const int u = criarUsuario(*dm, "USUARIO", "u", GetParam().permissoes);
    abrir(u, GetParam().erroScript);
    EXPECT_EQ(w->menusVisiveis(), GetParam().menus);
    QStringList esperados;
    for (const QString& t : w->titulosBotoes())
        if (GetParam().menus.contains(t)) esperados << t;
    EXPECT_EQ(botoesHabilitados(), esperados);
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

// Backup and Ajuda e Suporte are visible in every case listed. With ErroScript set, even a user
// holding all permissions sees only those two.
INSTANTIATE_TEST_SUITE_P(
    Casos, Permissoes,
    ::testing::Values(
        CasoPermissao{"SoRelatorios", {"RELATORIOS"}, false, {"Relatórios", "Backup", "Ajuda e Suporte"}},
        CasoPermissao{
            "SoAdministrador", {"ADMINISTRADOR"}, false, {"Configurações", "Inventário", "Backup", "Ajuda e Suporte"}},
        CasoPermissao{"SoCadastro", {"CADASTRO"}, false, {"Cadastros", "Backup", "Ajuda e Suporte"}},
        CasoPermissao{
            "SoMovimentacao", {"MOVIMENTACAO"}, false, {"Entradas", "Saídas", "Perdas", "Backup", "Ajuda e Suporte"}},
        CasoPermissao{"SoExclusao", {"EXCLUSAO"}, false, {"Correções", "Backup", "Ajuda e Suporte"}},
        CasoPermissao{"SoXml", {"XML"}, false, {"Enviar Arquivo", "Backup", "Ajuda e Suporte"}},
        CasoPermissao{"Todas", todasPermissoes(), false, kTodosMenus},
        CasoPermissao{"TodasComErroScript", todasPermissoes(), true, {"Backup", "Ajuda e Suporte"}}),
    [](const auto& info) { return std::string(info.param.nome); });

// The MODULO value written here marks the database as shared. The window then hides the backup
// menu and button, the backup settings entry, the inventory import and the update check, while
// keeping the inventory entry.
TEST_F(Principal, ASharedDatabaseHidesBackupImportAndUpdates) {
    testes::gravarInventario(*dm, 1);
    dm->Executar("UPDATE PADRAO SET MODULO = 'DROVANTIS'");
    abrir(criarUsuario(*dm, "ADM", "a", todasPermissoes()));
    EXPECT_TRUE(w->BancoCompartilhado);
    EXPECT_FALSE(w->menusVisiveis().contains("Backup"));
    EXPECT_FALSE(w->botao("Backup")->isEnabled());
    EXPECT_FALSE(w->acao("Configurações", "Backup")->isVisible());
    EXPECT_FALSE(w->acao("Inventário", "Importar Inventário da ANVISA")->isVisible());
    EXPECT_FALSE(w->acao("Ajuda e Suporte", "Verificar Atualizações")->isVisible());
    EXPECT_TRUE(w->acao("Inventário", "Cadastrar Inventário")->isVisible());
    // The panels list only what the menus show.
    w->AbrirPainel("Configurações");
    for (QPushButton* b : w->painelAberto()->findChildren<QPushButton*>())
        EXPECT_NE(b->property("entrada").toString(), "Backup");
}

TEST_F(Principal, OwnDatabaseKeepsThem) {
    testes::gravarInventario(*dm, 1);
    abrir(criarUsuario(*dm, "ADM", "a", todasPermissoes()));
    EXPECT_FALSE(w->BancoCompartilhado);
    EXPECT_TRUE(w->acao("Configurações", "Backup")->isVisible());
    EXPECT_TRUE(w->acao("Inventário", "Importar Inventário da ANVISA")->isVisible());
    EXPECT_TRUE(w->acao("Ajuda e Suporte", "Verificar Atualizações")->isVisible());
}

// ------------------------------------------------------------------ first showing

TEST_F(Principal, CaptionStatusBarAndNoNoticeBrowserWithoutAnAddress) {
    // A read-only EDGE cache folder with a read-only file inside is set up. When no notice address
    // is configured, the window removes all of it and starts no browser.
    testes::gravarInventario(*dm, 1);
    QDir().mkpath(banco.arquivo("EDGE/Default/Cache"));
    QFile f(banco.arquivo("EDGE/Default/Cache/dados"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    QFile::setPermissions(f.fileName(), QFile::ReadOwner);
    QFile::setPermissions(banco.arquivo("EDGE/Default/Cache"), QFile::ReadOwner | QFile::ExeOwner);
    const int u = criarUsuario(*dm, "FERNANDA", "f", todasPermissoes());
    abrir(u);
    // The caption is the fixed system name, a run of spaces, then the user's code and name.
    EXPECT_EQ(w->windowTitle(),
              QString("SNGPC - Sistema Nacional de Gerenciamento de Produtos Controlados          Usuário Ativo: %1 - "
                      "FERNANDA")
                  .arg(u));
    EXPECT_FALSE(QFileInfo::exists(banco.arquivo("EDGE")));
    EXPECT_FALSE(w->navegadorIniciado());
    // No status check runs yet: the light and sentence of nothing to track, not a wait without end.
    EXPECT_EQ(w->textoStatus(), "Não há nenhum hash de envio cadastrado");
    EXPECT_EQ(w->luz(), app::TF_MenuSNGPC::Luz::Preto);
    EXPECT_TRUE(w->imagemLuz(app::TF_MenuSNGPC::Luz::Preto)->isVisible());
    // Exactly one of the four light images is visible at a time. Showing another light swaps them.
    int visiveis = 0;
    for (auto luz : {app::TF_MenuSNGPC::Luz::Verde, app::TF_MenuSNGPC::Luz::Amarelo, app::TF_MenuSNGPC::Luz::Vermelho,
                     app::TF_MenuSNGPC::Luz::Preto})
        visiveis += w->imagemLuz(luz)->isVisible() ? 1 : 0;
    EXPECT_EQ(visiveis, 1);
    w->MostrarLuz(app::TF_MenuSNGPC::Luz::Verde);
    EXPECT_TRUE(w->imagemLuz(app::TF_MenuSNGPC::Luz::Verde)->isVisible());
    EXPECT_FALSE(w->imagemLuz(app::TF_MenuSNGPC::Luz::Preto)->isVisible());
    EXPECT_TRUE(w->isMaximized());
}

TEST_F(Principal, CredentialsComeFromTheSettingsRowAndTheLastFileSent) {
    // The credentials are read at construction, without showing the window. The first eight
    // characters of " abcdefghij" are " abcdefg", and trimming gives "abcdefg". HashPadrao comes
    // from PADRAO.ULTIMOHASH and HashEnvio from the VALIDACAOANVISA row.
    dm->Executar("UPDATE PADRAO SET SENHAANVISA = ' abcdefghij', ULTIMOHASH = 'H1'");
    dm->Executar("INSERT INTO VALIDACAOANVISA (DATA, HASH, STATUSXML) VALUES (CURRENT_DATE, 'H2', 'V')");
    app::TF_MenuSNGPC m(*dm);
    EXPECT_EQ(m.Usuario, "rt@drogaria.test");
    EXPECT_EQ(m.Senha, "abcdefg");  // first 8 characters, trimmed
    EXPECT_EQ(m.CNPJ, "11.222.333/0001-81");
    EXPECT_EQ(m.HashPadrao, "H1");
    EXPECT_EQ(m.HashEnvio, "H2");
}

// With no inventory recorded, the instructions open as a child of the visible TFRMBlack backdrop.
// Once they are accepted, the backdrop is removed and the first showing completes.
TEST_F(Principal, WithoutInventoryTheMigrationInstructionsShowOverTheBackdrop) {
    const int u = criarUsuario(*dm, "ADM", "a", todasPermissoes());
    RoteiroModais roteiro;
    roteiro.quando("TFrmInstrucoes", [](QWidget* j) {
        auto* i = static_cast<app::TFrmInstrucoes*>(j);
        EXPECT_EQ(i->windowTitle(), "Instruções para migração do SNGPC");
        EXPECT_TRUE(i->texto().contains("INVENTÁRIO / CADASTRAR INVENTÁRIO"));
        EXPECT_TRUE(i->texto().contains("ENVIO DO ARQUIVO / ENVIAR XML PARA A ANVISA"));
        auto* fundo = qobject_cast<QWidget*>(i->parent());
        ASSERT_NE(fundo, nullptr);
        EXPECT_EQ(fundo->objectName(), "TFRMBlack");
        EXPECT_TRUE(fundo->isVisible());
        i->accept();
    });
    abrir(u);
    EXPECT_TRUE(roteiro.concluido());
    EXPECT_TRUE(w->exibido());
    EXPECT_TRUE(w->findChildren<TFRMBlack*>().isEmpty());  // the backdrop is gone
}

TEST_F(Principal, AFailedUpgradeSkipsTheInstructions) {
    const int u = criarUsuario(*dm, "ADM", "a", todasPermissoes());
    RoteiroModais roteiro;  // no window
    // With ErroScript set, no instructions window is expected even though no inventory is
    // recorded.
    abrir(u, true);
    EXPECT_TRUE(w->exibido());
}

// A missing responsible-person CPF opens the company window before anything else. The CPF saved
// there is stored as digits only: "529.982.247-25" becomes "52998224725".
TEST_F(Principal, MissingCompanyDataOpensTheCompanyWindowFirst) {
    testes::gravarInventario(*dm, 1);
    dm->Executar("UPDATE PADRAO SET CPFRESPONSAVELANVISA = NULL");
    const int u = criarUsuario(*dm, "ADM", "a", todasPermissoes());
    RoteiroModais roteiro;
    roteiro.quando("TCadastro", [](QWidget* j) {
        auto* c = static_cast<app::TCadastro*>(j);
        c->campo("CPFRESPONSAVELANVISA")->setText("529.982.247-25");
        EXPECT_TRUE(c->BtnGravarClick());
        c->accept();
    });
    abrir(u);
    EXPECT_TRUE(w->exibido());
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join('\n').toStdString();
    EXPECT_EQ(dm->ConsultarValor("SELECT CPFRESPONSAVELANVISA FROM PADRAO").toString(), "52998224725");
}

// The window is built by hand because the test waits for the fechada signal, not for the first
// showing. Rejecting the company window with a required field still empty shows the inconsistency
// message and closes the window before it is ever shown.
TEST_F(Principal, MissingCompanyDataLeftBlankEndsTheProgram) {
    dm->Executar("UPDATE PADRAO SET SENHAANVISA = NULL");
    const int u = criarUsuario(*dm, "ADM", "a", todasPermissoes());
    RoteiroModais roteiro;
    roteiro.quando("TCadastro", [](QWidget* j) { static_cast<QDialog*>(j)->reject(); });
    w = std::make_unique<app::TF_MenuSNGPC>(*dm);
    w->CodigoUsuario = u;
    w->executarBackupAutomatico = [this](bool c) { backups << c; };
    QSignalSpy fechada(w.get(), &app::TF_MenuSNGPC::fechada);
    w->show();
    ASSERT_TRUE(esperar([&] { return fechada.count() == 1; }));
    EXPECT_EQ(dialogs.messages(),
              QStringList{"Inconsistência no sistema!!! Um ou mais campos obrigatórios não foram gravados!!! O Sistema "
                          "será fechado!!!"});
    EXPECT_FALSE(w->exibido());
    EXPECT_FALSE(w->isVisible());
}

TEST_F(Principal, ClosingTheCompanyWindowWithTheCnpjBlankEndsTheProgram) {
    testes::gravarInventario(*dm, 1);
    abrir(criarUsuario(*dm, "ADM", "a", todasPermissoes()));
    QSignalSpy fechada(w.get(), &app::TF_MenuSNGPC::fechada);
    // The CNPJ is cleared after the first showing. Rejecting the company window then finds it
    // blank, shows one inconsistency message and emits fechada once.
    dm->Executar("UPDATE PADRAO SET CGC = NULL");  // as another station could leave it
    RoteiroModais roteiro;
    roteiro.quando("TCadastro", [](QWidget* j) { static_cast<QDialog*>(j)->reject(); });
    w->acao("Configurações", "Dados da Empresa")->trigger();
    EXPECT_EQ(fechada.count(), 1);
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().value(0).startsWith("Inconsistência no sistema!!!"));
}

// Saving the company window re-reads the credentials. The password is cut to eight characters in
// the window ("NovaSenhaLonga" becomes "NovaSenh"), while the database keeps the full text.
TEST_F(Principal, TheCompanyWindowRefreshesTheCredentials) {
    testes::gravarInventario(*dm, 1);
    abrir(criarUsuario(*dm, "ADM", "a", todasPermissoes()));
    RoteiroModais roteiro;
    roteiro.quando("TCadastro", [](QWidget* j) {
        auto* c = static_cast<app::TCadastro*>(j);
        c->campo("SENHAANVISA")->setText("NovaSenhaLonga");
        c->campo("EMAILEMPRESA")->setText("novo@drogaria.test");
        EXPECT_TRUE(c->BtnGravarClick());
        c->accept();
    });
    w->acao("Configurações", "Dados da Empresa")->trigger();
    EXPECT_EQ(w->Usuario, "novo@drogaria.test");
    EXPECT_EQ(w->Senha, "NovaSenh");
    EXPECT_EQ(dm->ConsultarValor("SELECT SENHAANVISA FROM PADRAO").toString(), "NovaSenhaLonga");
}

// ------------------------------------------------------------------ movement gate

struct CasoPortao {
    const char* nome;
    int diasInventario;  // days before today; -1: no inventory
    bool liberado;
};

class PortaoMovimentacao : public Principal, public ::testing::WithParamInterface<CasoPortao> {};

// An inventory recorded today keeps the movement gate closed and names tomorrow's date. One
// recorded yesterday opens the gate. With no inventory, the gate stays closed with a sentence that
// carries no date.
TEST_P(PortaoMovimentacao, OpensMovementsOnlyAfterTheInventoryDay) {
    if (GetParam().diasInventario >= 0) testes::gravarInventario(*dm, GetParam().diasInventario);
    RoteiroModais roteiro;
    // With no inventory recorded, the instructions appear at the first showing and must be
    // accepted.
    if (GetParam().diasInventario < 0)
        roteiro.quando("TFrmInstrucoes", [](QWidget* j) { static_cast<QDialog*>(j)->accept(); });
    abrir(criarUsuario(*dm, "ADM", "a", todasPermissoes()));
    // Today is taken from the server's date, the same date the gate's message is built on.
    const QDate hoje = dm->DataServidor();
    EXPECT_EQ(w->LiberaMovimentacao(), GetParam().liberado);
    QStringList esperadas;
    // For an inventory recorded today, the message names today plus one day, formatted with
    // DataParaTexto.
    if (GetParam().diasInventario == 0)
        esperadas << "Os lançamentos somente poderão ser realizados a partir de " + DataParaTexto(hoje.addDays(1)) +
                         ", 1 dia após a gravação do inventário.";
    if (GetParam().diasInventario < 0)
        esperadas << "Os lançamentos somente poderão ser realizados 1 dia após a gravação do inventário.";
    // So far exactly one gate message appears while the gate is closed, and none once it is open.
    EXPECT_EQ(dialogs.messages(), esperadas);
    // The entry window opens after the gate, for looking only while it is closed.
    bool gravarHabilitado = !GetParam().liberado;
    roteiro.quando("TEntradas", [&gravarHabilitado](QWidget* j) {
        gravarHabilitado = j->findChild<QPushButton*>("BtnGravar")->isEnabled();
        j->close();
    });
    // Messages are cleared so that only those caused by the next entry are compared.
    dialogs.clear();
    w->acao("Entradas", "Cadastro de Entradas")->trigger();
    EXPECT_TRUE(roteiro.concluido());
    EXPECT_EQ(gravarHabilitado, GetParam().liberado);
    EXPECT_EQ(dialogs.messages(), esperadas);
    // Each other movement entry passes the same gate before its window.
    for (const auto& [menu, entrada] : {std::pair<QString, QString>{"Saídas", "Cadastro de Receituários"}}) {
        dialogs.clear();
        // The prescription window must open with btnGravar enabled only when the gate is open. The
        // gate's message is repeated before it.
        if (entrada == "Cadastro de Receituários") {
            // The prescription window opens, only for looking while the gate is closed.
            const bool liberado = GetParam().liberado;
            roteiro.quando("TSaidas", [liberado](QWidget* j) {
                EXPECT_EQ(j->findChild<QPushButton*>("btnGravar")->isEnabled(), liberado);
                static_cast<QDialog*>(j)->reject();
            });
            w->acao(menu, entrada)->trigger();
            EXPECT_EQ(dialogs.messages(), esperadas);
            continue;
        }
        w->acao(menu, entrada)->trigger();
        ASSERT_EQ(dialogs.messages().size(), esperadas.size() + 1) << entrada.toStdString();
        EXPECT_EQ(dialogs.messages().mid(0, esperadas.size()), esperadas);
        EXPECT_EQ(dialogs.messages().last(), QString(::MensagemIndisponivel));
    }
    // Windows that exist open for looking only while the gate is closed: their save is disabled.
    for (const auto& [menu, entrada, janela] :
         {std::tuple<QString, QString, QString>{"Saídas", "Cadastro de Transferências", "TTransfAnvisa"},
          {"Perdas", "Cadastro de Perdas", "TPerdas"}}) {
        dialogs.clear();
        // The optional stays empty when no BtnGravar is found, so a window without that button
        // fails the comparison instead of passing it.
        std::optional<bool> gravarHabilitado;
        roteiro.quando(janela, [&gravarHabilitado](QWidget* j) {
            if (auto* b = j->findChild<QPushButton*>(QStringLiteral("BtnGravar"))) gravarHabilitado = b->isEnabled();
            j->close();
        });
        w->acao(menu, entrada)->trigger();
        EXPECT_TRUE(roteiro.concluido()) << entrada.toStdString();
        EXPECT_EQ(gravarHabilitado, std::optional<bool>(GetParam().liberado)) << entrada.toStdString();
        EXPECT_EQ(dialogs.messages(), esperadas) << entrada.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, PortaoMovimentacao,
                         ::testing::Values(CasoPortao{"InventarioDeHoje", 0, false},
                                           CasoPortao{"InventarioDeOntem", 1, true},
                                           CasoPortao{"SemInventario", -1, false}),
                         [](const auto& info) { return std::string(info.param.nome); });

// ------------------------------------------------------------------ entries

// The last entry that opened "Função ainda não disponível" now opens the portal import (once the
// inventory is no longer confirmed).
TEST_F(Principal, ImportEntryOpensThePortalImportWindow) {
    testes::gravarInventario(*dm, 1);
    abrir(criarUsuario(*dm, "ADM", "a", todasPermissoes()));
    // The recorded inventory is deleted after the first showing, so the inventory counts as not
    // confirmed and the import is allowed. Its window must open with BtnImportar enabled and
    // without any message.
    dm->Executar("DELETE FROM GRAVACAOINVENTARIO");
    RoteiroModais roteiro;
    QString titulo;
    roteiro.quando("TImportaInventario", [&titulo](QWidget* j) {
        titulo = j->windowTitle();
        auto* botao = j->findChild<QPushButton*>("BtnImportar");
        EXPECT_NE(botao, nullptr);
        if (botao) {
            EXPECT_TRUE(botao->isEnabled());
        }
        j->close();
    });
    w->acao("Inventário", "Importar Inventário da ANVISA")->trigger();
    EXPECT_TRUE(roteiro.concluido());
    EXPECT_EQ(titulo, QString("Importação do Inventário da Anvisa"));
    EXPECT_TRUE(dialogs.calls().isEmpty()) << dialogs.messages().join("; ").toStdString();
}

struct CasoJanela {
    const char* menu;
    const char* entrada;
    const char* janela;  // object name of the window the entry opens
    const char* titulo;
};

class EntradasComJanela : public Principal, public ::testing::WithParamInterface<CasoJanela> {};

// Each entry must open the window with the given object name and title, and show no message along
// the way.
TEST_P(EntradasComJanela, OpenTheirWindows) {
    testes::gravarInventario(*dm, 1);
    abrir(criarUsuario(*dm, "ADM", "a", todasPermissoes()));
    RoteiroModais roteiro;
    QString titulo;
    roteiro.quando(GetParam().janela, [&titulo](QWidget* j) {
        titulo = j->windowTitle();
        j->close();
    });
    w->acao(GetParam().menu, GetParam().entrada)->trigger();
    EXPECT_TRUE(roteiro.concluido());
    EXPECT_EQ(titulo, QString(GetParam().titulo));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("; ").toStdString();
}

// Instantiations without a name generator get their cases numbered by gtest.
INSTANTIATE_TEST_SUITE_P(
    Cadastros, EntradasComJanela,
    ::testing::Values(CasoJanela{"Cadastros", "Medicamentos", "TCadProduto", "Cadastro de Produtos"},
                      CasoJanela{"Cadastros", "Insumos", "TCadInsumos", "Cadastro de Insumos"},
                      CasoJanela{"Cadastros", "Laboratórios", "TLaboratorios",
                                 "Cadastro de Laboratórios e Fabricantes"},
                      CasoJanela{"Cadastros", "Fornecedores", "TFornecedor", "Cadastro de Fornecedores"},
                      CasoJanela{"Cadastros", "Compradores", "TCompradores", "Cadastro de Compradores"},
                      CasoJanela{"Cadastros", "Prescritores", "TPrescritores", "Cadastro de Prescritores"}));

INSTANTIATE_TEST_SUITE_P(Inventario, EntradasComJanela,
                         ::testing::Values(CasoJanela{"Inventário", "Cadastrar Inventário", "TInventarioAnvisa",
                                                      "Exportação de Inventário para ANVISA (SNGPC)"},
                                           CasoJanela{"Inventário", "Finalizar Inventário no Programa",
                                                      "TFrmFinalizaInventario", "Finalização do Inventário"}));

INSTANTIATE_TEST_SUITE_P(Movimentos, EntradasComJanela,
                         ::testing::Values(CasoJanela{"Entradas", "Cadastro de Entradas", "TEntradas",
                                                      "Entrada de Produtos"}));

INSTANTIATE_TEST_SUITE_P(
    Relatorios, EntradasComJanela,
    ::testing::Values(
        CasoJanela{"Relatórios", "BSPO", "TBSPO", "B.S.P.O."}, CasoJanela{"Relatórios", "BMPO", "TBMPO", "B.M.P.O."},
        CasoJanela{"Relatórios", "RMNRA", "TRMNRA", "Relatório Mensal de Notificação de Receita A (R.M.N.R.A.)"},
        CasoJanela{"Relatórios", "RMNRB2", "TRMNRB", "Relatório Mensal de Notificação de Receita B2 (RMNRB2)"},
        CasoJanela{"Relatórios", "Livro Eletrônico", "TFrmLivro", "Livro de Registro"},
        CasoJanela{"Relatórios", "Movimentações", "TRelMovimentacao", "Relatório de Movimentações"},
        CasoJanela{"Relatórios", "Relatório de Estoque", "TRelEstoqueAnvisa", "Relatório de Estoque"},
        CasoJanela{"Relatórios", "Vencimento de Lotes", "TVencLotes", "Vencimento de Lotes"},
        CasoJanela{"Relatórios", "Lista de Compradores", "TRelCompradores", "Relatório de Compradores"}));

INSTANTIATE_TEST_SUITE_P(Envio, EntradasComJanela,
                         ::testing::Values(CasoJanela{"Enviar Arquivo", "Enviar XML para a ANVISA", "TArqSNGPC",
                                                      "SNGPC - Geração de Arquivo"},
                                           CasoJanela{"Enviar Arquivo", "Histórico de Envios", "THistoricoEnvios",
                                                      "Histórico de Envios"}));

INSTANTIATE_TEST_SUITE_P(
    Correcoes, EntradasComJanela,
    ::testing::Values(
        CasoJanela{"Correções", "Exclusão de Entradas", "TExcluiEntradas", "Correção de Entradas"},
        CasoJanela{"Correções", "Exclusão de Receituários", "TExcluiSaidas", "Exclusão de Receituários"},
        CasoJanela{"Correções", "Exclusão de Perdas", "TExcluiPerdas", "Exclusão de Perdas"},
        CasoJanela{"Correções", "Exclusão de Transferências", "TExcluiTransferencias", "Exclusão de Transferências"},
        CasoJanela{"Correções", "Correção de Registro MS", "TFrmCorrecaoRegistroMS", "Correção de Registro MS"},
        CasoJanela{"Correções", "Correção de Classe Terapêutica", "TFrmCorrecaoClasseTerapeutica",
                   "Correção de Classe Terapêutica"},
        CasoJanela{"Relatórios", "Histórico de Exclusões", "THistoricoExclusao", "Histórico de Exclusões"}));

INSTANTIATE_TEST_SUITE_P(
    Suporte, EntradasComJanela,
    ::testing::Values(CasoJanela{"Backup", "Restaurar o Backup", "TFrmRestauracao", "Restauração do Backup"},
                      CasoJanela{"Ajuda e Suporte", "Linha de Comando", "TLinhaComando", "Linha de Comando"},
                      CasoJanela{"Ajuda e Suporte", "Verificar Atualizações", "TFrmAtualizaSNGPC",
                                 "Atualização do Sistema SNGPC"}));

TEST_F(Principal, ProtocolEntryOpensItsWindowAndWritesTheChoice) {
    testes::gravarInventario(*dm, 1);
    abrir(criarUsuario(*dm, "ADM", "a", todasPermissoes()));
    RoteiroModais roteiro;
    // Checking RbHTTP and closing the window leaves protocoloHttp at 1 in the settings file that
    // the test reads back from disk.
    roteiro.quando("TFrmConfProtocolo", [](QWidget* w) {
        QRadioButton* http = w->findChild<QRadioButton*>(QStringLiteral("RbHTTP"));
        ASSERT_NE(http, nullptr);
        http->setChecked(true);
        w->close();
    });
    w->acao("Configurações", "Protocolo de Comunicação")->trigger();
    EXPECT_TRUE(roteiro.concluido());
    EXPECT_EQ(data::Configuracao(banco.pasta()).protocoloHttp(), 1);
}

struct CasoCondicao {
    const char* menu;
    const char* entrada;
    bool comInventario;
    const char* mensagem;
};

class CondicoesInventario : public Principal, public ::testing::WithParamInterface<CasoCondicao> {};

// The recorded inventory is deleted after opening only in the cases that need it to be absent.
// Each entry then refuses with exactly its one message and opens no window.
TEST_P(CondicoesInventario, RefuseWithTheirMessage) {
    testes::gravarInventario(*dm, 1);
    abrir(criarUsuario(*dm, "ADM", "a", todasPermissoes()));
    if (!GetParam().comInventario) dm->Executar("DELETE FROM GRAVACAOINVENTARIO");
    w->acao(GetParam().menu, GetParam().entrada)->trigger();
    EXPECT_EQ(dialogs.messages(), QStringList{QString(GetParam().mensagem)});
}

// The import is the only entry refused while the inventory is confirmed. The other four are
// refused while it is not.
INSTANTIATE_TEST_SUITE_P(
    Casos, CondicoesInventario,
    ::testing::Values(
        CasoCondicao{"Configurações", "Configuração de Datas de Envio", false,
                     "O inventário ainda não foi confirmado ou já foi finalizado!!!"},
        CasoCondicao{"Inventário", "Finalizar Inventário no Programa", false,
                     "O inventário ainda não foi confirmado ou já foi finalizado!!!"},
        CasoCondicao{"Inventário", "Importar Inventário da ANVISA", true,
                     "Seu inventário já está confirmado!!! Para importar o inventário, você deve antes finalizar o "
                     "inventário no programa!!!"},
        CasoCondicao{"Relatórios", "Relatório de Estoque", false,
                     "O relatório de estoque estará disponível somente após a confirmação do inventário!!! Para tirar "
                     "um relatório de estoque acesse o menu INVENTÁRIO / CADASTRO DE INVENTÁRIO e clique no botão "
                     "IMPRIMIR INVENTÁRIO!!!"},
        CasoCondicao{"Enviar Arquivo", "Enviar XML para a ANVISA", false,
                     "Rotina não disponível antes de gravar o inventário!!!"}));

TEST_F(Principal, RemoteSupportNeedsItsProgram) {
    testes::gravarInventario(*dm, 1);
    abrir(criarUsuario(*dm, "ADM", "a", todasPermissoes()));
    w->acao("Ajuda e Suporte", "Abrir o Suporte Remoto")->trigger();
    // Without SuporteSNGPC.exe in the database's folder, the entry shows only the not-found
    // message.
    EXPECT_EQ(dialogs.messages(), QStringList{"Programa de Suporte Remoto não encontrado!!!"});
    // With the program in place it is started (it leaves a mark in the program folder).
    const QString programa = banco.arquivo("SuporteSNGPC.exe");
    QFile f(programa);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\necho iniciado > suporte-iniciado.txt\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    dialogs.clear();
    w->acao("Ajuda e Suporte", "Abrir o Suporte Remoto")->trigger();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    // The program runs on its own, so the test polls for its mark instead of checking once.
    EXPECT_TRUE(esperar([&] { return QFileInfo::exists(banco.arquivo("suporte-iniciado.txt")); }));
}

// The about box shows the same version text as textoVersao and closes on an ordinary key such as
// A. That text starts with "Versão: " and contains exactly two dots.
TEST_F(Principal, TheAboutBoxShowsTheVersionAndClosesOnAnyKey) {
    testes::gravarInventario(*dm, 1);
    abrir(criarUsuario(*dm, "ADM", "a", todasPermissoes()));
    RoteiroModais roteiro;
    roteiro.quando("TAbout", [](QWidget* j) {
        EXPECT_EQ(j->findChild<QLabel*>("lblVersao")->text(), app::TAbout::textoVersao());
        QTest::keyClick(j, Qt::Key_A);
    });
    w->acao("Ajuda e Suporte", "Sobre o Sistema")->trigger();
    EXPECT_TRUE(roteiro.concluido());
    EXPECT_TRUE(app::TAbout::textoVersao().startsWith("Versão: "));
    EXPECT_EQ(app::TAbout::textoVersao().count('.'), 2);
}

// ------------------------------------------------------------------ panels, theme, settings

TEST_F(Principal, OnePanelAtATimeWithSecondLevelChoices) {
    // Mode 1 is saved before opening so that its choice is the one marked in the Backup sub-panel.
    testes::gravarInventario(*dm, 1);
    data::Configuracao c = cfg();
    c.gravarInteiro("BackupAutomatico", 1);
    c.salvar();
    abrir(criarUsuario(*dm, "ADM", "a", todasPermissoes()));
    QTest::mouseClick(w->botao("Cadastros"), Qt::LeftButton);
    ASSERT_NE(w->painelAberto(), nullptr);
    QStringList itens;
    // The Cadastros panel lists its entries in menu order.
    for (QPushButton* b : w->painelAberto()->findChildren<QPushButton*>()) itens << b->property("entrada").toString();
    EXPECT_EQ(itens,
              (QStringList{"Medicamentos", "Insumos", "Laboratórios", "Fornecedores", "Compradores", "Prescritores"}));
    QPointer<QFrame> primeiro = w->painelAberto();
    QTest::mouseClick(w->botao("Configurações"), Qt::LeftButton);
    // Opening a second panel closes the first, whether by deleting it (the QPointer becomes null)
    // or by hiding it.
    EXPECT_TRUE(primeiro.isNull() || !primeiro->isVisible());
    ASSERT_NE(w->painelAberto(), nullptr);
    EXPECT_EQ(w->painelAberto()->property("menu").toString(), "Configurações");
    w->AbrirSubPainel("Backup");
    ASSERT_NE(w->subPainelAberto(), nullptr);
    QPushButton* desativar = nullptr;
    int marcados = 0;
    for (QPushButton* b : w->subPainelAberto()->findChildren<QPushButton*>()) {
        if (b->property("marcado").toBool()) {
            ++marcados;
            EXPECT_EQ(b->property("entrada").toString(),
                      QString("Executar o backup automático neste computador e NÃO copiar para o PENDRIVE"));
        }
        if (b->property("entrada").toString() == QString("Desativar o backup automático neste computador"))
            desativar = b;
    }
    // Exactly one choice is marked: mode 1, which runs the backup here without copying to the
    // drive.
    EXPECT_EQ(marcados, 1);
    ASSERT_NE(desativar, nullptr);
    // Clicking a choice closes both the panel and the sub-panel, saves mode 0 at once, and checks
    // the matching menu action.
    QTest::mouseClick(desativar, Qt::LeftButton);
    EXPECT_EQ(w->painelAberto(), nullptr);
    EXPECT_EQ(w->subPainelAberto(), nullptr);
    EXPECT_EQ(cfg().backupAutomatico(), 0);
    EXPECT_TRUE(w->acao("Backup", "Desativar o backup automático neste computador")->isChecked());
    // A click on the window background closes the panels.
    w->AbrirPainel("Relatórios");
    ASSERT_NE(w->painelAberto(), nullptr);
    // A click on the window background closes any open panel.
    QTest::mouseClick(w->findChild<QWidget*>("pnlFundo"), Qt::LeftButton);
    EXPECT_EQ(w->painelAberto(), nullptr);
}

// The panel item named pnlItemBSPO runs the BSPO menu entry and closes the panel.
TEST_F(Principal, APanelEntryRunsTheMenuEntry) {
    testes::gravarInventario(*dm, 1);
    abrir(criarUsuario(*dm, "ADM", "a", todasPermissoes()));
    w->AbrirPainel("Relatórios");
    QPushButton* bspo = w->painelAberto()->findChild<QPushButton*>("pnlItemBSPO");
    ASSERT_NE(bspo, nullptr);
    RoteiroModais roteiro;
    roteiro.quando("TBSPO", [](QWidget* j) { j->close(); });
    QTest::mouseClick(bspo, Qt::LeftButton);
    EXPECT_TRUE(roteiro.concluido());
    EXPECT_EQ(w->painelAberto(), nullptr);
}

// The light theme is checked by default and gives a light palette, with lightness above 150. The
// dark theme saves "E", darkens the palette below 80 and styles the button bar. Switching back
// saves "C" and empties that style sheet.
TEST_F(Principal, TheThemeIsAppliedAtOnceAndStored) {
    testes::gravarInventario(*dm, 1);
    abrir(criarUsuario(*dm, "ADM", "a", todasPermissoes()));
    EXPECT_TRUE(w->acao("Configuração do Tema", "Tema Claro")->isChecked());
    EXPECT_GT(QApplication::palette().color(QPalette::Window).lightness(), 150);
    w->acao("Configuração do Tema", "Tema Escuro")->trigger();
    EXPECT_EQ(cfg().tema(), "E");
    EXPECT_TRUE(::temaEscuro());
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 80);
    EXPECT_TRUE(w->findChild<QWidget*>("barraBotoes")->styleSheet().contains("#1f4d2b"));
    EXPECT_TRUE(w->acao("Configuração do Tema", "Tema Escuro")->isChecked());
    EXPECT_FALSE(w->acao("Configuração do Tema", "Tema Claro")->isChecked());
    w->acao("Configuração do Tema", "Tema Claro")->trigger();
    EXPECT_EQ(cfg().tema(), "C");
    EXPECT_GT(QApplication::palette().color(QPalette::Window).lightness(), 150);
    EXPECT_TRUE(w->findChild<QWidget*>("barraBotoes")->styleSheet().isEmpty());
}

// The theme and the search mode are read when the window is built, without showing it. With
// BackupAutomatico not written, the checked backup choice is the one that copies to the drive,
// matching the default mode 2 used in the closing cases.
TEST_F(Principal, TheStoredThemeAndSearchModeAreReadAtCreation) {
    data::Configuracao c = cfg();
    c.gravarTexto("Tema", "E");
    c.gravarTexto("PesquisaAposENTER", "1");
    c.salvar();
    app::TF_MenuSNGPC m(*dm);
    EXPECT_TRUE(::temaEscuro());
    EXPECT_TRUE(m.acao("Configuração do Tema", "Tema Escuro")->isChecked());
    EXPECT_TRUE(m.VarPesquisaAposEnter);
    EXPECT_TRUE(m.acao("Configurações", "Pesquisar após o ENTER")->isChecked());
    EXPECT_TRUE(
        m.acao("Backup", "Executar o backup automático neste computador e copiar para o PENDRIVE")->isChecked());
}

// Each trigger flips the setting and saves it at once, and a fresh read of the file sees the
// change.
TEST_F(Principal, SearchAfterEnterTogglesAndIsStoredAtOnce) {
    testes::gravarInventario(*dm, 1);
    abrir(criarUsuario(*dm, "ADM", "a", todasPermissoes()));
    EXPECT_FALSE(w->VarPesquisaAposEnter);
    w->acao("Configurações", "Pesquisar após o ENTER")->trigger();
    EXPECT_TRUE(w->VarPesquisaAposEnter);
    EXPECT_TRUE(cfg().pesquisaAposEnter());
    w->acao("Configurações", "Pesquisar após o ENTER")->trigger();
    EXPECT_FALSE(w->VarPesquisaAposEnter);
    EXPECT_FALSE(cfg().pesquisaAposEnter());
}

// F10 flips the notice panel. It is hidden while a modal window is open and returns to its earlier
// state afterwards. The loop runs twice with a toggle in between, so both the visible and the
// hidden state are checked.
TEST_F(Principal, F10TogglesTheNoticePanelAndEveryWindowKeepsItsState) {
    testes::gravarInventario(*dm, 1);
    abrir(criarUsuario(*dm, "ADM", "a", todasPermissoes()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    const bool inicial = w->painelAvisos()->isVisible();
    QTest::keyClick(w.get(), Qt::Key_F10);
    EXPECT_NE(w->painelAvisos()->isVisible(), inicial);
    for (int vez = 0; vez < 2; ++vez) {
        const bool antes = w->painelAvisos()->isVisible();
        bool duranteJanela = true;
        RoteiroModais roteiro;
        roteiro.quando("TFrmConfigReceitaBranca", [&](QWidget* j) {
            duranteJanela = w->painelAvisos()->isVisible();
            static_cast<QDialog*>(j)->reject();
        });
        w->acao("Configurações", "N° Sequencial da Receita Branca")->trigger();
        EXPECT_TRUE(roteiro.concluido());
        EXPECT_FALSE(duranteJanela);
        EXPECT_EQ(w->painelAvisos()->isVisible(), antes) << vez;
        QTest::keyClick(w.get(), Qt::Key_F10);
    }
}

TEST_F(Principal, AWindowThatFailsToOpenShowsTheErrorAndTheBackdropCloses) {
    testes::gravarInventario(*dm, 1);
    abrir(criarUsuario(*dm, "ADM", "a", todasPermissoes()));
    w->AlternarPainelAvisos();
    const bool avisos = w->painelAvisos()->isVisible();
    // AbrirJanela catches the exception thrown while the window is being built and returns -1. It
    // shows one error with the exception's text after the fixed prefix, removes the backdrop and
    // leaves the notice panel as it was.
    const int r = ::AbrirJanela(w.get(), [](QWidget*) -> QDialog* { throw std::runtime_error("tabela ausente"); });
    EXPECT_EQ(r, -1);
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Error), QStringList{"Erro ao acessar a tela: tabela ausente"});
    EXPECT_TRUE(w->findChildren<TFRMBlack*>().isEmpty());
    EXPECT_EQ(w->painelAvisos()->isVisible(), avisos);
}

// With a notice address saved, the browser starts, the panel is visible and the page's path is
// requested. The wait is long because the browser starts slowly. The browser's EDGE folder is left
// in the database's folder.
TEST_F(Principal, TheNoticePageLoadsInTheBrowserWhenAnAddressIsSet) {
    testsupport::FakeHttpServer site;
    site.setDefaultReply({200, "text/html; charset=utf-8", "<html><body><h1>Avisos</h1></body></html>"});
    data::Configuracao c = cfg();
    c.gravarServico(data::servicos::PaginaAvisos, site.baseUrl() + "/slideSNGPC/slideSNGPC.html");
    c.salvar();
    testes::gravarInventario(*dm, 1);
    abrir(criarUsuario(*dm, "ADM", "a", todasPermissoes()));
    EXPECT_TRUE(w->navegadorIniciado());
    EXPECT_TRUE(w->painelAvisos()->isVisible());
    ASSERT_TRUE(esperar([&] { return !site.requests().empty(); }, 60000));
    EXPECT_EQ(site.requests().front().path, "/slideSNGPC/slideSNGPC.html");
    EXPECT_TRUE(QFileInfo(banco.arquivo("EDGE")).isDir());
    // The window is destroyed here, while the local server still exists, rather than later in
    // TearDown.
    w.reset();
}

// ------------------------------------------------------------------ creation-time fills

TEST_F(Principal, CreationFillsTheClassRegisterWithTheSmallestClass) {
    // Rows with an empty class or an empty registration take no part. For registration ...001, the
    // product gives C and the inventory gives A, and the smaller value A is kept. The row for
    // ...004 ends as A, although its product says C.
    dm->Executar(
        "INSERT INTO PRODUTOS (CODIGO, PRODUTO, REGMS, CLASSETERAPEUTICA) VALUES ('P1', 'A', '1000000000001', 'C')");
    dm->Executar(
        "INSERT INTO PRODUTOS (CODIGO, PRODUTO, REGMS, CLASSETERAPEUTICA) VALUES ('P2', 'B', '1000000000002', '')");
    dm->Executar("INSERT INTO PRODUTOS (CODIGO, PRODUTO, REGMS, CLASSETERAPEUTICA) VALUES ('P3', 'C', '', 'A')");
    dm->Executar(
        "INSERT INTO INVENTARIOANVISA (TIPO, CODIGO, LOTE, REGISTROMS, QUANTIDADE, CLASSETERAPEUTICA) "
        "VALUES ('M', 'P1', 'L1', '1000000000001', 1, 'A')");
    dm->Executar(
        "INSERT INTO PRODUTOS (CODIGO, PRODUTO, REGMS, CLASSETERAPEUTICA) VALUES ('P4', 'D', '1000000000004', 'C')");
    dm->Executar("DELETE FROM REGISTROMS_CLASSETERAPEUTICA");
    dm->Executar("INSERT INTO REGISTROMS_CLASSETERAPEUTICA VALUES ('1000000000004', 'A')");
    app::TF_MenuSNGPC m(*dm);
    QStringList linhas;
    for (const auto& r :
         dm->Consultar("SELECT REGISTROMS, CLASSETERAPEUTICA FROM REGISTROMS_CLASSETERAPEUTICA ORDER BY 1"))
        linhas << r.at(0).toString() + "=" + r.at(1).toString();
    EXPECT_EQ(linhas, (QStringList{"1000000000001=A", "1000000000004=A"}));
}

// A stock row with an empty registration gets the smallest registration known for its product: the
// product's ...009 and an entry's ...003 give ...003. A product with no registration anywhere
// stays empty.
TEST_F(Principal, CreationGivesStockRowsTheSmallestKnownRegistration) {
    dm->Executar("INSERT INTO PRODUTOS (CODIGO, PRODUTO, REGMS) VALUES ('P1', 'A', '1000000000009')");
    dm->Executar("INSERT INTO ENTRADACONTROLADOS (SEQUENCIAL, DATARECEBIMENTO) VALUES (1, CURRENT_DATE)");
    dm->Executar(
        "INSERT INTO ITENSENTRADACONTROLADOS (SEQUENCIALENTRADA, TIPO, CODIGOPRODUTO, REGISTROMS, LOTE, "
        "QUANTIDADE) VALUES (1, 'M', 'P1', '1000000000003', 'OUTRO', 1)");
    dm->Executar("INSERT INTO ESTOQUEANVISA (CODIGOPRODUTO, LOTE, QUANTIDADE, REGISTROMS) VALUES ('P1', 'L1', 5, '')");
    dm->Executar(
        "INSERT INTO ESTOQUEANVISA (CODIGOPRODUTO, LOTE, QUANTIDADE, REGISTROMS) VALUES ('SEMREG', 'L1', 5, '')");
    app::TF_MenuSNGPC m(*dm);
    EXPECT_EQ(dm->ConsultarValor("SELECT REGISTROMS FROM ESTOQUEANVISA WHERE CODIGOPRODUTO = 'P1' AND LOTE = 'L1'")
                  .toString(),
              "1000000000003");
    EXPECT_EQ(dm->ConsultarValor("SELECT REGISTROMS FROM ESTOQUEANVISA WHERE CODIGOPRODUTO = 'SEMREG'").toString(), "");
}

// ------------------------------------------------------------------ closing

struct CasoFechamento {
    const char* nome;
    bool alterou;
    int modo;  // BackupAutomatico; -1: not written (default 2)
    bool compartilhado;
    QList<bool> backups;  // calls of the automatic backup (copy to the removable drive)
};

class Fechamento : public Principal, public ::testing::WithParamInterface<CasoFechamento> {};

// Both flags are saved as non-zero before opening, and closing must reset them. FazBackup stands
// for whether data changed during the session.
TEST_P(Fechamento, WritesTheFlagsAndRunsTheAutomaticBackupWhenDataChanged) {
    testes::gravarInventario(*dm, 1);
    data::Configuracao c = cfg();
    c.gravarTexto("FlagMovimentacao", "1");
    c.gravarTexto("FlagClasseTerapeutica", "3");
    if (GetParam().modo >= 0) c.gravarInteiro("BackupAutomatico", GetParam().modo);
    c.salvar();
    if (GetParam().compartilhado) dm->Executar("UPDATE PADRAO SET MODULO = 'DROVANTIS'");
    abrir(criarUsuario(*dm, "ADM", "a", todasPermissoes()));
    dm->FazBackup = GetParam().alterou;
    QSignalSpy fechada(w.get(), &app::TF_MenuSNGPC::fechada);
    w->close();
    EXPECT_EQ(fechada.count(), 1);
    EXPECT_EQ(backups, GetParam().backups);
    EXPECT_FALSE(cfg().flagMovimentacao());
    EXPECT_EQ(cfg().flagClasseTerapeutica(), 0);
}

// Without changes, no backup runs. The default mode and mode 2 back up and copy to the drive, mode
// 1 backs up without copying, and mode 0 does nothing. A shared database never runs the backup.
INSTANTIATE_TEST_SUITE_P(Casos, Fechamento,
                         ::testing::Values(CasoFechamento{"SemAlteracao", false, 2, false, {}},
                                           CasoFechamento{"PadraoCopiaParaPendrive", true, -1, false, {true}},
                                           CasoFechamento{"Modo1SemPendrive", true, 1, false, {false}},
                                           CasoFechamento{"Modo0Desativado", true, 0, false, {}},
                                           CasoFechamento{"Compartilhado", true, 2, true, {}}),
                         [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
