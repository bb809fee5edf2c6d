// Password recovery: the maker's customer database, the code, the mail as sent, and the failures.
#include "app/FErro.h"
#include "app/FLogin.h"
#include "app/FRecuperaSenha.h"
#include "app/JanelasTeste.h"
#include "app/URecuperaSenha.h"
#include "app/UUsuarios.h"
#include "data/ServicosFabricante.h"
#include "support/CertificadoTeste.h"
#include "support/FakeHttpServer.h"
#include "support/FakeMakerDatabase.h"
#include "support/FakeSmtpServer.h"
#include "support/ScriptedDialogs.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using testes::conectar;
using testes::criarUsuario;
using testes::RoteiroModais;
using testes::todasPermissoes;
using testsupport::BancoTeste;
using testsupport::FakeHttpServer;
using testsupport::FakeMakerDatabase;
using testsupport::FakeSmtpServer;

namespace {

// Tests password recovery end to end: finding the recovery address in the maker's customer
// database, sending the new-password mail over SMTP with its exact subject and body, the TLS rules
// for that sending, and the recovery, login and error-message windows. Fake SMTP, HTTP and
// maker-database servers replace the network. Before each window test, the fixture writes their
// ports and files into the program configuration so the code under test reaches them.
// RoteiroModais answers modal windows in the order they open, and ScriptedDialogs collects message
// boxes for later checks.
const QString kCnpj = QStringLiteral("11.222.333/0001-81");
const QString kAssunto = QStringLiteral("Recuperação da Senha de Funcionário(usuário) SNGPC - TREVALIS SYSTEM");

QStringList corpoEsperado(const QString& nome, const QString& senha) {
    return {
        "Atenção!!!",
        "Foi solicitado no programa SNGPC TREVALIS SYSTEM o processo de recuperação da Senha do Funcionário "
        "(usuário) " +
            nome,
        "Então a atual foi alterada.",
        "",
        "A Senha de acesso agora é: " + senha,
        "",
        "Caso queira alterar a sua senha deste Usuário acesse o SNGPC TREVALIS SYSTEM com permissão Administrativa.",
        "No menu \"CONFIGURAÇÕES\", opção \"ALTERA SENHA DO USUÁRIO ATUAL\".",
        "No campo \"SENHA ATUAL\" digite a senha: " + senha,
        "E no campo \"NOVA SENHA\" digite a sua nova Senha de Usuário, depois repita-a e confirme a alteração.",
        "",
        "Att. Suporte Trevalis System.",
    };
}

// ------------------------------------------------------------------ the maker's database

struct CasoEmail {
    // Used as the test name suffix by the generator at the end of INSTANTIATE_TEST_SUITE_P, so it
    // must be a valid test name.
    const char* nome;
    // Fills the fake database for one case and receives the fake's own current date, so validity
    // dates are offsets from that date.
    std::function<void(FakeMakerDatabase&, const QDate& hoje)> preparar;
    // The address BuscarEmailRecuperacao must return; an empty string means no address is found.
    const char* esperado;
};

class EmailRecuperacao : public ::testing::TestWithParam<CasoEmail> {};

TEST_P(EmailRecuperacao, ComesFromActiveCustomersFirstThenTheLatestValidCompany) {
    FakeMakerDatabase fab;
    testsupport::TestDir pasta;
    fab.configure(pasta.path());
    // Each case's dates come from the fake database's current date rather than being fixed
    // literals.
    GetParam().preparar(fab, fab.currentDate());
    // The lookup reads its settings through a Configuracao built on the same folder that was
    // passed to configure().
    EXPECT_EQ(app::BuscarEmailRecuperacao(data::Configuracao(pasta.path()), kCnpj), QString(GetParam().esperado));
}

INSTANTIATE_TEST_SUITE_P(Casos, EmailRecuperacao,
                         ::testing::Values(CasoEmail{"ClienteComSuporte",
                                                     [](FakeMakerDatabase& f, const QDate&) {
                                                         // A customer flagged "Y" is returned directly.
                                                         f.addCliente(kCnpj, "cli@x.test", "Y");
                                                     },
                                                     "cli@x.test"},
                                           CasoEmail{"ClienteSemSuporte",
                                                     [](FakeMakerDatabase& f, const QDate&) {
                                                         // A customer flagged "N" or with a null flag yields
                                                         // no address, and with no company row the result is
                                                         // empty.
                                                         f.addCliente(kCnpj, "cli@x.test", "N");
                                                         f.addCliente(kCnpj, "nulo@x.test", QVariant());
                                                     },
                                                     ""},
                                           CasoEmail{"ClienteAntesDaEmpresa",
                                                     [](FakeMakerDatabase& f, const QDate& hoje) {
                                                         // The company row is added first and has a future
                                                         // validity, yet the customer flagged "Y" still wins,
                                                         // so customers are consulted before companies
                                                         // whatever the row order.
                                                         f.addEmpresa(kCnpj, "emp@x.test", hoje.addDays(30));
                                                         f.addCliente(kCnpj, "cli@x.test", "Y");
                                                     },
                                                     "cli@x.test"},
                                           CasoEmail{"EmpresaDeValidadeMaisRecente",
                                                     [](FakeMakerDatabase& f, const QDate& hoje) {
                                                         // With the customer flagged "N", the company with
                                                         // the latest validity (ten days ahead rather than
                                                         // 300 days back) is chosen, and the row without
                                                         // validity is not preferred over it.
                                                         f.addCliente(kCnpj, "cli@x.test", "N");
                                                         f.addEmpresa(kCnpj, "velha@x.test", hoje.addDays(-300));
                                                         f.addEmpresa(kCnpj, "nova@x.test", hoje.addDays(10));
                                                         f.addEmpresa(kCnpj, "semvalidade@x.test", QVariant());
                                                     },
                                                     "nova@x.test"},
                                           CasoEmail{"EmpresaSemValidade",
                                                     [](FakeMakerDatabase& f, const QDate&) {
                                                         // A company without a validity date is not returned
                                                         // even when it is the only row.
                                                         f.addEmpresa(kCnpj, "semvalidade@x.test", QVariant());
                                                     },
                                                     ""},
                                           CasoEmail{"OutroCnpj",
                                                     [](FakeMakerDatabase& f, const QDate& hoje) {
                                                         // Rows under another CNPJ are ignored, even though
                                                         // they would otherwise qualify.
                                                         f.addCliente("99.999.999/0001-91", "cli@x.test", "Y");
                                                         f.addEmpresa("99.999.999/0001-91", "emp@x.test", hoje);
                                                     },
                                                     ""}),
                         [](const auto& info) { return std::string(info.param.nome); });

// ------------------------------------------------------------------ the mail

TEST(EmailSmtp, SendsWithAuthenticationAndTheServerGetsTheExactTexts) {
    FakeSmtpServer smtp;
    // The fake refuses login unless these exact credentials are presented.
    smtp.requireCredentials("conta@fabricante.test", "segredo-smtp");
    // The last member is the CA file used to verify the fake's certificate. The implicit-TLS
    // member is not given, and the assertions below show that STARTTLS is used.
    app::ContaSmtp conta{"127.0.0.1",  smtp.port(), "conta@fabricante.test", "segredo-smtp", "suporte@fabricante.test",
                         smtp.caFile()};
    app::EnviarEmail(conta, app::EmailNovaSenha("farmacia@cliente.test", "JOSÉ", "4711"));
    const auto msgs = smtp.messages();
    ASSERT_EQ(msgs.size(), 1u);
    const auto& m = msgs.front();
    // Any mechanism is accepted, as long as authentication took place.
    EXPECT_FALSE(m.authMechanism.isEmpty());
    EXPECT_EQ(m.authUser, "conta@fabricante.test");
    EXPECT_EQ(m.authPassword, "segredo-smtp");
    EXPECT_EQ(m.mailFrom, "suporte@fabricante.test");
    EXPECT_EQ(m.recipients, QList<QByteArray>{"farmacia@cliente.test"});
    // The To header carries the address in angle brackets, while the envelope recipient is the
    // bare address.
    EXPECT_EQ(m.header("To"), "<farmacia@cliente.test>");
    EXPECT_EQ(m.header("Subject"), kAssunto);
    EXPECT_EQ(m.bodyLines(), corpoEsperado("JOSÉ", "4711"));
    EXPECT_TRUE(m.tls);
    const QStringList comandos = smtp.commands();
    ASSERT_TRUE(comandos.contains("STARTTLS"));
    // STARTTLS must come before any AUTH command, so the credentials are sent only after the
    // upgrade.
    EXPECT_LT(comandos.indexOf("STARTTLS"), comandos.indexOf(QRegularExpression("AUTH .*")));
}

struct CasoTls {
    const char* nome;
    FakeSmtpServer::Tls tls;
    const char* certificadoDoServidor;  // the client trusts "local" only
    const char* erro;                   // empty: sent
};

class EmailSmtpTls : public ::testing::TestWithParam<CasoTls> {};

// The mail goes only over TLS with a certificate the client trusts; otherwise nothing leaves,
// not even the account name, and the error says why.
TEST_P(EmailSmtpTls, SentOnlyOverVerifiedTls) {
    const CasoTls& c = GetParam();
    // The fake presents a certificate for the given name. The client holds only the one for
    // "local", so "outro" cannot be verified.
    FakeSmtpServer smtp(c.tls, QString::fromUtf8(c.certificadoDoServidor));
    smtp.requireCredentials("conta@fabricante.test", "segredo-smtp");
    app::ContaSmtp conta{"127.0.0.1",
                         smtp.port(),
                         "conta@fabricante.test",
                         "segredo-smtp",
                         "suporte@fabricante.test",
                         testsupport::certificadoLocal("local").arquivoCertificado,
                         c.tls == FakeSmtpServer::Tls::Implicito};
    const QString erro = QString::fromUtf8(c.erro);
    try {
        app::EnviarEmail(conta, app::EmailNovaSenha("farmacia@cliente.test", "JOSÉ", "4711"));
        // Reaching this line means the send succeeded, which is allowed only for cases whose
        // expected error is empty.
        EXPECT_TRUE(erro.isEmpty()) << "sent without verified TLS";
    } catch (const std::runtime_error& e) {
        const QString texto = QString::fromUtf8(e.what());
        EXPECT_FALSE(erro.isEmpty()) << e.what();
        // The error must have a fixed prefix, the case's reason and the server's host:port, and
        // must not contain the SMTP password.
        EXPECT_TRUE(texto.startsWith("Falha no envio do e-mail: ")) << e.what();
        EXPECT_TRUE(texto.contains(erro)) << e.what();
        EXPECT_TRUE(texto.contains(QStringLiteral("127.0.0.1:%1").arg(smtp.port()))) << e.what();
        EXPECT_FALSE(texto.contains("segredo-smtp"));
    }
    const auto msgs = smtp.messages();
    if (erro.isEmpty()) {
        ASSERT_EQ(msgs.size(), 1u);
        EXPECT_TRUE(msgs.front().tls);
        EXPECT_EQ(msgs.front().bodyLines(), corpoEsperado("JOSÉ", "4711"));
    } else {
        EXPECT_TRUE(msgs.empty());
        // No AUTH, MAIL, RCPT or DATA command may reach the server, so neither the account name
        // nor the message leaves.
        EXPECT_TRUE(smtp.commands().filter(QRegularExpression("^(AUTH|MAIL|RCPT|DATA)")).isEmpty())
            << smtp.commands().join(" | ").toStdString();
    }
}

// Two cases succeed over verified TLS. Of the three that fail, one is a server without TLS and two
// present a certificate the client does not trust.
INSTANTIATE_TEST_SUITE_P(Tabela, EmailSmtpTls,
                         ::testing::Values(CasoTls{"StartTls", FakeSmtpServer::Tls::StartTls, "local", ""},
                                           CasoTls{"Implicito", FakeSmtpServer::Tls::Implicito, "local", ""},
                                           CasoTls{"SemTls", FakeSmtpServer::Tls::Nenhum, "local",
                                                   "não oferece conexão segura"},
                                           CasoTls{"StartTlsOutroCertificado", FakeSmtpServer::Tls::StartTls, "outro",
                                                   "não pôde ser verificado"},
                                           CasoTls{"ImplicitoOutroCertificado", FakeSmtpServer::Tls::Implicito, "outro",
                                                   "não pôde ser verificado"}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(EmailSmtp, Port465MeansImplicitTls) {
    // Only 465 yields implicit TLS; 587 and 25 do not, so the flag follows the port number alone.
    for (const int porta : {465, 587, 25}) {
        testsupport::TestDir pasta;
        data::Configuracao cfg(pasta.path());
        cfg.gravarServico(data::servicos::SmtpPorta, QString::number(porta));
        // The spaces around the certificate path must be trimmed by contaSmtp.
        cfg.gravarServico(data::servicos::SmtpCertificados, " /etc/ssl/farmacia.pem ");
        const app::ContaSmtp conta = app::contaSmtp(cfg);
        EXPECT_EQ(conta.porta, porta);
        EXPECT_EQ(conta.tlsImplicito, porta == 465) << porta;
        EXPECT_EQ(conta.certificados, "/etc/ssl/farmacia.pem");
    }
}

TEST(EmailSmtp, ARefusalRaisesTheErrorWithoutThePassword) {
    FakeSmtpServer smtp;
    smtp.requireCredentials("conta@fabricante.test", "certa");
    app::ContaSmtp conta{
        "127.0.0.1", smtp.port(), "conta@fabricante.test", "errada-secreta", "suporte@fabricante.test", smtp.caFile()};
    try {
        app::EnviarEmail(conta, app::EmailNovaSenha("a@b.test", "X", "1"));
        // EnviarEmail must throw on a refused login rather than return normally.
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        const QString texto = QString::fromUtf8(e.what());
        EXPECT_TRUE(texto.startsWith("Falha no envio do e-mail")) << e.what();
        EXPECT_FALSE(texto.contains("errada-secreta"));
    }
    // Nothing is delivered after the refusal.
    EXPECT_TRUE(smtp.messages().empty());
}

// ------------------------------------------------------------------ the windows

class Recuperacao : public ::testing::Test {
protected:
    // Points every SMTP setting at the fake mail server and the connection test at the fake HTTP
    // server, then saves. It then configures the maker database in the same folder, so windows
    // built later read all these values.
    void SetUp() override {
        data::Configuracao cfg(banco.pasta());
        cfg.gravarServico(data::servicos::SmtpServidor, "127.0.0.1");
        cfg.gravarServico(data::servicos::SmtpPorta, QString::number(smtp.port()));
        cfg.gravarServico(data::servicos::SmtpUsuario, "conta@fabricante.test");
        cfg.gravarServico(data::servicos::SmtpSenha, "segredo-smtp");
        cfg.gravarServico(data::servicos::SmtpRemetente, "suporte@fabricante.test");
        cfg.gravarServico(data::servicos::SmtpCertificados, smtp.caFile());
        cfg.gravarServico(data::servicos::TesteConexao, internet.baseUrl() + "/conexao");
        cfg.salvar();
        fab.configure(banco.pasta());
        // Every request to the fake HTTP server gets a 200 plain-text reply, which lets the
        // connection test pass.
        internet.setDefaultReply({200, "text/plain", "Microsoft Connect Test"});
        smtp.requireCredentials("conta@fabricante.test", "segredo-smtp");
        dm = conectar(banco);
        testes::preencherEmpresa(*dm);
        // Creates JOANA with every permission; usuario keeps the user's code for senhaValida.
        usuario = criarUsuario(*dm, "JOANA", "Antiga9", todasPermissoes());
    }
    // sorteio is static, so without this restore a replacement made by one test would carry into
    // later tests.
    void TearDown() override { app::Tfrm_RECUPERA_SENHA_LOGIN::sorteio = padrao; }

    // True when s matches the password stored in the SENHA column for the fixture's user, as
    // judged by SenhaConfere.
    bool senhaValida(const QString& s) {
        return app::SenhaConfere(
            dm->ConsultarValor("SELECT SENHA FROM FUNCIONARIOS WHERE CODIGO = :C", {{"C", usuario}}), s);
    }

    BancoTeste banco;
    FakeSmtpServer smtp;
    FakeHttpServer internet;
    FakeMakerDatabase fab;
    ScriptedDialogs dialogs;
    std::unique_ptr<data::TDatacliente> dm;
    int usuario = 0;
    // Initialized when the fixture is constructed, before any test body can replace sorteio, so it
    // holds the draw in effect at that point.
    std::function<int(int)> padrao = app::Tfrm_RECUPERA_SENHA_LOGIN::sorteio;
};

TEST_F(Recuperacao, TheNewPasswordIsMailedThenStoredAndTheLoginGetsTheFocus) {
    // The only customer under the company's CNPJ is flagged "Y", so its address becomes the
    // recovery address.
    fab.addCliente(kCnpj, "farmacia@cliente.test", "Y");
    app::Tfrm_LOGIN login(*dm);
    login.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&login));
    RoteiroModais roteiro;
    // Checks what the recovery window shows on opening, then types the displayed code and presses
    // Return to confirm.
    roteiro.quando("Tfrm_RECUPERA_SENHA_LOGIN", [](QWidget* j) {
        auto* w = static_cast<app::Tfrm_RECUPERA_SENHA_LOGIN*>(j);
        EXPECT_EQ(w->findChild<QLabel*>("lblEmail")->text(), "Envio da Nova Senha: farmacia@cliente.test");
        EXPECT_EQ(w->EmailRecuperacao, "farmacia@cliente.test");
        EXPECT_EQ(w->rotuloCodigo()->text(), QString::number(w->codigoConfirmacao()));
        EXPECT_TRUE(w->campoCodigo()->text().isEmpty());
        // The code is drawn at random, so it is typed from codigoConfirmacao, the value the label
        // shows.
        QTest::keyClicks(w->campoCodigo(), QString::number(w->codigoConfirmacao()));
        QTest::keyClick(w->campoCodigo(), Qt::Key_Return);
    });
    // After sending, a confirmation message opens and is closed with OK.
    roteiro.quando("Tfrm_ERRO", [](QWidget* j) {
        auto* e = static_cast<app::Tfrm_ERRO*>(j);
        EXPECT_EQ(e->texto(), QString("EMAIL DE RECUPERAÇÃO DA SENHA DO FUNCIONÁRIO ENVIADO PARA:  "
                                      "farmacia@cliente.test   - POR FAVOR CONFIRA A SUA CAIXA DE ENTRADA!"));
        QTest::mouseClick(e->botaoOk(), Qt::LeftButton);
    });
    // The click opens the recovery window modally; the script answers both modals before the click
    // returns.
    QTest::mouseClick(login.botaoEsqueceuSenha(), Qt::LeftButton);
    EXPECT_TRUE(roteiro.concluido());
    // No plain message box may appear on the success path.
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join('\n').toStdString();
    EXPECT_EQ(login.focusWidget(), login.campoSenha());
    // The login is the active window again, so the password typed next reaches it.
    ASSERT_TRUE(testes::esperar([&] { return QApplication::focusWidget() == login.campoSenha(); }));
    QTest::keyClicks(QApplication::focusWidget(), "x");
    EXPECT_EQ(login.campoSenha()->text(), "x");

    const auto msgs = smtp.messages();
    ASSERT_EQ(msgs.size(), 1u);
    const auto& m = msgs.front();
    EXPECT_EQ(m.recipients, QList<QByteArray>{"farmacia@cliente.test"});
    EXPECT_EQ(m.mailFrom, "suporte@fabricante.test");
    EXPECT_EQ(m.header("Subject"), kAssunto);
    const QStringList linhas = m.bodyLines();
    // Exactly twelve lines, which makes linhas[4] the password line.
    ASSERT_EQ(linhas.size(), 12);
    // The new password is the text after the fixed prefix; for example, "A Senha de acesso agora
    // é: 4711" gives "4711".
    const QString nova = linhas[4].mid(QStringLiteral("A Senha de acesso agora é: ").size());
    // The password must be a number from 0 to 99999 with no leading zeros.
    EXPECT_TRUE(QRegularExpression("^(0|[1-9][0-9]{0,4})$").match(nova).hasMatch()) << nova.toStdString();
    // Comparing the whole body with the extracted password checks both places where it appears.
    EXPECT_EQ(linhas, corpoEsperado("JOANA", nova));
    // The mailed password is now stored, and the old one no longer matches.
    EXPECT_TRUE(senhaValida(nova));
    EXPECT_FALSE(senhaValida("Antiga9"));
    // The connection test ran exactly once.
    EXPECT_EQ(internet.requests().size(), 1u);
}

TEST_F(Recuperacao, AFailedSendingKeepsTheOldPasswordAndShowsTheError) {
    // The fake refuses recipients, so sending fails and no message is stored.
    smtp.setRejectRecipients(true);
    // Opens the recovery window directly with address, user code and name, without going through
    // the login window.
    app::Tfrm_RECUPERA_SENHA_LOGIN w(*dm, "farmacia@cliente.test", usuario, "JOANA");
    w.show();
    QTest::keyClicks(w.campoCodigo(), QString::number(w.codigoConfirmacao()));
    QTest::mouseClick(w.botaoEnviar(), Qt::LeftButton);
    // The failure is reported through exactly one error dialog, as collected by ScriptedDialogs.
    ASSERT_EQ(dialogs.texts(ScriptedDialogs::Kind::Error).size(), 1);
    EXPECT_TRUE(dialogs.texts(ScriptedDialogs::Kind::Error).front().startsWith("Falha no envio do e-mail"));
    EXPECT_TRUE(w.isVisible());
    // The old password still works, so the new one is stored only after a successful send.
    EXPECT_TRUE(senhaValida("Antiga9"));
    EXPECT_TRUE(smtp.messages().empty());
}

// A mail server without TLS never sees the account or the new password, and the user's
// password stays as it was.
TEST_F(Recuperacao, AServerWithoutTlsIsRefusedAndThePasswordStays) {
    // A second server without TLS. Only the port is rewritten, so host, account and CA file stay
    // as SetUp saved them.
    FakeSmtpServer semTls(FakeSmtpServer::Tls::Nenhum);
    data::Configuracao cfg(banco.pasta());
    cfg.gravarServico(data::servicos::SmtpPorta, QString::number(semTls.port()));
    cfg.salvar();
    app::Tfrm_RECUPERA_SENHA_LOGIN w(*dm, "farmacia@cliente.test", usuario, "JOANA");
    w.show();
    QTest::keyClicks(w.campoCodigo(), QString::number(w.codigoConfirmacao()));
    QTest::mouseClick(w.botaoEnviar(), Qt::LeftButton);
    const QStringList erros = dialogs.texts(ScriptedDialogs::Kind::Error);
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros.front().startsWith("Falha no envio do e-mail")) << erros.front().toStdString();
    EXPECT_TRUE(erros.front().contains("não oferece conexão segura")) << erros.front().toStdString();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(senhaValida("Antiga9"));
    EXPECT_TRUE(semTls.messages().empty());
    // Neither authentication nor any message command reached this server.
    EXPECT_TRUE(semTls.commands().filter(QRegularExpression("^(AUTH|MAIL|RCPT|DATA)")).isEmpty());
}

