// The portal import window driven offscreen against the fake portal: the login filled in for the
// user, the company and role chosen, the checks of the portal's state, the inventory and stock
// imported, and each refusal leaving the database as it was.
#include "ImportaInvTeste.h"
#include "data/Configuracao.h"
#include "inventory/FImportaInventario.h"
#include "inventory/UInventario.h"
#include "support/FakeAnvisaPortal.h"
#include "support/FakeHttpServer.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#ifdef FV_COM_NAVEGADOR
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineWidgets/QWebEngineView>
#endif

using importainvtest::linhas;
using importainvtest::retrato;
using inventariotest::Inventario;
using namespace inventory;
using testsupport::ContaPortal;

namespace {

#ifdef FV_COM_NAVEGADOR

// Upper bound in milliseconds for each wait on the embedded browser, whose page loads and scripts
// run asynchronously in the event loop.
constexpr int kLimiteMs = 120000;

// Formats a date and time as the portal's receipt table shows them.
QString dataHora(const QDate& d, const char* hora) {
    return d.toString("dd/MM/yyyy") + " " + hora;
}

class JanelaImportacao : public Inventario {
protected:
    void SetUp() override {
        Inventario::SetUp();
        // The stored password is longer than the account's; the test expects the login field and
        // the portal to receive the account's shorter form.
        sessao.usuarioAnvisa = "rt@drogaria.test";
        sessao.senhaAnvisa = "Senha123Longa";
        sessao.cnpj = inventariotest::CnpjValido;
        insumo("123", "MORFINA");
        // Existing data the import must replace: a registered DIAZEPAM, an old inventory row VELHO
        // and two products not on the portal.
        guia("7891000000028", "1234567890123", "DIAZEPAM", "5 MG");
        linha("M", "7891000000011", "1234567890999", "VELHO", "4");
        produto("7891000000011", "ANTIGO", "Y", "1234567890999");
        produto("CODMS5", "GERADO", "X", "1999999999999");
    }
    void TearDown() override {
        // The window is released before the portal, so the fake server is still up while the
        // window's browser tears down.
        w.reset();
        portal.reset();
    }

    // The account of a pharmacy whose inventory was confirmed 40 days ago and whose last period
    // ended 3 days ago; an old file still awaits validation, which does not block.
    ContaPortal conta() const {
        ContaPortal c;
        c.email = sessao.usuarioAnvisa;
        c.senha = "Senha123";
        c.cnpj = inventariotest::CnpjValido;
        // Company 901 carries the session's CNPJ digits and must be chosen over the other company.
        c.empresas = {{"77", "99888777000166 - FARMACIA VIZINHA"}, {"901", "11222333000181 - DROGARIA TESTE"}};
        // Role 3 is the only technical role and must be chosen.
        c.perfis = {{"1", "PROPRIETÁRIO"}, {"3", "RESPONSÁVEL TÉCNICO"}};
        c.arquivos = {{dataHora(hoje.addDays(-60), "09:10"), false, false},
                      {dataHora(hoje.addDays(-10), "08:15"), true, true}};
        c.confirmacao = hoje.addDays(-40);
        c.ultimoPeriodo = hoje.addDays(-3);
        // The third row repeats the first and is merged by the import. The last two fields feed
        // the view page's form and class.
        c.medicamentos = {
            {"Diazepam", "Lab Alfa", "5 mg com ct bl x 30", "1234567890123", "L001", "30", "COMPRIMIDO", "CONTROLADO"},
            {"Amoxicilina", "Laboratorio Novo", "500 mg susp", "1000000001112", "A9", "12,5", "PÓ PARA SUSPENSÃO",
             "ANTIMICROBIANO"},
            {"Diazepam", "Lab Alfa", "5 mg com ct bl x 30", "1234567890123", "L001", "30", "COMPRIMIDO", "CONTROLADO"}};
        c.insumos = {{"00123", "Morfina", "LI-01", "1,5", "CONTROLADO"}};
        return c;
    }

