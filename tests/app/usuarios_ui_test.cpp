// Users: stored password form, the login window, the user registry and the password dialogs.
#include "app/FCadSenha.h"
#include "app/FFuncionarios.h"
#include "app/FLogin.h"
#include "app/FMenuSNGPC.h"
#include "app/FPrimeiroAcesso.h"
#include "app/JanelasTeste.h"
#include "app/UUsuarios.h"
#include "common/GridModel.h"
#include "data/ServicosFabricante.h"
#include "support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QUrl>

using testes::conectar;
using testes::criarUsuario;
using testes::esperar;
using testes::RoteiroModais;
using testes::todasPermissoes;
using testsupport::BancoTeste;

namespace {

// Reads the SENHA column as stored, whether null, plain text or a hash, so the tests see the
// stored form and not only whether a login works.
QVariant senhaArmazenada(data::TDatacliente& dm, int codigo) {
    return dm.ConsultarValor("SELECT SENHA FROM FUNCIONARIOS WHERE CODIGO = :C", {{"C", codigo}});
}

// findData looks up the entry whose item data is the user code and gives -1 when it is missing;
// setting index -1 leaves no user selected.
int selecionarUsuario(app::Tfrm_LOGIN& login, int codigo) {
    const int i = login.listaUsuarios()->findData(codigo);
    login.listaUsuarios()->setCurrentIndex(i);
    return i;
}

// ------------------------------------------------------------------ stored form

TEST(SenhaArmazenada, IsASaltedHashComparedExactly) {
    // The same password hashed twice gives two different strings, yet each one matches the
    // password. Matching is case sensitive, an empty attempt fails, and the hash stays within 128
    // characters without containing the password.
    const QString h1 = app::HashSenha("Segredo1");
    const QString h2 = app::HashSenha("Segredo1");
    EXPECT_TRUE(app::EhHashSenha(h1));
    EXPECT_NE(h1, h2);  // salted
    EXPECT_FALSE(h1.contains("Segredo1"));
    EXPECT_LE(h1.size(), 128);
    EXPECT_TRUE(app::SenhaConfere(h1, "Segredo1"));
    EXPECT_TRUE(app::SenhaConfere(h2, "Segredo1"));
    EXPECT_FALSE(app::SenhaConfere(h1, "segredo1"));
    EXPECT_FALSE(app::SenhaConfere(h1, ""));
}

TEST(SenhaArmazenada, EmptyAndPlainTextForms) {
    // A null stored password matches only an empty attempt. A stored string that is not a hash is
    // compared as plain text, case sensitive.
    EXPECT_TRUE(app::SenhaConfere(QVariant(), ""));
    EXPECT_FALSE(app::SenhaConfere(QVariant(), "x"));
    EXPECT_TRUE(app::SenhaConfere(QString("Texto"), "Texto"));
    EXPECT_FALSE(app::SenhaConfere(QString("Texto"), "texto"));
    // An empty new password is stored as null. With the second argument true the text is kept as
    // typed, and with false it is hashed.
    EXPECT_TRUE(app::SenhaParaGravar("", false).isNull());
    EXPECT_EQ(app::SenhaParaGravar("abc", true).toString(), "abc");  // shared database: the ERP reads it
    EXPECT_TRUE(app::EhHashSenha(app::SenhaParaGravar("abc", false).toString()));
}

TEST(SenhaArmazenada, ExpiryIsOnOrAfterTheMomentAndTheZeroDateNeverExpires) {
    // A user counts as expired once the expiry is at or before now: one second earlier is expired
    // and one second later is not. A null expiry and the zero date never expire.
    const QDateTime agora(QDate(2024, 5, 10), QTime(10, 0));
    EXPECT_TRUE(app::UsuarioExpirado(agora, agora));
    EXPECT_TRUE(app::UsuarioExpirado(agora.addSecs(-1), agora));
    EXPECT_FALSE(app::UsuarioExpirado(agora.addSecs(1), agora));
    EXPECT_FALSE(app::UsuarioExpirado(QDateTime(), agora));
    EXPECT_FALSE(app::UsuarioExpirado(QDateTime(QDate(1899, 12, 30), QTime(0, 0)), agora));
}

// ------------------------------------------------------------------ first run

TEST(PrimeiroAcesso, StoresAnAdministratorWithEveryPermissionAndAHashedPassword) {
    BancoTeste banco;
    ScriptedDialogs dialogs;
    auto dm = conectar(banco);
    ASSERT_FALSE(app::ExistemUsuarios(*dm));
    app::TPrimeiroAcesso w(*dm);
    w.campoNome()->setText("MARIA");
    w.campoSenha()->setText("Abc123");
    // A confirmation that differs by one character is refused with the mismatch message, and
    // nothing is stored.
    w.campoConfirmacao()->setText("Abc12");
    EXPECT_FALSE(w.BtnGravarClick());
    EXPECT_EQ(dialogs.messages(), QStringList{"A Confirmação não confere com a senha digitada."});
    EXPECT_FALSE(app::ExistemUsuarios(*dm));
    w.campoSenha()->setText("Abc123");
    w.campoConfirmacao()->setText("Abc123");
    ASSERT_TRUE(w.BtnGravarClick());
    // codigoCriado gives the code of the row just inserted, which LerUsuario reads back.
    const auto u = app::LerUsuario(*dm, w.codigoCriado());
    ASSERT_TRUE(u.has_value());
    EXPECT_EQ(u->nome, "MARIA");
    EXPECT_EQ(u->permissoes, todasPermissoes());
    EXPECT_TRUE(app::EhHashSenha(u->senha.toString()));
    EXPECT_TRUE(app::SenhaConfere(u->senha, "Abc123"));
}

// ------------------------------------------------------------------ login

class Login : public ::testing::Test {
protected:
    // ANA has every permission and a password. BIA has only RELATORIOS and an empty password.
    // Their codes are kept for selecting them in the list.
    void SetUp() override {
        dm = conectar(banco);
        ana = criarUsuario(*dm, "ANA", "Secreta", todasPermissoes());
        bia = criarUsuario(*dm, "BIA", "", {"RELATORIOS"});
    }
    // The OK button with `senha` typed for `codigo`.
    void entrar(app::Tfrm_LOGIN& login, int codigo, const QString& senha) {
        // The ASSERT leaves only this helper when the user is missing from the list, so the
        // calling test continues.
        ASSERT_GE(selecionarUsuario(login, codigo), 0);
        login.campoSenha()->setText(senha);
        QTest::mouseClick(login.botaoOk(), Qt::LeftButton);
    }
    BancoTeste banco;
    ScriptedDialogs dialogs;
    std::unique_ptr<data::TDatacliente> dm;
    int ana = 0;
    int bia = 0;
};

TEST_F(Login, ListsEveryUserWithTheFirstPreselected) {
    app::Tfrm_LOGIN login(*dm);
    // Users are listed by name, and the first one is selected on opening.
    ASSERT_EQ(login.listaUsuarios()->count(), 2);
    EXPECT_EQ(login.listaUsuarios()->itemText(0), "ANA");
    EXPECT_EQ(login.listaUsuarios()->itemText(1), "BIA");
    EXPECT_EQ(login.listaUsuarios()->currentIndex(), 0);
}

TEST_F(Login, TheRightPasswordShowsTheMainWindowForThatUser) {
    app::TF_MenuSNGPC principal(*dm);
    app::Tfrm_LOGIN login(*dm);
    // LigarLoginPrincipal links the two windows. The right password then hides the login, disables
    // OK and shows the main window with that user's code.
    app::LigarLoginPrincipal(login, principal);
    login.show();
    entrar(login, ana, "Secreta");
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join('\n').toStdString();
    EXPECT_TRUE(login.Senhacorreta);
    EXPECT_FALSE(login.isVisible());
    EXPECT_FALSE(login.botaoOk()->isEnabled());
    EXPECT_TRUE(principal.isVisible());
    EXPECT_EQ(principal.CodigoUsuario, ana);
    principal.hide();
}

TEST_F(Login, AnEmptyPasswordLogsInWithAnEmptyField) {
    app::Tfrm_LOGIN login(*dm);
    // BIA's empty stored password matches the empty field.
    entrar(login, bia, "");
    EXPECT_TRUE(login.Senhacorreta);
    EXPECT_EQ(login.codigoUsuario(), bia);
}

TEST_F(Login, WrongOrDifferentlyCasedPasswordsAreRefusedAndTheFieldCleared) {
    app::Tfrm_LOGIN login(*dm);
    // A lower-case, an upper-case, a trailing-space and an empty attempt are each refused, and the
    // field is cleared after every try, which gives four identical messages.
    for (const QString& errada : {QString("secreta"), QString("SECRETA"), QString("Secreta "), QString()}) {
        entrar(login, ana, errada);
        EXPECT_FALSE(login.Senhacorreta) << errada.toStdString();
        EXPECT_TRUE(login.campoSenha()->text().isEmpty());
    }
    EXPECT_EQ(dialogs.messages(), QStringList(4, "Senha Incorreta !!!"));
    // With an empty stored password, any typed text fails.
    entrar(login, bia, "x");
    EXPECT_FALSE(login.Senhacorreta);
}

TEST_F(Login, NoSelectedUserIsRefused) {
    app::Tfrm_LOGIN login(*dm);
    // Index -1 leaves the list with no user selected.
    login.listaUsuarios()->setCurrentIndex(-1);
    QTest::mouseClick(login.botaoOk(), Qt::LeftButton);
    EXPECT_EQ(dialogs.messages(), QStringList{"Nenhum usuário foi selecionado!!!"});
    EXPECT_FALSE(login.Senhacorreta);
}

struct CasoExpiracao {
    const char* nome;
    const char* sql;  // EXPIRACAO relative to the server's clock
    bool recusado;
};

// Joins the Login fixture, with ANA and BIA, to a parameter that sets ANA's expiry.
class Expiracao : public Login, public ::testing::WithParamInterface<CasoExpiracao> {};

TEST_P(Expiracao, IsCheckedAfterTheRightPassword) {
    // The SQL fragment is inserted into the statement as text, while the user code is bound as :C.
    dm->Executar(QStringLiteral("UPDATE FUNCIONARIOS SET EXPIRACAO = %1 WHERE CODIGO = :C").arg(GetParam().sql),
                 {{"C", ana}});
    app::Tfrm_LOGIN login(*dm);
    entrar(login, ana, "Secreta");
    // Expiry is checked only after the right password. An expired user gets the warning and a
    // cleared field. Tomorrow, null and the zero date all let the login through.
    EXPECT_EQ(login.Senhacorreta, !GetParam().recusado);
    if (GetParam().recusado) {
        EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Warning), QStringList{"Tempo Limite do Usuário expirado !!!"});
        EXPECT_TRUE(login.campoSenha()->text().isEmpty());
    } else {
        EXPECT_TRUE(dialogs.messages().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Expiracao,
    ::testing::Values(CasoExpiracao{"Ontem", "DATEADD(-1 DAY TO CURRENT_TIMESTAMP)", true},
                      CasoExpiracao{"UmMinutoAtras", "DATEADD(-1 MINUTE TO CURRENT_TIMESTAMP)", true},
                      CasoExpiracao{"Amanha", "DATEADD(1 DAY TO CURRENT_TIMESTAMP)", false},
                      CasoExpiracao{"Nula", "NULL", false},
                      CasoExpiracao{"DataZero", "CAST('1899-12-30 00:00:00' AS TIMESTAMP)", false}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Login, APlainTextPasswordLogsInOnceAndIsReplacedByItsHash) {
    // A plain-text password logs in once and is then rewritten as a hash that still matches it.
    dm->Executar("UPDATE FUNCIONARIOS SET SENHA = 'Antiga' WHERE CODIGO = :C", {{"C", ana}});
    app::Tfrm_LOGIN login(*dm);
    entrar(login, ana, "Antiga");
    ASSERT_TRUE(login.Senhacorreta);
    const QVariant s = senhaArmazenada(*dm, ana);
    EXPECT_TRUE(app::EhHashSenha(s.toString()));
    EXPECT_TRUE(app::SenhaConfere(s, "Antiga"));
}

TEST_F(Login, InASharedDatabaseThePlainTextPasswordStays) {
    // This MODULO value makes the database count as shared, so the plain-text password is left as
    // stored after the login.
    dm->Executar("UPDATE PADRAO SET MODULO = 'DROVANTIS'");
    dm->Executar("UPDATE FUNCIONARIOS SET SENHA = 'Antiga' WHERE CODIGO = :C", {{"C", ana}});
    app::Tfrm_LOGIN login(*dm);
    entrar(login, ana, "Antiga");
    ASSERT_TRUE(login.Senhacorreta);
    EXPECT_EQ(senhaArmazenada(*dm, ana).toString(), "Antiga");
}

TEST_F(Login, EscCancelAndClosingEndTheProgramThroughTheMainWindow) {
    // Pass 0 presses Esc in the password field, pass 1 clicks Cancel and pass 2 closes the window.
    // Each pass builds new windows and a new spy, so the count of fechada starts at zero.
    for (int modo = 0; modo < 3; ++modo) {
        app::TF_MenuSNGPC principal(*dm);
        // A no-op backup keeps the closing main window from running a real backup.
        principal.executarBackupAutomatico = [](bool) {};
        QSignalSpy fechada(&principal, &app::TF_MenuSNGPC::fechada);
        app::Tfrm_LOGIN login(*dm);
        app::LigarLoginPrincipal(login, principal);
        login.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&login));
        if (modo == 0) QTest::keyClick(login.campoSenha(), Qt::Key_Escape);
        if (modo == 1) QTest::mouseClick(login.botaoCancelar(), Qt::LeftButton);
        if (modo == 2) login.close();
        EXPECT_FALSE(login.isVisible()) << modo;
        EXPECT_EQ(fechada.count(), 1) << modo;
        EXPECT_FALSE(principal.isVisible());
    }
}