TEST_F(Recuperacao, WithoutInternetNothingIsSent) {
    data::Configuracao cfg(banco.pasta());
    // An unused local port makes the connection test fail.
    cfg.gravarServico(data::servicos::TesteConexao,
                      QStringLiteral("http://127.0.0.1:%1/").arg(testsupport::unusedLocalPort()));
    cfg.salvar();
    app::Tfrm_RECUPERA_SENHA_LOGIN w(*dm, "farmacia@cliente.test", usuario, "JOANA");
    w.show();
    QTest::keyClicks(w.campoCodigo(), QString::number(w.codigoConfirmacao()));
    RoteiroModais roteiro;
    roteiro.quando("Tfrm_ERRO", [](QWidget* j) {
        // Tfrm_ERRO texts use "\r" as the line break.
        EXPECT_EQ(static_cast<app::Tfrm_ERRO*>(j)->texto(),
                  QString("PARA RECUPERAR A SENHA\rÉ NECESSÁRIO TER UMA  \rUMA CONEXÃO DE INTERNET ATIVA"));
        static_cast<QDialog*>(j)->accept();
    });
    // Called directly instead of through a click; the script answers the error modal opened inside
    // the call.
    w.BtnEnviarSenhaClick();
    EXPECT_TRUE(roteiro.concluido());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(smtp.messages().empty());
    EXPECT_TRUE(senhaValida("Antiga9"));
}

