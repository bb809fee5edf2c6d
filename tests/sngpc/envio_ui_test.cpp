// The sending form driven offscreen against the fake service and a real database.
#include "CenarioSNGPC.h"
#include "common/Formatos.h"
#include "data/Configuracao.h"
#include "sngpc/FArqSNGPC.h"
#include "sngpc/FHistoricoEnvios.h"
#include "sngpc/UEnvio.h"
#include "support/FakeSngpcServer.h"
#include "support/FakeSngpcStatus.h"
#include "support/TestDirs.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace sngpc;
namespace st = testsupport::statussngpc;

namespace {

// Drives TArqSNGPC, its status dialog and THistoricoEnvios offscreen against the fake service and
// a real database. The fixture creates a company with credentials and an inventory from ten days
// before today, and points vordane.ini at the fake. A timer fails the test on any problem list
// that appears and closes it. Each test seeds VALIDACAOANVISA through enviado() to choose what the
// form offers, clicks its buttons, and checks the scripted dialogs' messages, the fake's requests
// and the rows stored.
const QString kRecibo =
    QStringLiteral("Arquivo recebido com sucesso. O hash calculado foi ABCDEF0123456789ABCDEF0123456789");

class FormEnvio : public ::testing::Test {
protected:
    void SetUp() override {
        b.empresa(QStringLiteral("11.222.333/0001-81"), QStringLiteral("12345678909"));
        b.dm->Executar("UPDATE PADRAO SET EMAILEMPRESA = 'rt@farmacia.com.br', SENHAANVISA = 'segredo123'");
        inventario = b.hoje.addDays(-10);
        b.dm->Executar("INSERT INTO GRAVACAOINVENTARIO (DATA) VALUES (:D)", {{"D", inventario}});
        b.inventario("M", "P1", "DIAZEPAM", "L1", "4", "1000000000011", "", "Fr", "C");
        data::Configuracao cfg(b.banco.pasta());
        // The fake's address and port must be saved before the form sends, because the form's
        // client reads them from the configuration.
        cfg.gravarServico(data::servicos::SNGPCHost, QStringLiteral("127.0.0.1:%1").arg(servidor.port()));
        cfg.gravarInteiro(data::chaves::ProtocoloHTTP, 1);
        cfg.salvar();
        // Datalogon set to today lets the date-consistency check pass; the OutroDia case moves it
        // to yesterday to trip that check.
        b.dm->Datalogon = QDate::currentDate();
        // The fixtures are clean files: a problem list appearing is a failure, shown and closed.
        vigia.setInterval(20);
        QObject::connect(&vigia, &QTimer::timeout, [] {
            QWidget* j = QApplication::activeModalWidget();
            if (!j || j->objectName() != QLatin1String("TConfirmaProblemas")) return;
            QStringList linhas;
            if (auto* g = j->findChild<QTableWidget*>())
                for (int i = 0; i < g->rowCount(); ++i) linhas << g->item(i, 0)->text() + " | " + g->item(i, 3)->text();
            ADD_FAILURE() << "unexpected problems: " << linhas.join("; ").toStdString();
            // Closing the list lets the blocked click return, so the test goes on and reports the
            // failure.
            j->close();
        });
        vigia.start();
    }
    // The form runs as a named session user, and aoAtualizarCredenciais counts how often it
    // updates the credentials. The form is shown so that isVisible reflects whether it closed.
    std::unique_ptr<TArqSNGPC> abrir() {
        data::Sessao s;
        s.nomeUsuario = "FERNANDA";
        auto f = std::make_unique<TArqSNGPC>(*b.dm, s);
        f->aoAtualizarCredenciais = [this] { ++atualizacoes; };
        f->show();
        return f;
    }
    // Replaces VALIDACAOANVISA with one earlier sending. Its STATUSXML and ENVIOINVENTARIO decide
    // what the form offers next: an accepted inventory leads to movement periods, and status V
    // leaves the form awaiting validation.
    void enviado(const QDate& de, const QDate& ate, const char* status, const char* inventarioYN = "N") {
        b.dm->Executar("DELETE FROM VALIDACAOANVISA");
        b.dm->Executar(
            "INSERT INTO VALIDACAOANVISA (INICIOPERIODO, FINALPERIODO, HASH, ENVIOINVENTARIO, STATUSXML) "
            "VALUES (:DE, :ATE, 'HASHANTERIOR', :INV, :ST)",
            {{"DE", de}, {"ATE", ate}, {"INV", inventarioYN}, {"ST", status}});
    }
    int linhas() { return b.dm->ConsultarValor("SELECT COUNT(*) FROM VALIDACAOANVISA").toInt(); }