    // Opens the window on the portal, presses the button, logs in as the user would and waits
    // until the steps have ended.
    void importar(const ContaPortal& c) {
        portal = std::make_unique<testsupport::FakeAnvisaPortal>(c);
        // The address is written to settings before the window opens, because the window reads it
        // when it is built.
        usarPortal(portal->baseUrl());
        abrir();
        w->BtnImportar->click();
        // The button stays disabled while the steps run.
        ASSERT_FALSE(w->BtnImportar->isEnabled());
        // The window fills in the login by itself; the test only waits for the field and then
        // presses Entrar in the LEFT frame, as a user would.
        ASSERT_TRUE(QTest::qWaitFor([&] { return valorCampo("Text1") == sessao.usuarioAnvisa; }, kLimiteMs))
            << "the login was not filled in";
        EXPECT_EQ(valorCampo("Password1"), "Senha123");
        script("window.frames['LEFT'].document.getElementById('btnEntrar').click();");
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->concluido(); }, kLimiteMs)) << log().toStdString();
    }
    void usarPortal(const QString& endereco) {
        data::Configuracao cfg(banco.pasta());
        cfg.gravarServico(data::servicos::PortalSNGPC, endereco);
        cfg.salvar();
    }
    void abrir() {
        w = std::make_unique<TImportaInventario>(nullptr, *dm, sessao);
        // Short pauses keep the steps fast in tests.
        w->PausaMs = 150;
        w->PausaInicioMs = 50;
        w->aoImportar = [this] { ++importacoes; };
        w->show();
    }
    QVariant script(const QString& codigo) {
        // runJavaScript answers later. The callback holds a shared pointer so it stays valid if
        // the wait times out and this function returns first, and a timeout returns an empty
        // QVariant.
        auto valor = std::make_shared<std::optional<QVariant>>();
        w->WebBrowser->page()->runJavaScript(codigo, [valor](const QVariant& v) { *valor = v; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return valor->has_value(); }, 10000));
        return valor->value_or(QVariant());
    }
    QString valorCampo(const char* id) {
        // A missing element or frame gives an empty string instead of a script error, so polling
        // loops simply keep waiting.
        return script(QStringLiteral("(function(){try{var e=window.frames['LEFT'].document.getElementById('%1');"
                                     "return e?e.value:'';}catch(x){return '';}})()")
                          .arg(QLatin1String(id)))
            .toString();
    }
    // Empty when no window exists.
    QString log() const { return w ? w->MemoLog->toPlainText() : QString(); }
    // Reads a working file from the database's folder, or returns empty if the file cannot be
    // opened.
    QString arquivo(const char* nome) const {
        QFile f(QDir(banco.pasta()).filePath(QLatin1String(nome)));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    std::unique_ptr<testsupport::FakeAnvisaPortal> portal;
    std::unique_ptr<TImportaInventario> w;
    int importacoes = 0;
};