TEST_F(Recuperacao, AnEmptyOrWrongCodeIsRefused) {
    app::Tfrm_RECUPERA_SENHA_LOGIN w(*dm, "farmacia@cliente.test", usuario, "JOANA");
    w.show();
    RoteiroModais roteiro;
    // Rules answer the modals in order: the blank-code message first, then the wrong-code message.
    roteiro.quando("Tfrm_ERRO", [](QWidget* j) {
        EXPECT_EQ(static_cast<app::Tfrm_ERRO*>(j)->texto(),
                  QString("O CÓDIGO DE RECUPERAÇÃO\rNÃO PODE SER EM BRANCO \rPOR FAVOR VERIFIQUE NOVAMENTE"));
        static_cast<QDialog*>(j)->accept();
    });
    roteiro.quando("Tfrm_ERRO", [](QWidget* j) {
        EXPECT_EQ(static_cast<app::Tfrm_ERRO*>(j)->texto(),
                  QString("CÓDIGO DE RECUPERAÇÃO INCORRETO \rPOR FAVOR VERIFIQUE NOVAMENTE"));
        static_cast<QDialog*>(j)->accept();
    });
    // The field is still empty here, which triggers the first message.
    w.BtnEnviarSenhaClick();
    // Uses the code plus one, or 1112 when the code is 9997, the top of the range. The wrong value
    // then always differs from the code and stays within 1112–9997.
    const int errado = w.codigoConfirmacao() == 9997 ? 1112 : w.codigoConfirmacao() + 1;
    QTest::keyClicks(w.campoCodigo(), QString::number(errado));
    w.BtnEnviarSenhaClick();
    EXPECT_TRUE(roteiro.concluido());
    EXPECT_TRUE(smtp.messages().empty());
    EXPECT_TRUE(senhaValida("Antiga9"));
}

