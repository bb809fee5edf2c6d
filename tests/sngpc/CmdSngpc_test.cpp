// The SNGPC subcommands of farmavigil-cli, run as a separate process.
#include "CenarioSNGPC.h"
#include "data/Configuracao.h"
#include "sngpc/UFuncoesSNGPC.h"
#include "sngpc/UPacote.h"
#include "support/FakeSngpcServer.h"
#include "support/TestDirs.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>

using namespace cenario;

namespace {

struct Resultado {
    int codigo = -1;
    QString saida;
    QString erro;
};

Resultado executar(const QStringList& args) {
    QProcess p;
    p.setProgram(QStringLiteral(FV_BINARY_DIR "/src/farmavigil-cli"));
    p.setArguments(args);
    p.start();
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "farmavigil-cli did not finish: " << args.join(' ').toStdString();
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The sanitizer build makes no command-line program.
#if defined(__SANITIZE_ADDRESS__)
#define REQUIRE_CLI() GTEST_SKIP() << "farmavigil-cli is not built with the sanitizers"
#else
#define REQUIRE_CLI() (void)0
#endif

// A database with a company, one loss and one inventory row; the test's own connection is
// closed before the program runs (the embedded engine opens the file in one process at a time).
class CliSngpc : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_CLI();
        b = std::make_unique<Banco>();
        b->empresa(QStringLiteral("11.222.333/0001-81"), QStringLiteral("12345678909"));
        dia = b->hoje.addDays(-3);
        b->perda({dia, "M", "P1", "3", "1000000000011", "L1", "2", "Cx"});
        b->inventario("M", "P1", "DIAZEPAM", "L1", "4", "1000000000011", "", "Fr", "C");
        pasta = b->banco.pasta();
    }

    void fecharConexao() { b->dm.reset(); }
    void reabrirConexao() {
        b->dm = std::make_unique<data::TDatacliente>(pasta);
        b->dm->CarregarParametrosConexao("SYSDBA", "masterkey");
        b->dm->Conectar();
    }
    QString data(int dias = 0) const { return dia.addDays(dias).toString(QStringLiteral("yyyy-MM-dd")); }

    std::unique_ptr<Banco> b;
    QDate dia;
    QString pasta;
};

TEST_F(CliSngpc, XmlFilesAreWrittenInTheProgramFolderAsTheBuildersWriteThem) {
    fecharConexao();
    const Resultado mov = executar({"--home", pasta, "xml-movimentacao", "--de", data(), "--ate", data(6)});
    ASSERT_EQ(mov.codigo, 0) << mov.erro.toStdString();
    const QString arquivoMov = QDir(pasta).filePath("ArquivoXML.XML");
    EXPECT_EQ(mov.saida, arquivoMov + "\n");
    const Resultado inv = executar({"--home", pasta, "xml-inventario", "--data", data(-10)});
    ASSERT_EQ(inv.codigo, 0) << inv.erro.toStdString();
    const QString arquivoInv = QDir(pasta).filePath("Inventario.xml");
    EXPECT_EQ(inv.saida, arquivoInv + "\n");

    reabrirConexao();
    const QByteArray esperadoMov = DocumentoMovimentacao(*b->dm, dia, dia.addDays(6));
    EXPECT_TRUE(esperadoMov.contains("<saidaMedicamentoPerda>"));
    EXPECT_TRUE(mesmosBytes(lerArquivo(arquivoMov), esperadoMov));
    const QByteArray esperadoInv = DocumentoInventario(*b->dm, dia.addDays(-10));
    EXPECT_TRUE(esperadoInv.contains("<entradaMedicamentos>"));
    EXPECT_TRUE(mesmosBytes(lerArquivo(arquivoInv), esperadoInv));
}

TEST_F(CliSngpc, PackageBesideTheFileAndItsHash) {
    fecharConexao();
    const QString xml = QDir(pasta).filePath("ArquivoXML.XML");
    ASSERT_EQ(executar({"--home", pasta, "xml-movimentacao", "--de", data(), "--ate", data()}).codigo, 0);

    const Resultado r = executar({"pacote", xml});
    ASSERT_EQ(r.codigo, 0) << r.erro.toStdString();
    const QString zip = QDir(pasta).filePath("ArquivoXML.zip");
    ASSERT_TRUE(QFile::exists(zip));
    const QString hash = HashPacote(lerArquivo(zip));
    EXPECT_EQ(r.saida, zip + "\n" + hash + "\n");

    const Resultado h = executar({"hash-pacote", zip});
    ASSERT_EQ(h.codigo, 0) << h.erro.toStdString();
    EXPECT_EQ(h.saida, hash + "\n");
}

struct CasoErro {
    std::vector<const char*> args;
    int codigo;
    const char* mensagem;
};

class CliSngpcErros : public ::testing::TestWithParam<CasoErro> {};