TEST_F(JanelaImportacao, ImportsThePortalsInventoryAndMarksItAccepted) {
    importar(conta());
    const QDate data = hoje.addDays(-3);
    EXPECT_EQ(dialogs.messages(), (QStringList{QString::fromUtf8(mensagens::AvisoImportacao),
                                               QString::fromUtf8(mensagens::ImportadoComSucesso)}))
        << log().toStdString();
    EXPECT_TRUE(w->importado());
    EXPECT_EQ(importacoes, 1);
    EXPECT_FALSE(w->isVisible());
    // The progress bar ends at its maximum of 5.
    EXPECT_EQ(w->PbGeral->value(), 5);

    // What the user's browser sent: the stored credentials, the pharmacy, the technical role.
    EXPECT_EQ(portal->emailRecebido(), "rt@drogaria.test");
    EXPECT_EQ(portal->senhaRecebida(), "Senha123");
    EXPECT_EQ(portal->empresaEscolhida(), "901");
    EXPECT_EQ(portal->perfilEscolhido(), "3");
    EXPECT_EQ(portal->acoesMenu(), (QStringList{"5", "", ""}));
    // The receipt page is asked for with the CNPJ digits.
    EXPECT_TRUE(portal->pedidos().contains("GET /sngpc_frmRecibo.asp?ID_EMPRESA_REPRESENTADA=11222333000181"));
    EXPECT_TRUE(portal->pedidos().contains("GET /sngpc_frmFinalizaInventario.asp?todas=1"));

    const QString gerado =
        linhas(*dm, "SELECT CODIGO FROM INVENTARIOANVISA WHERE REGISTROMS = '1000000001112'").value(0);
    EXPECT_TRUE(gerado.startsWith("CODMS"));
    const QString labNovo = linhas(*dm, "SELECT CODIGO FROM LABORATORIOS WHERE NOME = 'LABORATORIO NOVO'").value(0);
    EXPECT_FALSE(labNovo.isEmpty());
    // Raw materials carry "-" as laboratory and presentation. Presentations are upper-cased.
    EXPECT_EQ(
        linhas(*dm,
               "SELECT TIPO, CODIGO, REGISTROMS, LOTE, QUANTIDADE, UNIDADEMEDIDA, CLASSETERAPEUTICA, "
               "LABORATORIO, NOME, APRESENTACAO FROM INVENTARIOANVISA ORDER BY TIPO, CODIGO, LOTE"),
        (QStringList{"I|123|00123|LI-01|1.500000|Gr|C|-|MORFINA|-",
                     "M|7891000000028|1234567890123|L001|30.000000|Cx|C|15001|DIAZEPAM|5 MG COM CT BL X 30",
                     QString("M|%1|1000000001112|A9|12.500000|Fr|A|%2|AMOXICILINA|500 MG SUSP").arg(gerado, labNovo)}));
    EXPECT_EQ(linhas(*dm, "SELECT CODIGOPRODUTO, LOTE, QUANTIDADE FROM ESTOQUEANVISA ORDER BY 1, 2"),
              (QStringList{"7891000000028|L001|30.000", QString("%1|A9|12.500").arg(gerado)}));
    EXPECT_EQ(linhas(*dm, "SELECT CODIGOINSUMO, LOTE, QUANTIDADE FROM ESTOQUEINSUMO"),
              QStringList{"123|LI-01|1.500000"});
    EXPECT_EQ(linhas(*dm, "SELECT CODIGO FROM PRODUTOS ORDER BY CODIGO"), (QStringList{"7891000000028", gerado}));
    EXPECT_EQ(DataConfirmacao(*dm), data);
    EXPECT_EQ(linhas(*dm, "SELECT INICIOPERIODO, FINALPERIODO, HASH, ENVIOINVENTARIO, STATUSXML FROM VALIDACAOANVISA"),
              QStringList{data.toString(Qt::ISODate) + "|" + data.toString(Qt::ISODate) + "||Y|A"});

    // The log, in the order of the steps, and the working files.
    const QString l = log();
    qsizetype pos = 0;
    // Each step message must appear at or after the previous one, so the log keeps the steps in
    // order. A missing message gives -1 and fails EXPECT_GE; taking the maximum keeps pos from
    // moving back.
    for (const char* passo :
         {mensagens::LocalizandoSite, mensagens::SelecionandoEmpresa, mensagens::VerificandoStatus,
          mensagens::VerificandoData, mensagens::LocalizandoInventario, mensagens::IniciandoImportacao}) {
        const qsizetype p = l.indexOf(QString::fromUtf8(passo), pos);
        EXPECT_GE(p, pos) << passo;
        pos = std::max(p, pos);
    }
    EXPECT_TRUE(l.contains("1234567890123 - DIAZEPAM 5 MG COM CT BL X 30 >>> L001 = 30 "));
    // The portal's 1,5 is logged with three decimals.
    EXPECT_TRUE(l.contains("00123 - MORFINA >>> LI-01 = 1,500"));
    // The view page is saved with CRLF line ends and includes the confirmation date.
    const QString indice = arquivo("INDICE_CLASSES.TXT");
    EXPECT_TRUE(indice.contains(QString::fromUtf8("Data de confirmação do inventário: ") +
                                hoje.addDays(-40).toString("dd/MM/yyyy")));
    EXPECT_TRUE(indice.contains("\r\n"));
    // The saved page keeps all three medicine calls, the duplicate included, since it is saved
    // before rows are merged.
    EXPECT_EQ(arquivo("INVENTARIO.TXT").count("abrePopUpMedicamento"), 3);
    EXPECT_EQ(arquivo("INVENTARIO.TXT").count("abrePopUpInsumo"), 1);
}