TEST_F(Recuperacao, TheCodeFieldTakesFourDigitsAtMost) {
    app::Tfrm_RECUPERA_SENHA_LOGIN w(*dm, "a@b.test", usuario, "JOANA");
    w.show();
    // Non-digits are dropped and input stops at four digits, so "12a3456" keeps 1, 2, 3 and 4.
    QTest::keyClicks(w.campoCodigo(), "12a3456");
    EXPECT_EQ(w.campoCodigo()->text(), "1234");
}

TEST_F(Recuperacao, TheCodeIsDrawnFrom1112To9997EachTimeTheWindowShows) {
    std::vector<int> limites;
    // Records each bound it receives and returns bound minus one, the highest possible draw.
    app::Tfrm_RECUPERA_SENHA_LOGIN::sorteio = [&limites](int limite) {
        limites.push_back(limite);
        return limite - 1;
    };
    app::Tfrm_RECUPERA_SENHA_LOGIN w(*dm, "a@b.test", usuario, "JOANA");
    w.show();
    // The code is 1112 plus the draw: 1112 + (8886 − 1) = 9997.
    EXPECT_EQ(w.codigoConfirmacao(), 9997);
    w.hide();
    // Replacing sorteio before the next show proves the code is drawn again on each showing: 1112
    // + 0 = 1112.
    app::Tfrm_RECUPERA_SENHA_LOGIN::sorteio = [](int) { return 0; };
    w.show();
    EXPECT_EQ(w.codigoConfirmacao(), 1112);
    EXPECT_EQ(w.rotuloCodigo()->text(), "1112");
    // Only the first lambda records, so there is one entry; the bound 8886 equals 9997 − 1112 + 1.
    EXPECT_EQ(limites, std::vector<int>{8886});
    app::Tfrm_RECUPERA_SENHA_LOGIN::sorteio = padrao;
    // With the default draw restored, all 200 showings must stay within 1112–9997.
    for (int i = 0; i < 200; ++i) {
        w.hide();
        w.show();
        ASSERT_GE(w.codigoConfirmacao(), 1112);
        ASSERT_LE(w.codigoConfirmacao(), 9997);
    }
}

