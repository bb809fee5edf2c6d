// farmavigil-cli sngpc periodo / enviar-periodo / status / historico against the fake service.
#include "CenarioSNGPC.h"
#include "data/Configuracao.h"
#include "support/ExecutaCli.h"
#include "support/FakeSngpcServer.h"
#include "support/FakeSngpcStatus.h"

#include <gtest/gtest.h>
#include <QProcess>

using namespace cenario;
namespace st = testsupport::statussngpc;

namespace {

using Saida = testsupport::SaidaCli;

const QString kHashAnvisa = QStringLiteral("00112233445566778899AABBCCDDEEFF");

// The command runs in its own process: the test's connection is closed around each run.
class CliEnvio : public ::testing::Test {
protected:
    // Builds the company data, the technical manager's e-mail and password, an inventory recorded
    // ten days before today and one inventory item. It then closes the test's connection before
    // writing the configuration, so the saved settings and every later CLI run find the database
    // free. The setting written with 1 selects plain HTTP to the fake server.
    void SetUp() override {
        REQUIRE_CLI();
        b = std::make_unique<Banco>();
        b->empresa(QStringLiteral("11.222.333/0001-81"), QStringLiteral("12345678909"));
        b->dm->Executar("UPDATE PADRAO SET EMAILEMPRESA = 'rt@farmacia.com.br', SENHAANVISA = 'segredo123'");
        // Every expected period derives from this date: if today is D, the inventory is D-10 and
        // the first movement period offered after acceptance runs from D-9 to D-3.
        inventario = b->hoje.addDays(-10);
        b->dm->Executar("INSERT INTO GRAVACAOINVENTARIO (DATA) VALUES (:D)", {{"D", inventario}});
        b->inventario("M", "P1", "DIAZEPAM", "L1", "4", "1000000000011", "", "Fr", "C");
        pasta = b->banco.pasta();
        b->dm.reset();
        data::Configuracao cfg(pasta);
        cfg.gravarServico(data::servicos::SNGPCHost, QStringLiteral("127.0.0.1:%1").arg(servidor.port()));
        cfg.gravarInteiro(data::chaves::ProtocoloHTTP, 1);
        cfg.salvar();
    }
    // Adds the database folder and the sngpc subcommand, so cli({"periodo"}) runs "--home <pasta>
    // sngpc periodo" and returns its exit code, stdout and stderr.
    Saida cli(const QStringList& args) {
        return testsupport::ExecutarCli(QStringList{"--home", pasta, "sngpc"} + args);
    }
    static QString iso(const QDate& d) { return d.toString("yyyy-MM-dd"); }
    // Opens a fresh connection for a single query and closes it again, because the next CLI
    // process must not find the test's connection open.
    QVariant valor(const QString& sql) {
        b->dm = std::make_unique<data::TDatacliente>(pasta);
        b->dm->CarregarParametrosConexao("SYSDBA", "masterkey");
        b->dm->Conectar();
        const QVariant v = b->dm->ConsultarValor(sql);
        b->dm.reset();
        return v;
    }