// Bad arguments end with a clear message before anything is opened or written.
TEST_P(CliSngpcErros, ExitNonZeroWithAClearMessage) {
    REQUIRE_CLI();
    const CasoErro& c = GetParam();
    testsupport::TestDir home;
    QStringList args{"--home", home.path()};
    for (const char* a : c.args) args << QString::fromUtf8(a);
    const Resultado r = executar(args);
    EXPECT_EQ(r.codigo, c.codigo) << args.join(' ').toStdString();
    EXPECT_TRUE(r.erro.contains(QString::fromUtf8(c.mensagem))) << r.erro.toStdString();
    EXPECT_TRUE(r.saida.isEmpty()) << r.saida.toStdString();
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::Files).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, CliSngpcErros,
    ::testing::Values(
        CasoErro{{"xml-movimentacao", "--de", "2024-02-30", "--ate", "2024-03-01"}, 1, "Data inválida em --de"},
        CasoErro{{"xml-movimentacao", "--de", "2024-03-01"}, 1, "Informe a data em --ate"},
        CasoErro{{"xml-movimentacao", "--de", "2024-03-02", "--ate", "2024-03-01"}, 1, "não pode ser posterior"},
        CasoErro{{"xml-inventario", "--data", "01/03/2024"}, 1, "Data inválida em --data"},
        CasoErro{{"pacote", "/nao/existe/ArquivoXML.XML"}, 1, "Arquivo não encontrado"},
        CasoErro{{"hash-pacote"}, 1, "Informe o pacote"},
        CasoErro{{"sngpc", "enviar", "/nao/existe/ArquivoXML.zip"}, 1, "Arquivo não encontrado"},
        CasoErro{{"sngpc", "consultar"}, 1, "Informe o hash"}, CasoErro{{"sngpc", "apagar"}, 2, "uso: sngpc"}));

// The web-service subcommands against the fake service: PADRAO's credentials, the address
// from vordane.ini, the reply printed, nothing recorded.
class CliSngpcServico : public CliSngpc {
protected:
    void SetUp() override {
        CliSngpc::SetUp();
        if (IsSkipped()) return;
        b->dm->Executar("UPDATE PADRAO SET EMAILEMPRESA = 'farmacia@exemplo.com.br', SENHAANVISA = 'segredo123'");
        fecharConexao();
        data::Configuracao cfg(pasta);
        cfg.gravarServico(data::servicos::SNGPCHost, QStringLiteral("127.0.0.1:%1").arg(servidor.port()));
        cfg.gravarInteiro(data::chaves::ProtocoloHTTP, 1);
        cfg.salvar();
    }
    testsupport::SoapCall ultimaChamada() {
        const auto reqs = servidor.requests();
        if (reqs.empty()) return {};
        EXPECT_EQ(reqs.back().path, "/webservice/sngpc.asmx");
        return testsupport::parseSoapCall(reqs.back().body);
    }
    testsupport::FakeSngpcServer servidor;
};

TEST_F(CliSngpcServico, EachOperationPrintsTheReplyAndRecordsNothing) {
    servidor.replyResult("ValidarUsuario", "OK");
    Resultado r = executar({"--home", pasta, "sngpc", "validar-usuario"});
    ASSERT_EQ(r.codigo, 0) << r.erro.toStdString();
    EXPECT_EQ(r.saida, "OK\n");
    testsupport::SoapCall c = ultimaChamada();
    EXPECT_EQ(c.operation, "ValidarUsuario");
    EXPECT_EQ(c.value("Email"), "farmacia@exemplo.com.br");
    EXPECT_EQ(c.value("Senha"), "segredo1");

    ASSERT_EQ(executar({"--home", pasta, "xml-movimentacao", "--de", data(), "--ate", data()}).codigo, 0);
    ASSERT_EQ(executar({"pacote", QDir(pasta).filePath("ArquivoXML.XML")}).codigo, 0);
    const QString zip = QDir(pasta).filePath("ArquivoXML.zip");
    const QByteArray bytes = lerArquivo(zip);
    const QString recibo = "Arquivo recebido com sucesso. O hash calculado foi: 0123456789ABCDEF0123456789ABCDEF";
    servidor.replyResult("EnviaArquivoSNGPC", recibo);
    r = executar({"--home", pasta, "sngpc", "enviar", zip});
    ASSERT_EQ(r.codigo, 0) << r.erro.toStdString();
    EXPECT_EQ(r.saida, recibo + "\n");
    c = ultimaChamada();
    EXPECT_EQ(c.operation, "EnviaArquivoSNGPC");
    EXPECT_EQ(c.value("Arq").toLatin1(), bytes.toBase64());
    EXPECT_EQ(c.value("HashIdentificacao"), HashPacote(bytes));

    servidor.replyResult("ConsultaDadosArquivoSNGPC", "<Validado>S</Validado>");
    r = executar({"--home", pasta, "sngpc", "consultar", "0123456789ABCDEF0123456789ABCDEF"});
    ASSERT_EQ(r.codigo, 0) << r.erro.toStdString();
    EXPECT_EQ(r.saida, "<Validado>S</Validado>\n");
    c = ultimaChamada();
    EXPECT_EQ(c.operation, "ConsultaDadosArquivoSNGPC");
    EXPECT_EQ(c.value("CNPJ"), "11222333000181");
    EXPECT_EQ(c.value("Hash"), "0123456789ABCDEF0123456789ABCDEF");
    EXPECT_EQ(servidor.requests().size(), 3u);

    reabrirConexao();
    EXPECT_EQ(b->dm->ConsultarValor("SELECT COUNT(*) FROM VALIDACAOANVISA").toInt(), 0);
    EXPECT_TRUE(b->dm->ConsultarValor("SELECT ULTIMOHASH FROM PADRAO").isNull());
}

TEST_F(CliSngpcServico, AFaultEndsWithItsMessage) {
    servidor.replyFault("soap:Server", "Servidor indisponível para manutenção");
    const Resultado r = executar({"--home", pasta, "sngpc", "validar-usuario"});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(r.erro.contains("Servidor indisponível para manutenção")) << r.erro.toStdString();
    EXPECT_TRUE(r.saida.isEmpty());
}

}  // namespace