// mudar alters conta() for the test's day; mensagem builds the expected second message from that
// day.
struct CasoRecusa {
    const char* nome;
    std::function<void(ContaPortal&, const QDate& hoje)> mudar;
    std::function<QString(const QDate& hoje)> mensagem;
    bool fecha;  // the window closes after the message
};

class RecusasImportacao : public JanelaImportacao, public ::testing::WithParamInterface<CasoRecusa> {};

TEST_P(RecusasImportacao, ShowTheirMessageAndChangeNothing) {
    const QStringList antes = retrato(*dm);
    ContaPortal c = conta();
    GetParam().mudar(c, hoje);
    importar(c);
    // The import warning always comes first; the refusal is the second and last message.
    EXPECT_EQ(dialogs.messages(),
              (QStringList{QString::fromUtf8(mensagens::AvisoImportacao), GetParam().mensagem(hoje)}))
        << log().toStdString();
    EXPECT_FALSE(w->importado());
    EXPECT_EQ(importacoes, 0);
    EXPECT_EQ(w->isVisible(), !GetParam().fecha);
    // After a refusal the button stays disabled.
    EXPECT_FALSE(w->BtnImportar->isEnabled());
    EXPECT_EQ(retrato(*dm), antes);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RecusasImportacao,
    ::testing::Values(
        CasoRecusa{"SemEmpresa", [](ContaPortal& c, const QDate&) { c.empresas.clear(); },
                   [](const QDate&) { return MensagemCnpjNaoAssociado("11222333000181", "rt@drogaria.test"); }, true},
        CasoRecusa{"SoEmpresaDeOutroCnpj",
                   [](ContaPortal& c, const QDate&) {
                       // Only another CNPJ's company gives the same refusal as no company at all.
                       c.empresas = {{"77", "99888777000166 - FARMACIA VIZINHA"}};
                   },
                   [](const QDate&) { return MensagemCnpjNaoAssociado("11222333000181", "rt@drogaria.test"); }, true},
        CasoRecusa{
            "MensagemNaEscolhaDaEmpresa",
            [](ContaPortal& c, const QDate&) { c.mensagemEmpresa = "Usuário sem vínculo \"ativo\" com empresas."; },
            [](const QDate&) { return QString::fromUtf8("Aviso Usuário sem vínculo ativo com empresas."); }, false},
        CasoRecusa{"SemResponsavelTecnico",
                   [](ContaPortal& c, const QDate&) {
                       c.perfis = {{"1", "PROPRIETÁRIO"}};
                   },
                   [](const QDate&) { return MensagemSemResponsavelTecnico("rt@drogaria.test"); }, false},
        CasoRecusa{"MensagemAposOPerfil",
                   [](ContaPortal& c, const QDate&) { c.mensagemAposPerfil = "Responsável técnico com pendência."; },
                   [](const QDate&) { return QString::fromUtf8("Aviso Responsável técnico com pendência."); }, false},
        CasoRecusa{"ArquivoAguardandoValidacao",
                   [](ContaPortal& c, const QDate& hoje) {
                       // A file from yesterday awaiting validation blocks the import. The message
                       // gives its date and time in the receipt's format.
                       c.arquivos.push_back({dataHora(hoje.addDays(-1), "16:20"), false, false});
                   },
                   [](const QDate& hoje) {
                       return MensagemArquivoParado(hoje.addDays(-1).toString("dd/MM/yyyy") + " - 16:20");
                   },
                   true},
        CasoRecusa{"InventarioNaoConfirmado",
                   [](ContaPortal& c, const QDate&) {
                       // Both dates missing means the portal shows no confirmed inventory.
                       c.confirmacao = QDate();
                       c.ultimoPeriodo = QDate();
                   },
                   [](const QDate&) { return QString::fromUtf8(mensagens::InventarioNaoConfirmadoPortal); }, false},
        CasoRecusa{"QuantidadeNaoNumerica",
                   [](ContaPortal& c, const QDate&) {
                       // A non-number quantity refuses the import after rows were staged, with the
                       // same message as GravarImportacao.
                       c.insumos.push_back({"00456", "Azitromicina", "LI-02", "sete", "ANTIMICROBIANO"});
                   },
                   [](const QDate&) {
                       return QString::fromUtf8(
                           "A quantidade \"sete\" do lote LI-02 de AZITROMICINA não é um número!!! "
                           "O inventário não foi importado e nada foi alterado.");
                   },
                   false}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(JanelaImportacao, EscWhileTheStepsRunStopsThemAndChangesNothing) {
    const QStringList antes = retrato(*dm);
    // The user presses Esc once the dates are being checked (the steps run inside the event loop).
    bool pressionado = false;
    // Fires once, the first time the log shows the date check. The key press is posted with a zero
    // timer so it happens in the event loop rather than from inside textChanged.
    auto aoEscrever = [this, &pressionado] {
        if (pressionado || !log().contains(QString::fromUtf8(mensagens::VerificandoData))) return;
        pressionado = true;
        QTimer::singleShot(0, w.get(), [this] { QTest::keyClick(w.get(), Qt::Key_Escape); });
    };
    portal = std::make_unique<testsupport::FakeAnvisaPortal>(conta());
    usarPortal(portal->baseUrl());
    abrir();
    // Connected before the click so no log change is missed.
    QObject::connect(w->MemoLog, &QPlainTextEdit::textChanged, w.get(), aoEscrever);
    w->BtnImportar->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return valorCampo("Text1") == sessao.usuarioAnvisa; }, kLimiteMs));
    script("window.frames['LEFT'].document.getElementById('btnEntrar').click();");
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->concluido(); }, kLimiteMs)) << log().toStdString();
    EXPECT_TRUE(pressionado);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->importado());
    EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(mensagens::AvisoImportacao)});
    // Stopping before the import step means no import message and no request for the inventory
    // page.
    EXPECT_FALSE(log().contains(QString::fromUtf8(mensagens::IniciandoImportacao)));
    EXPECT_FALSE(portal->pedidos().contains("GET /sngpc_frmFinalizaInventario.asp"));
    EXPECT_EQ(retrato(*dm), antes);
}