    std::unique_ptr<Banco> b;
    // Lives for the whole test; SetUp writes its port into the configuration, and replies are
    // queued on it before each run.
    testsupport::FakeSngpcServer servidor;
    QDate inventario;
    QString pasta;
};

TEST_F(CliEnvio, InventorySentThenAcceptedThenTheFirstPeriodOffered) {
    Saida s = cli({"periodo"});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    // Before anything is sent, the inventory itself is offered, and both ends of the period are
    // the inventory date.
    EXPECT_EQ(s.out, "tipo: inventario\nde: " + iso(inventario) + "\nate: " + iso(inventario) + "\n");

    // Replies are queued in the order the command calls the service: the user check first, then
    // the file upload.
    servidor.replyResult("ValidarUsuario", "OK");
    servidor.replyResult("EnviaArquivoSNGPC", "Arquivo recebido com sucesso. O hash calculado foi " + kHashAnvisa);
    s = cli({"enviar-periodo"});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(s.out, kHashAnvisa + "\n");
    // A received sending leaves the row marked "V", awaiting validation.
    EXPECT_EQ(valor("SELECT STATUSXML FROM VALIDACAOANVISA").toString(), "V");

    s = cli({"periodo"});
    // While awaiting, nothing is offered and the situation line carries the caption of an
    // inventory awaiting validation.
    EXPECT_TRUE(s.out.startsWith("tipo: nenhum\n")) << s.out.toStdString();
    EXPECT_TRUE(s.out.contains("situacao: Inventario aguardando validação"));

    // The package hash is asked first; ANVISA knows the file by its own hash.
    st::responderStatus(servidor, st::hashDesconhecido("X"));
    // The second status reply, looked up by ANVISA's hash, reports the inventory as validated; the
    // command prints the dates and turns the row to "A".
    st::responderStatus(servidor, st::validado(kHashAnvisa, inventario, inventario, b->hoje));
    s = cli({"status"});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(s.out, "O inventário enviado em " + inventario.toString("dd/MM/yyyy") + " foi validado em " +
                         b->hoje.toString("dd/MM/yyyy") + " e foi aceito\n");
    EXPECT_EQ(valor("SELECT STATUSXML FROM VALIDACAOANVISA").toString(), "A");

    s = cli({"periodo"});
    EXPECT_EQ(s.out,
              "tipo: movimentacao\nde: " + iso(inventario.addDays(1)) + "\nate: " + iso(inventario.addDays(7)) + "\n");

    s = cli({"historico"});
    ASSERT_EQ(s.codigo, 0);
    // History lines are tab-separated: field 1 is the kind, 2 the start date, 4 the mode and 7
    // ANVISA's hash.
    const QStringList linhas = s.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 1);
    const QStringList campos = linhas[0].split('\t');
    ASSERT_GE(campos.size(), 8);
    EXPECT_EQ(campos[1], "inventario");
    EXPECT_EQ(campos[2], iso(inventario));
    EXPECT_EQ(campos[4], "direto");
    EXPECT_EQ(campos[7], kHashAnvisa);
}

TEST_F(CliEnvio, ARefusalExitsNonZeroAndStoresWhatTheWindowStores) {
    const struct {
        const char* usuario;
        const char* envio;
        bool hashGravado;
    } casos[] = {{"Senha incorreta", nullptr, false}, {"OK", "Arquivo com erro de estrutura", true}};
    for (const auto& c : casos) {
        servidor.replyResult("ValidarUsuario", c.usuario);
        if (c.envio) servidor.replyResult("EnviaArquivoSNGPC", c.envio);
        const Saida s = cli({"enviar-periodo"});
        EXPECT_EQ(s.codigo, 3);
        // Stderr must carry the service's own text: the upload reply when there is one, otherwise
        // the user check reply.
        EXPECT_TRUE(s.err.contains(c.envio ? c.envio : c.usuario)) << s.err.toStdString();
        EXPECT_TRUE(s.out.isEmpty());
        // A refusal never adds a VALIDACAOANVISA row, and the command prints nothing on stdout.
        EXPECT_EQ(valor("SELECT COUNT(*) FROM VALIDACAOANVISA").toInt(), 0);
        EXPECT_EQ(!valor("SELECT ULTIMOHASH FROM PADRAO").isNull(), c.hashGravado);
    }
    // No service: a clear message and a non-zero exit.
    data::Configuracao cfg(pasta);
    // An unused local port makes the status request fail to connect.
    cfg.gravarServico(data::servicos::SNGPCHost, QStringLiteral("127.0.0.1:%1").arg(testsupport::unusedLocalPort()));
    cfg.salvar();
    const Saida s = cli({"status"});
    EXPECT_NE(s.codigo, 0);
    EXPECT_FALSE(s.err.isEmpty());
}

}  // namespace