// Enter on the list moves focus to the password, and Enter there moves focus to OK without logging
// in. Only Enter on OK checks the password.
TEST_F(Login, EnterMovesFromTheUserListToThePasswordAndThenToOk) {
    app::Tfrm_LOGIN login(*dm);
    login.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&login));
    login.listaUsuarios()->setFocus();
    QTest::keyClick(login.listaUsuarios(), Qt::Key_Return);
    EXPECT_EQ(login.focusWidget(), login.campoSenha());
    login.campoSenha()->setText("Secreta");
    QTest::keyClick(login.campoSenha(), Qt::Key_Return);
    EXPECT_EQ(login.focusWidget(), login.botaoOk());
    EXPECT_FALSE(login.Senhacorreta);
    QTest::keyClick(login.botaoOk(), Qt::Key_Return);
    EXPECT_TRUE(login.Senhacorreta);
}

// Collects the URLs that QDesktopServices hands to a registered handler, so nothing is really
// opened. abrir must be a slot because setUrlHandler calls it by name, and Q_OBJECT needs the moc
// include at the end of the file.
class CapturaUrl : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void abrir(const QUrl& u) { urls << u; }
};

TEST_F(Login, SupportOpensTheConfiguredPage) {
    data::Configuracao cfg(banco.pasta());
    // The support page is written to the configuration in the database folder and saved before the
    // login window is built.
    cfg.gravarServico(data::servicos::PaginaSuporte, "https://suporte.fabricante.test/ajuda");
    cfg.salvar();
    CapturaUrl captura;
    QDesktopServices::setUrlHandler("https", &captura, "abrir");
    app::Tfrm_LOGIN login(*dm);
    QTest::mouseClick(login.botaoSuporte(), Qt::LeftButton);
    // The handler is removed right after the click, so no later URL is captured.
    QDesktopServices::unsetUrlHandler("https");
    EXPECT_EQ(captura.urls, QList<QUrl>{QUrl("https://suporte.fabricante.test/ajuda")});
    // The button text keeps its trailing space.
    EXPECT_EQ(login.botaoSuporte()->text(), "Solicitar Suporte ");
}

