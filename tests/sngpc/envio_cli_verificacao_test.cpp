// farmavigil-cli sngpc enviar-periodo runs the check before sending, as the sending form does,
// and reaches the service over HTTPS only when its certificate is trusted.
#include "CenarioSNGPC.h"
#include "data/Configuracao.h"
#include "sngpc/UFuncoesSNGPC.h"
#include "sngpc/UHistoricoEnvios.h"
#include "support/AutoridadeTeste.h"
#include "support/CertificadoTeste.h"
#include "support/ExecutaCli.h"
#include "support/FakeSngpcHttpsServer.h"
#include "support/FakeSngpcServer.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QProcess>

using namespace cenario;

namespace {

using Saida = testsupport::SaidaCli;

// Both files expect this hash as the one the command prints, whether or not the receipt text has a
// colon before it.
const QString kHashAnvisa = QStringLiteral("00112233445566778899AABBCCDDEEFF");
const QString kRecibo = QStringLiteral("Arquivo recebido com sucesso. O hash calculado foi: ") + kHashAnvisa;

// A pharmacy with an inventory recorded; the command runs in its own process with the test's
// connection closed around each run.
class CliVerificacao : public ::testing::Test {
protected:
    // Unlike the other fixture, SetUp leaves the test's connection open, so a test can change data
    // first; servico and cli close it before the configuration is written or the command runs.
    void SetUp() override {
        REQUIRE_CLI();
        b = std::make_unique<Banco>();
        b->empresa(QStringLiteral("11.222.333/0001-81"), QStringLiteral("12345678909"));
        b->dm->Executar("UPDATE PADRAO SET EMAILEMPRESA = 'rt@farmacia.com.br', SENHAANVISA = 'segredo123'");
        b->dm->Executar("INSERT INTO GRAVACAOINVENTARIO (DATA) VALUES (:D)", {{"D", b->hoje.addDays(-10)}});
        b->inventario("M", "P1", "DIAZEPAM", "L1", "4", "1000000000011", "", "Fr", "C");
        pasta = b->banco.pasta();
    }
    // Closes the connection that valor may have reopened after the last run.
    void TearDown() override {
        if (b) b->dm.reset();
    }
    // Writes the host and the trusted-certificate file. When protocolo is std::nullopt the
    // protocol key is not written at all, as in the HTTPS test.
    void servico(const QString& host, std::optional<int> protocolo, const QString& confiaveis = {}) {
        b->dm.reset();
        data::Configuracao cfg(pasta);
        cfg.gravarServico(data::servicos::SNGPCHost, host);
        if (protocolo) cfg.gravarInteiro(data::chaves::ProtocoloHTTP, *protocolo);
        cfg.gravarServico(data::servicos::CertificadosSNGPC, confiaveis);
        cfg.salvar();
    }
    Saida cli(const QStringList& args) {
        b->dm.reset();
        return testsupport::ExecutarCli(QStringList{"--home", pasta, "sngpc"} + args);
    }
    // Opens a connection only when none is open and keeps it open until the next cli, servico or
    // TearDown call, so several queries in a row share one connection.
    QVariant valor(const QString& sql) {
        if (!b->dm) {
            b->dm = std::make_unique<data::TDatacliente>(pasta);
            b->dm->CarregarParametrosConexao("SYSDBA", "masterkey");
            b->dm->Conectar();
        }
        return b->dm->ConsultarValor(sql);
    }
    // Nothing recorded as sent: no row, no hash, no history, no working files left.
    void nadaEnviado() {
        EXPECT_EQ(valor("SELECT COUNT(*) FROM VALIDACAOANVISA").toInt(), 0);
        EXPECT_TRUE(valor("SELECT ULTIMOHASH FROM PADRAO").isNull());
        EXPECT_TRUE(sngpc::ListarHistorico(pasta).empty());
        EXPECT_TRUE(QDir(pasta).entryList({"*.xml", "*.XML", "*.zip"}, QDir::Files).isEmpty());
    }