    cenario::Banco b;
    testsupport::FakeSngpcServer servidor;
    QDate inventario;
    int atualizacoes = 0;
    QTimer vigia;
};

TEST_F(FormEnvio, OffersTheInventoryAndSendsItDirectly) {
    auto f = abrir();
    EXPECT_EQ(f->windowTitle(), "SNGPC - Geração de Arquivo");
    // With only the inventory to send, both dates are the inventory day, and the final date cannot
    // be edited.
    EXPECT_EQ(f->EdtDe->text(), DataParaTexto(inventario));
    EXPECT_EQ(f->EdtAte->text(), DataParaTexto(inventario));
    EXPECT_TRUE(f->EdtAte->isReadOnly());
    EXPECT_FALSE(f->GbPeriodo->isEnabled());
    EXPECT_FALSE(f->BtnVerificar->isVisible());
    EXPECT_FALSE(f->LblAviso->isVisible());
    EXPECT_EQ(f->LblTipo->text(), "Envio de Inventario");
    EXPECT_EQ(f->BtnEnviar->text().remove('&'), "Enviar o Arquivo XML");
    // The site option turns the button into generating the file; the direct option is restored
    // before sending.
    f->RbSite->setChecked(true);
    EXPECT_EQ(f->BtnEnviar->text().remove('&'), "Gerar o Arquivo XML");
    f->RbDireto->setChecked(true);

    servidor.replyResult("ValidarUsuario", "OK");
    servidor.replyResult("EnviaArquivoSNGPC", kRecibo);
    QTest::mouseClick(f->BtnEnviar, Qt::LeftButton);
    // The receipt must be the only message. The form ends Accepted with Fechar_Programa set, the
    // cursor restored, the button enabled again and one credential update.
    EXPECT_EQ(b.dialogs.messages(), QStringList{kRecibo});
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_TRUE(b.dm->Fechar_Programa);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(f->BtnEnviar->isEnabled());
    EXPECT_EQ(atualizacoes, 1);
    const auto r = b.dm->Consultar("SELECT HASH, STATUSXML, ENVIOINVENTARIO FROM VALIDACAOANVISA");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].value("HASH").toString(), "ABCDEF0123456789ABCDEF0123456789");
    EXPECT_EQ(r[0].value("STATUSXML").toString(), "V");
    // ENVIOINVENTARIO Y marks the row as an inventory sending.
    EXPECT_EQ(r[0].value("ENVIOINVENTARIO").toString(), "Y");
}

struct CasoRecusa {
    const char* nome;
    int ateDias;      // last day typed, relative to the first day offered (-99: leave it)
    bool outroDia;    // the program started on another day
    const char* sql;  // company data changed before sending
    const char* mensagem;
    // Whether the form closes after showing the message.
    bool fecha;
};

// Combines the form fixture with the table of refusals.
class RecusaFormulario : public FormEnvio, public ::testing::WithParamInterface<CasoRecusa> {};