// ------------------------------------------------------------------ user registry

class Registro : public ::testing::Test {
protected:
    // ADMIN is the only administrator, and OUTRO has only RELATORIOS.
    void SetUp() override {
        dm = conectar(banco);
        admin = criarUsuario(*dm, "ADMIN", "Adm1", todasPermissoes());
        outro = criarUsuario(*dm, "OUTRO", "Out1", {"RELATORIOS"});
    }
    void clicar(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    BancoTeste banco;
    ScriptedDialogs dialogs;
    std::unique_ptr<data::TDatacliente> dm;
    int admin = 0;
    int outro = 0;
};

TEST_F(Registro, OpensOnTheLoggedInUserWithItsPermissions) {
    // The second argument is the logged-in user, and the window opens on that user. The third,
    // when true, makes the search wait for Enter.
    app::TFuncionarios w(*dm, outro, false);
    EXPECT_EQ(w.windowTitle(), "Cadastro de Usuários");
    EXPECT_EQ(w.campoNome()->text(), "OUTRO");
    EXPECT_TRUE(w.permissao("RELATORIOS")->isChecked());
    EXPECT_FALSE(w.permissao("ADMINISTRADOR")->isChecked());
    // Browsing state: New and Delete are enabled, while Save and Cancel stay off until something
    // is edited.
    EXPECT_TRUE(w.botaoNovo()->isEnabled());
    EXPECT_TRUE(w.botaoExcluir()->isEnabled());
    EXPECT_FALSE(w.botaoGravar()->isEnabled());
    EXPECT_FALSE(w.botaoCancelar()->isEnabled());
}

TEST_F(Registro, TheOnlyAdministratorCannotLoseThePermission) {
    app::TFuncionarios w(*dm, admin, false);
    ASSERT_TRUE(w.selecionar(admin));
    // Clicking a permission box starts editing, which locks New and the list and enables Save.
    clicar(w.permissao("ADMINISTRADOR"));
    EXPECT_TRUE(w.editando());
    EXPECT_FALSE(w.botaoNovo()->isEnabled());
    EXPECT_FALSE(w.lista()->isEnabled());
    EXPECT_TRUE(w.botaoGravar()->isEnabled());
    // The save is refused with the last-administrator message. The window stays in editing, the
    // database keeps the permission, and Cancel restores the box.
    clicar(w.botaoGravar());
    EXPECT_EQ(dialogs.messages(),
              QStringList{"É necessário que pelo menos 1 usuário tenha permissão de ADMINISTRADOR!!!"});
    EXPECT_TRUE(w.editando());
    EXPECT_TRUE(app::LerUsuario(*dm, admin)->tem("ADMINISTRADOR"));
    clicar(w.botaoCancelar());
    EXPECT_FALSE(w.editando());
    EXPECT_TRUE(w.permissao("ADMINISTRADOR")->isChecked());
}

TEST_F(Registro, AUserWithoutAnyPermissionIsNotSaved) {
    app::TFuncionarios w(*dm, admin, false);
    ASSERT_TRUE(w.selecionar(outro));
    // Unchecking OUTRO's only permission leaves an empty list, so Save is refused with the
    // no-permission message.
    clicar(w.permissao("RELATORIOS"));
    clicar(w.botaoGravar());
    EXPECT_EQ(dialogs.messages(),
              QStringList{"Este usuário está sem nenhuma permissão!!! Configure a permissão do usuário, clicando nos "
                          "\"quadradinhos\" abaixo!!!"});
    EXPECT_TRUE(app::LerUsuario(*dm, outro)->tem("RELATORIOS"));
}

TEST_F(Registro, AnotherAdministratorAllowsRemovingThePermission) {
    // A second administrator lets ADMIN drop the permission while keeping the others.
    criarUsuario(*dm, "CHEFE", "c", {"ADMINISTRADOR"});
    app::TFuncionarios w(*dm, admin, false);
    ASSERT_TRUE(w.selecionar(admin));
    clicar(w.permissao("ADMINISTRADOR"));
    clicar(w.botaoGravar());
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join('\n').toStdString();
    EXPECT_FALSE(app::LerUsuario(*dm, admin)->tem("ADMINISTRADOR"));
    EXPECT_TRUE(app::LerUsuario(*dm, admin)->tem("CADASTRO"));
}

TEST_F(Registro, ANewUserStartsWithEveryPermissionAndGetsItsPasswordTypedTwice) {
    app::TFuncionarios w(*dm, admin, false);
    // New checks every box and clears the name. Unchecking EXCLUSAO leaves the other five
    // permissions, stored in the order checked below.
    clicar(w.botaoNovo());
    for (const QString& c : todasPermissoes()) EXPECT_TRUE(w.permissao(c)->isChecked()) << c.toStdString();
    EXPECT_TRUE(w.campoNome()->text().isEmpty());
    w.campoNome()->setText("CARLA");
    clicar(w.permissao("EXCLUSAO"));
    RoteiroModais roteiro;
    // Saving a new user opens TCadSenha. A mismatched pair clears both fields, shows the mismatch
    // message and keeps the dialog open, and the matching pair is then accepted.
    roteiro.quando("TCadSenha", [](QWidget* j) {
        auto* cad = static_cast<app::TCadSenha*>(j);
        EXPECT_EQ(cad->windowTitle(), "Cadastro de Senha");
        cad->campoSenha()->setText("Nova1");
        cad->campoConfirmacao()->setText("Nova2");
        QTest::mouseClick(cad->botaoOk(), Qt::LeftButton);
        EXPECT_TRUE(cad->campoSenha()->text().isEmpty());
        EXPECT_TRUE(cad->campoConfirmacao()->text().isEmpty());
        cad->campoSenha()->setText("Nova1");
        cad->campoConfirmacao()->setText("Nova1");
        QTest::mouseClick(cad->botaoOk(), Qt::LeftButton);
    });
    // The save returns true after the password dialog has accepted.
    EXPECT_TRUE(w.BtnGravarClick());
    EXPECT_TRUE(roteiro.concluido());
    EXPECT_EQ(dialogs.messages(), QStringList{"A Confirmação não confere com a senha digitada."});
    // The new code is not known, so the row is found by name, and exactly one CARLA must exist.
    const auto rows = dm->Consultar("SELECT CODIGO FROM FUNCIONARIOS WHERE NOME = 'CARLA'");
    ASSERT_EQ(rows.size(), 1u);
    const auto carla = app::LerUsuario(*dm, rows.front().at(0).toInt());
    EXPECT_EQ(carla->permissoes, (QStringList{"ADMINISTRADOR", "CADASTRO", "MOVIMENTACAO", "XML", "RELATORIOS"}));
    EXPECT_TRUE(app::EhHashSenha(carla->senha.toString()));
    EXPECT_TRUE(app::SenhaConfere(carla->senha, "Nova1"));
    // After saving, the window leaves editing and stays on the new user.
    EXPECT_FALSE(w.editando());
    EXPECT_EQ(w.campoNome()->text(), "CARLA");
}

TEST_F(Registro, DeletingTheOnlyAdministratorIsRefused) {
    app::TFuncionarios w(*dm, admin, false);
    ASSERT_TRUE(w.selecionar(admin));
    // The yes is queued before the click. The deletion question is asked first, the refusal
    // follows, and the user remains.
    dialogs.answerQuestion(true);
    clicar(w.botaoExcluir());
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Question), QStringList{"Deseja excluir este registro ?"});
    EXPECT_EQ(dialogs.messages(),
              QStringList{"Antes de excluir este usuário, você deve dar permissão de ADMINISTRADOR para pelo menos um "
                          "outro usuário!!!"});
    EXPECT_TRUE(app::LerUsuario(*dm, admin).has_value());
}