TEST_F(Recuperacao, NoAddressForTheCnpjLeavesThePasswordAlone) {
    // The only customer under the CNPJ is flagged "N", so no address is found.
    fab.addCliente(kCnpj, "inativo@cliente.test", "N");
    app::Tfrm_LOGIN login(*dm);
    RoteiroModais roteiro;  // no window opens
    // Called directly. The message names the CNPJ, and nothing is sent or changed.
    login.LblEsqueceuSenhaClick();
    EXPECT_EQ(
        dialogs.messages(),
        QStringList{"Não foi encontrado nenhum email para a recuperação de senha vinculado ao CNPJ " + kCnpj + "!!!"});
    EXPECT_TRUE(senhaValida("Antiga9"));
    EXPECT_TRUE(smtp.messages().empty());
}

TEST_F(Recuperacao, AnUnreachableCustomerDatabaseShowsTheEnginesText) {
    data::Configuracao cfg(banco.pasta());
    // Points the customer database at a file inside a folder that does not exist.
    cfg.gravarServico(data::servicos::ClientesCaminho, banco.arquivo("nao-existe/CLIENTES.FDB"));
    cfg.salvar();
    app::Tfrm_LOGIN login(*dm);
    RoteiroModais roteiro;
    login.LblEsqueceuSenhaClick();
    ASSERT_EQ(dialogs.texts(ScriptedDialogs::Kind::Error).size(), 1);
    // The error shows the database engine's text, which contains the missing path.
    EXPECT_TRUE(dialogs.texts(ScriptedDialogs::Kind::Error).front().contains("nao-existe"));
}