TEST_P(RecusaFormulario, StoresNothingAndAsksNothing) {
    const CasoRecusa& c = GetParam();
    enviado(inventario, inventario, "A", "Y");  // the movement periods are offered
    if (c.sql) b.dm->Executar(c.sql);
    if (c.outroDia) b.dm->Datalogon = QDate::currentDate().addDays(-1);
    auto f = abrir();
    // The accepted inventory row makes the form offer a movement file.
    ASSERT_EQ(f->TipoEnvio(), TTipoEnvio::TEArquivo);
    // ateDias counts from the first offered day: -1 sets the end before the start, and 7 lands
    // past the latest final date the form allows.
    if (c.ateDias != -99) f->EdtAte->setText(DataParaTexto(f->Dataminima().addDays(c.ateDias)));
    QTest::mouseClick(f->BtnEnviar, Qt::LeftButton);
    // Exactly one message, and nothing was sent: no request, ULTIMOHASH still null and the earlier
    // row's hash untouched.
    EXPECT_EQ(b.dialogs.messages(), QStringList{QString::fromUtf8(c.mensagem)});
    EXPECT_EQ(f->isVisible(), !c.fecha);
    EXPECT_TRUE(servidor.requests().empty());
    EXPECT_TRUE(b.dm->ConsultarValor("SELECT ULTIMOHASH FROM PADRAO").isNull());
    EXPECT_EQ(b.dm->ConsultarValor("SELECT HASH FROM VALIDACAOANVISA").toString(), "HASHANTERIOR");
}