TEST_F(Registro, DeletingAnotherUserAsksFirst) {
    app::TFuncionarios w(*dm, admin, false);
    ASSERT_TRUE(w.selecionar(outro));
    // Answering no keeps the user. Answering yes deletes it, and the list drops to ADMIN alone.
    dialogs.answerQuestion(false);
    clicar(w.botaoExcluir());
    EXPECT_TRUE(app::LerUsuario(*dm, outro).has_value());
    dialogs.answerQuestion(true);
    clicar(w.botaoExcluir());
    EXPECT_FALSE(app::LerUsuario(*dm, outro).has_value());
    EXPECT_EQ(w.modelo()->rowCount(), 1);
}

TEST_F(Registro, ClosingWhileEditingAsksToSave) {
    {
        app::TFuncionarios w(*dm, admin, false);
        ASSERT_TRUE(w.selecionar(outro));
        QTest::keyClicks(w.campoNome(), "X");
        dialogs.answerQuestion(true);
        w.reject();
        EXPECT_EQ(app::LerUsuario(*dm, outro)->nome, "OUTROX");
        // The logged-in user was not deleted, so the window does not report it as gone.
        EXPECT_FALSE(w.usuarioAtualApagado());
    }
    app::TFuncionarios w(*dm, admin, false);
    ASSERT_TRUE(w.selecionar(outro));
    QTest::keyClicks(w.campoNome(), "Y");
    dialogs.answerQuestion(false);
    w.reject();
    EXPECT_EQ(app::LerUsuario(*dm, outro)->nome, "OUTROX");
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Question).size(), 2);
}