    std::unique_ptr<Banco> b;
    QString pasta;
};

TEST_F(CliVerificacao, ProblemsStopTheSendingUnlessSentAnyway) {
    testsupport::FakeSngpcServer servidor;
    // A registration that is not 13 digits: ANVISA's schema refuses the inventory file.
    b->dm->Executar("UPDATE INVENTARIOANVISA SET REGISTROMS = '99'");
    servico(QStringLiteral("127.0.0.1:%1").arg(servidor.port()), 1);

    const Saida verificar = cli({"verificar"});
    // The check command exits 1 when it finds problems and prints one problem per line.
    ASSERT_EQ(verificar.codigo, 1) << verificar.err.toStdString();
    const QStringList problemas = verificar.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(problemas.isEmpty());
    EXPECT_TRUE(verificar.out.contains("registroMSMedicamento")) << verificar.out.toStdString();

    Saida s = cli({"enviar-periodo"});
    // Without the flag, problems stop the sending with exit code 4. Each problem line has four
    // tab-separated fields, and stderr repeats each line whole, followed by a newline.
    EXPECT_EQ(s.codigo, 4);
    EXPECT_TRUE(s.out.isEmpty()) << s.out.toStdString();
    for (const QString& linha : problemas) {
        EXPECT_EQ(linha.split('\t').size(), 4) << linha.toStdString();
        EXPECT_TRUE(s.err.contains(linha + "\n")) << linha.toStdString() << "\nnot in\n" << s.err.toStdString();
    }
    EXPECT_TRUE(s.err.contains("nada foi enviado")) << s.err.toStdString();
    // The check runs before any network call, so the server sees no request at all.
    EXPECT_TRUE(servidor.requests().empty());
    nadaEnviado();

    servidor.replyResult("ValidarUsuario", "OK");
    servidor.replyResult("EnviaArquivoSNGPC", kRecibo);
    // With the flag, the same problems are still listed on stderr, but the sending goes on. The
    // two requests are the user check and the upload.
    s = cli({"enviar-periodo", "--enviar-assim-mesmo"});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(s.out, kHashAnvisa + "\n");
    for (const QString& linha : problemas) EXPECT_TRUE(s.err.contains(linha + "\n")) << s.err.toStdString();
    EXPECT_EQ(servidor.requests().size(), 2u);
    EXPECT_EQ(valor("SELECT STATUSXML FROM VALIDACAOANVISA").toString(), "V");
    EXPECT_EQ(valor("SELECT HASH FROM VALIDACAOANVISA").toString(), kHashAnvisa);
}

TEST_F(CliVerificacao, HelpDocumentsSendingAnyway) {
    // Both the general help and the subcommand's own help must document the flag and exit code 4.
    for (const QStringList& args : {QStringList{"--help"}, QStringList{"enviar-periodo", "--help"}}) {
        const Saida s = cli(args);
        EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
        EXPECT_TRUE(s.out.contains("enviar-periodo [--ate D] [--enviar-assim-mesmo]")) << s.out.toStdString();
        EXPECT_TRUE(s.out.contains("(saída 4)")) << s.out.toStdString();
    }
    nadaEnviado();
}

TEST_F(CliVerificacao, OverHttpsOnlyATrustedServerReceivesTheFile) {
    // The authority's certificate file is the only trusted list given; the local certificate is
    // self-signed and not issued by it.
    testsupport::AutoridadeTeste autoridade(QStringLiteral("cli-sngpc"));
    const testsupport::CertificadoTeste& autoAssinado = testsupport::certificadoLocal(QStringLiteral("cli-sngpc"));
    {
        testsupport::FakeSngpcHttpsServer servidor(autoAssinado);
        servidor.replyResult("ValidarUsuario", "OK");
        servico(servidor.host(), std::nullopt, autoridade.arquivoCertificado());
        const Saida s = cli({"enviar-periodo"});
        EXPECT_NE(s.codigo, 0);
        EXPECT_TRUE(s.err.contains(QString::fromUtf8("o certificado apresentado pelo servidor não é confiável")))
            << s.err.toStdString();
        EXPECT_TRUE(s.out.isEmpty());
        EXPECT_TRUE(servidor.requests().empty());
        // One refused handshake shows the client did reach the server and rejected its certificate
        // before sending any SOAP call.
        EXPECT_EQ(servidor.waitHandshakesRefused(1), 1);
        nadaEnviado();
    }
    // A certificate issued by the trusted authority lets the same command complete both calls.
    testsupport::FakeSngpcHttpsServer servidor(autoridade.emitir());
    servidor.replyResult("ValidarUsuario", "OK");
    servidor.replyResult("EnviaArquivoSNGPC", kRecibo);
    servico(servidor.host(), std::nullopt, autoridade.arquivoCertificado());
    const Saida s = cli({"enviar-periodo"});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(s.out, kHashAnvisa + "\n");
    EXPECT_EQ(servidor.requests().size(), 2u);
    EXPECT_EQ(valor("SELECT STATUSXML FROM VALIDACAOANVISA").toString(), "V");
}

}  // namespace