// ------------------------------------------------------------------ the message window

void gravarWav(const QString& caminho) {
    // 800 bytes of silent 16-bit samples, which is 400 mono samples at 8000 Hz.
    QByteArray pcm(800, '\0');
    QByteArray w;
    // Appends a 32-bit or 16-bit value as its raw bytes.
    auto u32 = [&w](quint32 v) { w.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&w](quint16 v) { w.append(reinterpret_cast<const char*>(&v), 2); };
    w += "RIFF";
    // RIFF chunk size: the 36 bytes after this field up to the data, plus the data, which is 836
    // here.
    u32(36 + pcm.size());
    w += "WAVEfmt ";
    // fmt chunk of 16 bytes: PCM format 1, one channel, 8000 samples per second, 16000 bytes per
    // second (8000 × 2), 2-byte blocks and 16 bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    w += "data";
    // Length of the data chunk, 800.
    u32(pcm.size());
    w += pcm;
    QFile f(caminho);
    // An ASSERT in a void helper returns only from the helper, not from the calling test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(w);
}

TEST(MensagemErro, PlaysTheAlertOnlyWhenTheFileExists) {
    BancoTeste banco;
    // The message window looks for alert.wav in this program folder.
    data::definirPastaPrograma(banco.pasta());
    {
        // The inner scope destroys the first window before the sound file is written.
        app::Tfrm_ERRO sem("TEXTO\rSEGUNDA");
        sem.show();
        EXPECT_FALSE(sem.somIniciado());
        // The label turns each "\r" into a line break.
        EXPECT_EQ(sem.findChild<QLabel*>("lblMensagem")->text(), "TEXTO\nSEGUNDA");
    }
    gravarWav(banco.arquivo("alert.wav"));
    app::Tfrm_ERRO com("TEXTO");
    com.show();
    // The sound starts only now that alert.wav exists.
    EXPECT_TRUE(com.somIniciado());
    QTest::mouseClick(com.botaoOk(), Qt::LeftButton);
    EXPECT_FALSE(com.isVisible());
}

}  // namespace