TEST_F(Registro, TypingInTheListStartsTheSearch) {
    criarUsuario(*dm, "OTAVIO", "o", {"CADASTRO"});
    app::TFuncionarios w(*dm, admin, false);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.lista()->setFocus();
    // A letter typed on the list goes to the search field and moves focus there. "o" matches OUTRO
    // and OTAVIO, and adding "t" leaves only OTAVIO.
    QTest::keyClicks(w.lista(), "o");
    EXPECT_EQ(w.campoPesquisa()->text(), "o");
    EXPECT_EQ(w.focusWidget(), w.campoPesquisa());
    EXPECT_EQ(w.modelo()->rowCount(), 2);  // OUTRO, OTAVIO
    QTest::keyClicks(w.campoPesquisa(), "t");
    ASSERT_EQ(w.modelo()->rowCount(), 1);
    EXPECT_EQ(w.modelo()->value(0, "NOME").toString(), "OTAVIO");
}

TEST_F(Registro, WithSearchAfterEnterTheListWaitsForEnter) {
    // With true, typing does not filter the list, and only Enter applies the search.
    app::TFuncionarios w(*dm, admin, true);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::keyClicks(w.campoPesquisa(), "OUT");
    EXPECT_EQ(w.modelo()->rowCount(), 2);
    QTest::keyClick(w.campoPesquisa(), Qt::Key_Return);
    ASSERT_EQ(w.modelo()->rowCount(), 1);
    EXPECT_EQ(w.modelo()->value(0, "NOME").toString(), "OUTRO");
}