// Of the five refusals, only a missing CPF closes the form; the others leave it open for a
// correction.
INSTANTIATE_TEST_SUITE_P(
    Casos, RecusaFormulario,
    ::testing::Values(
        CasoRecusa{"OutroDia", -99, true, nullptr,
                   "Inconsistência de Data!!! A Data atual do sistema é diferente da data registrada quando você abriu "
                   "o sistema!!!",
                   false},
        CasoRecusa{"FimAntesDoInicio", -1, false, nullptr, "Período Inválido!!!", false},
        CasoRecusa{"AlemDoMaximo", 7, false, nullptr, "Data Final além da data máxima permitida!!!", false},
        CasoRecusa{"SemCPF", -99, false, "UPDATE PADRAO SET CPFRESPONSAVELANVISA = NULL",
                   "O C.P.F. do Responsável Técnico ainda não foi gravado!!! Acesse o menu CONFIGURAÇÕES / DADOS DA "
                   "EMPRESA e grave!!!",
                   true},
        CasoRecusa{"SemSenha", -99, false, "UPDATE PADRAO SET SENHAANVISA = NULL",
                   "A senha do resp. técnico da ANVISA ainda não foi cadastrada!!!  Acesse o menu CONFIGURAÇÕES / "
                   "DADOS DA EMPRESA e grave!!!",
                   false}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(FormEnvio, SiteWithTheFolderDialogCancelledBuildsNothing) {
    auto f = abrir();
    f->RbSite->setChecked(true);
    // The folder dialog answers with an empty string, which counts as cancelling.
    b.dialogs.answerFile(QString());
    QTest::mouseClick(f->BtnEnviar, Qt::LeftButton);
    EXPECT_EQ(b.dialogs.texts(ScriptedDialogs::Kind::ChooseFolder).size(), 1);
    EXPECT_TRUE(b.dialogs.messages().isEmpty());
    EXPECT_EQ(linhas(), 0);
    // No XML or zip file was left in the database folder.
    EXPECT_TRUE(QDir(b.banco.pasta()).entryList({"*.xml", "*.zip"}, QDir::Files).isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(f->BtnEnviar->isEnabled());
    EXPECT_TRUE(f->isVisible());

    // A folder chosen: the package is left there and the form shows the file awaiting validation.
    testsupport::TestDir destino;
    b.dialogs.answerFile(destino.path());
    QTest::mouseClick(f->BtnEnviar, Qt::LeftButton);
    // The package is written as Inventario.zip into the chosen folder. One row is recorded and the
    // form switches to awaiting validation, with sending disabled. The site path never calls the
    // service.
    const QString pacote = QDir(destino.path()).filePath("Inventario.zip");
    EXPECT_EQ(b.dialogs.messages(), QStringList{MensagemArquivoCriado(pacote)});
    EXPECT_TRUE(QFileInfo::exists(pacote));
    EXPECT_EQ(linhas(), 1);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->LblTipo->text(), "Inventario aguardando validação");
    EXPECT_FALSE(f->BtnEnviar->isEnabled());
    EXPECT_TRUE(servidor.requests().empty());
}

TEST_F(FormEnvio, AwaitingValidationShowsThePeriodAndTheStatusOnRequest) {
    // The period the fake reports differs from the row's dates, which are today, so the text shown
    // can only have come from the reply.
    const QDate de = inventario.addDays(1);
    const QDate ate = inventario.addDays(7);
    enviado(b.hoje, b.hoje, "V");
    auto f = abrir();
    EXPECT_EQ(f->LblTipo->text(), "Arquivo xml aguardando validação");
    EXPECT_FALSE(f->BtnEnviar->isEnabled());
    EXPECT_FALSE(f->GbTipoEnvio->isEnabled());
    EXPECT_TRUE(f->EdtAte->isReadOnly());
    EXPECT_TRUE(f->BtnVerificar->isVisible());

    st::responderStatus(servidor, st::aguardando("HASHANTERIOR", de, ate));
    QString texto;
    // singleShot(0) runs inside the modal loop that the click opens: it reads the memo and closes
    // the dialog, and without it the click would never return.
    QTimer::singleShot(0, [&] {
        auto* j = qobject_cast<TStatusValidacao*>(QApplication::activeModalWidget());
        ASSERT_NE(j, nullptr);
        EXPECT_EQ(j->windowTitle(), "Status da Validação do Arquivo XML na ANVISA");
        EXPECT_TRUE(j->Memo->isReadOnly());
        texto = j->Memo->toPlainText();
        QTest::mouseClick(j->BtnFechar, Qt::LeftButton);
    });
    QTest::mouseClick(f->BtnVerificar, Qt::LeftButton);
    EXPECT_TRUE(texto.startsWith("STATUS DE TRANSMISSÃO:\n")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Data Inicial do Envio: " + DataParaTexto(de)));
    const auto c = testsupport::parseSoapCall(servidor.requests().at(0).body);
    // The query sends the hash stored in the row.
    EXPECT_EQ(c.value("Hash"), "HASHANTERIOR");
    // The button does not change the row.
    EXPECT_EQ(b.dm->ConsultarValor("SELECT STATUSXML FROM VALIDACAOANVISA").toString(), "V");

    // A failed check closes the form with the connection message.
    servidor.replyFault("soap:Server", "fora do ar");
    // A SOAP fault on the second check shows one message ending with kFalhaConexao and closes the
    // form.
    QTest::mouseClick(f->BtnVerificar, Qt::LeftButton);
    ASSERT_EQ(b.dialogs.messages().size(), 1);
    EXPECT_TRUE(b.dialogs.messages()[0].endsWith(kFalhaConexao));
    EXPECT_FALSE(f->isVisible());
}

TEST_F(FormEnvio, NoDayToSendShowsTheNotice) {
    // The last movement was accepted up to yesterday, so no day is left to send today.
    enviado(b.hoje.addDays(-7), b.hoje.addDays(-1), "A");
    auto f = abrir();
    EXPECT_TRUE(f->LblAviso->isVisible());
    EXPECT_FALSE(f->GbPeriodo->isVisible());
    EXPECT_FALSE(f->BtnEnviar->isEnabled());
    EXPECT_EQ(f->LblTipo->text(), "Envio de Movimentação");
}

TEST_F(FormEnvio, HistoryListsTheSendingsAndShowsTheirReplies) {
    auto f = abrir();
    servidor.replyResult("ValidarUsuario", "OK");
    servidor.replyResult("EnviaArquivoSNGPC", kRecibo);
    QTest::mouseClick(f->BtnEnviar, Qt::LeftButton);
    // The form is destroyed before the history opens; the history reads from the database folder
    // alone.
    f.reset();
    THistoricoEnvios h(b.banco.pasta());
    ASSERT_EQ(h.Grade->rowCount(), 1);
    // Column 1 holds the kind of sending and column 4 the user. The memo shows the receipt of the
    // selected row.
    EXPECT_EQ(h.Grade->item(0, 1)->text(), "Inventário");
    EXPECT_EQ(h.Grade->item(0, 4)->text(), "FERNANDA");
    EXPECT_TRUE(h.Memo->toPlainText().contains(kRecibo));
}

}  // namespace