TEST_F(JanelaImportacao, AnUnreachablePortalIsSaidAndTheButtonComesBack) {
    // An unused local port refuses the connection. The window then shows SiteInacessivel, enables
    // the button again and goes back to step 0.
    usarPortal(QStringLiteral("http://127.0.0.1:%1/").arg(testsupport::unusedLocalPort()));
    abrir();
    w->BtnImportar->click();
    // Two messages are expected: the import warning, then the unreachable-site message.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.messages().size() == 2; }, kLimiteMs));
    EXPECT_EQ(dialogs.messages().at(1), QString::fromUtf8(mensagens::SiteInacessivel));
    EXPECT_TRUE(w->BtnImportar->isEnabled());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->passo, 0);
}

TEST_F(JanelaImportacao, TheWindowTakesItsTextsAndTheSettingsAddress) {
    // The address is given without a trailing slash; the window adds one, as EnderecoPortal shows.
    usarPortal(QStringLiteral("http://127.0.0.1:9/sngpc"));
    abrir();
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Importação do Inventário da Anvisa"));
    EXPECT_EQ(w->BtnImportar->text(), QString::fromUtf8("&Importar Inventário"));
    EXPECT_EQ(w->LblGeral->text(), "Processamento Geral");
    EXPECT_EQ(w->LblItens->text(), "Medicamentos / Insumos");
    EXPECT_EQ(w->PbGeral->maximum(), 5);
    EXPECT_EQ(w->EnderecoPortal, QUrl("http://127.0.0.1:9/sngpc/"));
    // The built-in default address is checked apart from the setting.
    EXPECT_EQ(data::Configuracao::padraoServico(data::servicos::PortalSNGPC), "https://sngpc.anvisa.gov.br/");
    // Esc closes the idle window.
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

#endif

}  // namespace