TEST_F(Registro, DeletingOneselfEndsTheProgramWhenTheWindowCloses) {
    // Company data, an inventory and a second administrator, CHEFE, are in place before the main
    // window opens, and CHEFE is what allows ADMIN to be deleted.
    testes::preencherEmpresa(*dm);
    testes::gravarInventario(*dm, 1);
    criarUsuario(*dm, "CHEFE", "c", {"ADMINISTRADOR"});
    app::TF_MenuSNGPC principal(*dm);
    principal.executarBackupAutomatico = [](bool) {};
    // ADMIN, the user about to be deleted, is set as the logged-in user.
    principal.CodigoUsuario = admin;
    QSignalSpy fechada(&principal, &app::TF_MenuSNGPC::fechada);
    principal.show();
    ASSERT_TRUE(esperar([&] { return principal.exibido(); }));
    RoteiroModais roteiro;
    // The handler deletes the logged-in user and closes the registry. The warning and the main
    // window's fechada follow that close.
    roteiro.quando("TFuncionarios", [this](QWidget* j) {
        auto* w = static_cast<app::TFuncionarios*>(j);
        ASSERT_TRUE(w->selecionar(admin));
        dialogs.answerQuestion(true);
        QTest::mouseClick(w->botaoExcluir(), Qt::LeftButton);
        w->close();
    });
    principal.acao("Configurações", "Usuários")->trigger();
    EXPECT_TRUE(roteiro.concluido());
    EXPECT_FALSE(app::LerUsuario(*dm, admin).has_value());
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Warning),
              QStringList{"O usuário atual foi apagado por isso o sistema será fechado..."});
    EXPECT_EQ(fechada.count(), 1);
    EXPECT_FALSE(principal.isVisible());
}

// ------------------------------------------------------------------ password change

TEST_F(Registro, ChangingThePasswordNeedsTheCurrentOneAndTheSameNewOneTwice) {
    app::TAlteraSenha w(*dm, outro);
    EXPECT_EQ(w.windowTitle(), "Alteração de Senha");
    // Each attempt fills all three fields and clicks Alterar.
    auto tentar = [&](const QString& atual, const QString& nova, const QString& conf) {
        w.campoSenhaAtual()->setText(atual);
        w.campoNovaSenha()->setText(nova);
        w.campoConfirmacao()->setText(conf);
        QTest::mouseClick(w.botaoAlterar(), Qt::LeftButton);
    };
    // A current password in the wrong case fails, and so does a confirmation that differs. Both
    // give the same message, clear every field and leave the stored password unchanged.
    tentar("out1", "Nova", "Nova");
    tentar("Out1", "Nova", "Nov");
    EXPECT_EQ(dialogs.messages(), QStringList(2, "Erro na alteração da Senha !!!"));
    EXPECT_TRUE(w.campoSenhaAtual()->text().isEmpty());
    EXPECT_TRUE(w.campoNovaSenha()->text().isEmpty());
    EXPECT_TRUE(w.campoConfirmacao()->text().isEmpty());
    EXPECT_TRUE(app::SenhaConfere(senhaArmazenada(*dm, outro), "Out1"));
    // Clearing the log leaves the success message alone for the next check.
    dialogs.clear();
    tentar("Out1", "Nova", "Nova");
    EXPECT_EQ(dialogs.messages(), QStringList{"Senha alterada com sucesso !!!"});
    const QVariant s = senhaArmazenada(*dm, outro);
    EXPECT_TRUE(app::EhHashSenha(s.toString()));
    EXPECT_TRUE(app::SenhaConfere(s, "Nova"));
    // A successful change stores a hash of the new password and accepts the dialog.
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

}  // namespace

#include "usuarios_ui_test.moc"
