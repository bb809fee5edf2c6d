// The sending workflow against the fake service and a real database: what is offered, what a
// direct sending or a package saved for the site records, and the history kept of each.
#include "CenarioSNGPC.h"
#include "data/Configuracao.h"
#include "sngpc/UEnvio.h"
#include "sngpc/UHistoricoEnvios.h"
#include "sngpc/UPacote.h"
#include "sngpc/UStatusSNGPC.h"
#include "support/FakeSngpcServer.h"
#include "support/FakeSngpcStatus.h"
#include "support/TestDirs.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>

using namespace sngpc;
namespace st = testsupport::statussngpc;

namespace {

// Kept in upper case while the receipt carries it in lower case; the tests expect the result and
// the stored row to hold this upper-case form.
const QString kHashAnvisa = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
const QString kRecibo = QStringLiteral("Arquivo recebido com sucesso. O hash calculado foi ") + kHashAnvisa.toLower();

// A pharmacy with its company data, an inventory recorded ten days ago and a loss after it,
// talking to the fake service.
class Envio : public ::testing::Test {
protected:
    // Adds a loss two days after the inventory to the shared scenario, so the movement period has
    // something to carry.
    void SetUp() override {
        b.empresa(QStringLiteral("11.222.333/0001-81"), QStringLiteral("12345678909"));
        b.dm->Executar("UPDATE PADRAO SET EMAILEMPRESA = 'rt@farmacia.com.br', SENHAANVISA = 'segredo123'");
        inventario = b.hoje.addDays(-10);
        b.dm->Executar("INSERT INTO GRAVACAOINVENTARIO (DATA) VALUES (:D)", {{"D", inventario}});
        b.inventario("M", "P1", "DIAZEPAM", "L1", "4", "1000000000011", "", "Fr", "C");
        b.perda({inventario.addDays(2), "M", "P1", "3", "1000000000011", "L1", "1", "Cx"});
        data::Configuracao cfg(b.banco.pasta());
        cfg.gravarServico(data::servicos::SNGPCHost, QStringLiteral("127.0.0.1:%1").arg(servidor.port()));
        cfg.gravarInteiro(data::chaves::ProtocoloHTTP, 1);
        cfg.salvar();
    }
    sngpcSoap cliente() const { return ObterClienteSNGPC(servidor.url()); }
    // The third field is the company's registration in digits only, without the punctuation used
    // in empresa().
    CredenciaisSNGPC credenciais() const {
        return {QStringLiteral("rt@farmacia.com.br"), QStringLiteral("segredo123"), QStringLiteral("11222333000181")};
    }
    std::vector<fb::Row> linhas() {
        return b.dm->Consultar(
            "SELECT INICIOPERIODO, FINALPERIODO, HASH, ENVIOINVENTARIO, STATUSXML FROM VALIDACAOANVISA");
    }
    // Reads the first row of PADRAO; the tests treat it as the table's single row.
    fb::Row padrao() {
        return b.dm->Consultar("SELECT ULTIMOHASH, ENVIOINVENTARIO, DATAULTIMOARQUIVOANVISA FROM PADRAO")[0];
    }
    // Any xml or zip left in the database folder counts as a leftover working file.
    QStringList arquivosDeTrabalho() const {
        return QDir(b.banco.pasta()).entryList({"*.xml", "*.XML", "*.zip"}, QDir::Files);
    }

    cenario::Banco b;
    testsupport::FakeSngpcServer servidor;
    QDate inventario;
};

TEST_F(Envio, InventorySentDirectlyThenAcceptedOffersTheFirstPeriod) {
    PeriodoEnvio oferta = OfertaAtual(*b.dm);
    ASSERT_EQ(oferta.tipo, TTipoEnvio::TEInventario);
    EXPECT_EQ(oferta.de, inventario);
    EXPECT_EQ(oferta.ate, inventario);
    // An inventory offer spans one day and its period cannot be edited.
    EXPECT_FALSE(oferta.periodoEditavel);

    servidor.replyResult("ValidarUsuario", "OK");
    servidor.replyResult("EnviaArquivoSNGPC", kRecibo);
    OpcoesEnvio opcoes;
    opcoes.usuario = "FERNANDA";
    // Sends the offered period, using its own end date as the chosen end.
    const ResultadoEnvio r = EnviarDireto(*b.dm, oferta, oferta.ate, cliente(), credenciais(), opcoes);
    ASSERT_TRUE(r.recebido);
    EXPECT_EQ(r.hashAnvisa, kHashAnvisa);
    // A successful direct sending sets Fechar_Programa; the failure cases expect it to stay false.
    EXPECT_TRUE(b.dm->Fechar_Programa);

    // What travelled: the package of the inventory file and its hash.
    const auto reqs = servidor.requests();
    ASSERT_EQ(reqs.size(), 2u);
    // The second request is the upload: its Arq field is the package in base64, and
    // HashIdentificacao must equal HashPacote of the decoded bytes.
    const auto envio = testsupport::parseSoapCall(reqs[1].body);
    const QByteArray pacote = QByteArray::fromBase64(envio.value("Arq").toLatin1());
    EXPECT_EQ(envio.value("HashIdentificacao"), HashPacote(pacote));
    EXPECT_EQ(r.hashPacote, HashPacote(pacote));

    const auto ls = linhas();
    ASSERT_EQ(ls.size(), 1u);
    EXPECT_EQ(ls[0].value("HASH").toString(), kHashAnvisa);
    EXPECT_EQ(ls[0].value("ENVIOINVENTARIO").toString(), "Y");
    EXPECT_EQ(ls[0].value("STATUSXML").toString(), "V");
    // For an inventory sending, the row's period dates are today, while PADRAO keeps the inventory
    // date as the last file date.
    EXPECT_EQ(ls[0].value("INICIOPERIODO").toDate(), b.hoje);
    EXPECT_EQ(ls[0].value("FINALPERIODO").toDate(), b.hoje);
    const fb::Row p = padrao();
    // ULTIMOHASH holds the package hash, not ANVISA's.
    EXPECT_EQ(p.value("ULTIMOHASH").toString(), r.hashPacote);
    EXPECT_EQ(p.value("ENVIOINVENTARIO").toString(), "Y");
    EXPECT_EQ(p.value("DATAULTIMOARQUIVOANVISA").toDate(), inventario);
    EXPECT_TRUE(arquivosDeTrabalho().isEmpty()) << arquivosDeTrabalho().join(' ').toStdString();

    // The history keeps the package as sent and ANVISA's reply.
    const auto historico = ListarHistorico(b.banco.pasta());
    ASSERT_EQ(historico.size(), 1u);
    EXPECT_TRUE(historico[0].inventario);
    EXPECT_EQ(historico[0].de, inventario);
    EXPECT_EQ(historico[0].usuario, "FERNANDA");
    EXPECT_EQ(historico[0].modo, "direto");
    EXPECT_EQ(historico[0].hash, r.hashPacote);
    EXPECT_EQ(historico[0].hashAnvisa, kHashAnvisa);
    // The history keeps a copy of the package with the same bytes that travelled.
    EXPECT_EQ(cenario::lerArquivo(historico[0].pacote), pacote);
    EXPECT_TRUE(TextoRegistro(historico[0]).contains(kRecibo));

    // Now awaiting: nothing may be sent; then ANVISA accepts and the next period is offered.
    oferta = OfertaAtual(*b.dm);
    EXPECT_EQ(oferta.tipo, TTipoEnvio::TEValidandoInventario);
    EXPECT_FALSE(oferta.podeEnviar());
    // The status is applied twice: once to the database through ReformatarStatus and
    // InterpretaStatus, and once to the history record found by ANVISA's hash, where AnexarStatus
    // returns true when a record matched.
    InterpretaStatus(*b.dm, ReformatarStatus(st::validado(kHashAnvisa, inventario, inventario, b.hoje)));
    EXPECT_TRUE(
        AnexarStatus(b.banco.pasta(), {kHashAnvisa}, st::validado(kHashAnvisa, inventario, inventario, b.hoje)));
    oferta = OfertaAtual(*b.dm);
    EXPECT_EQ(oferta.tipo, TTipoEnvio::TEArquivo);
    // Acceptance chains the next offer: seven days from the day after the inventory.
    EXPECT_EQ(oferta.de, inventario.addDays(1));
    EXPECT_EQ(oferta.ate, inventario.addDays(7));
    EXPECT_TRUE(TextoRegistro(ListarHistorico(b.banco.pasta())[0]).contains("Status da validação"));
}

struct CasoFalha {
    const char* nome;
    const char* usuario;  // reply of ValidarUsuario
    const char* envio;    // reply of EnviaArquivoSNGPC; nullptr: a SOAP fault
    bool hashGravado;     // PADRAO.ULTIMOHASH written
    size_t historico;     // sendings kept
};

// Combines the Envio fixture with a failure case, so each case starts from the same database and
// server.
class EnvioSemSucesso : public Envio, public ::testing::WithParamInterface<CasoFalha> {};

TEST_P(EnvioSemSucesso, KeepsThePreviousRowAndRemovesTheWorkingFiles) {
    const CasoFalha& c = GetParam();
    // A previous file accepted: the movement period is offered.
    b.dm->Executar(
        "INSERT INTO VALIDACAOANVISA (INICIOPERIODO, FINALPERIODO, HASH, ENVIOINVENTARIO, STATUSXML) "
        "VALUES (:I, :I, 'ANTERIOR', 'Y', 'A')",
        {{"I", inventario}});
    const PeriodoEnvio oferta = OfertaAtual(*b.dm);
    ASSERT_EQ(oferta.tipo, TTipoEnvio::TEArquivo);
    servidor.replyResult("ValidarUsuario", c.usuario);
    if (c.envio)
        servidor.replyResult("EnviaArquivoSNGPC", c.envio);
    else
        servidor.replyFault("soap:Server", "Servidor indisponível");
    // Only the SOAP fault throws ESNGPCErro; refusals return a result with recebido false.
    bool erro = false;
    try {
        const ResultadoEnvio r = EnviarDireto(*b.dm, oferta, oferta.ate, cliente(), credenciais());
        EXPECT_FALSE(r.recebido);
    } catch (const ESNGPCErro&) {
        erro = true;
    }
    EXPECT_EQ(erro, c.envio == nullptr);
    const auto ls = linhas();
    ASSERT_EQ(ls.size(), 1u);
    EXPECT_EQ(ls[0].value("HASH").toString(), "ANTERIOR");
    EXPECT_EQ(ls[0].value("STATUSXML").toString(), "A");
    // ULTIMOHASH is written only once the user check has passed and the upload was attempted.
    EXPECT_EQ(!padrao().value("ULTIMOHASH").isNull(), c.hashGravado);
    EXPECT_TRUE(padrao().value("DATAULTIMOARQUIVOANVISA").isNull());
    EXPECT_FALSE(b.dm->Fechar_Programa);
    EXPECT_TRUE(arquivosDeTrabalho().isEmpty()) << arquivosDeTrabalho().join(' ').toStdString();
    EXPECT_EQ(ListarHistorico(b.banco.pasta()).size(), c.historico);
    // One request when the credentials are refused, two when the upload was attempted.
    EXPECT_EQ(servidor.requests().size(), c.hashGravado ? 2u : 1u);
}

// In CredencialRecusada the upload reply is an empty string, not nullptr, so a reply is queued but
// never asked for. OkSemSucesso answers "ok" in lower case and still reaches the upload, as its
// two requests show.
INSTANTIATE_TEST_SUITE_P(Casos, EnvioSemSucesso,
                         ::testing::Values(CasoFalha{"CredencialRecusada", "Usuário ou senha inválidos", "", false, 0},
                                           CasoFalha{"OkSemSucesso", "ok", "Arquivo fora do padrão", true, 1},
                                           CasoFalha{"OkEFalhaDeConexao", "OK", nullptr, true, 1}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Envio, SavedForTheSiteTwiceReplacesRowAndPackage) {
    b.dm->Executar(
        "INSERT INTO VALIDACAOANVISA (INICIOPERIODO, FINALPERIODO, HASH, ENVIOINVENTARIO, STATUSXML) "
        "VALUES (:I, :I, 'ANTERIOR', 'Y', 'A')",
        {{"I", inventario}});
    const PeriodoEnvio oferta = OfertaAtual(*b.dm);
    // The chosen end is three days after the offer's start, shortening the offered period.
    const QDate ate = oferta.de.addDays(3);
    testsupport::TestDir destino;
    ResultadoEnvio r;
    for (int vez = 0; vez < 2; ++vez) {
        // The package always gets the name ArquivoXML.zip in the destination folder, so the second
        // save overwrites the first.
        r = SalvarParaSite(*b.dm, oferta, ate, destino.path() + "/");
        EXPECT_EQ(QFileInfo(r.pacote).absoluteFilePath(), QDir(destino.path()).absoluteFilePath("ArquivoXML.zip"));
        VerificarPacote(r.pacote);
        EXPECT_EQ(r.hashPacote, CalculaHashPacote(r.pacote));
    }
    EXPECT_EQ(QDir(destino.path()).entryList(QDir::Files), QStringList{"ArquivoXML.zip"});
    const auto ls = linhas();
    ASSERT_EQ(ls.size(), 1u);
    // Saved for the site, the row's HASH is the package hash, and ENVIOINVENTARIO is "N".
    EXPECT_EQ(ls[0].value("HASH").toString(), r.hashPacote);
    EXPECT_EQ(ls[0].value("ENVIOINVENTARIO").toString(), "N");
    EXPECT_EQ(ls[0].value("STATUSXML").toString(), "V");
    const fb::Row p = padrao();
    EXPECT_EQ(p.value("ULTIMOHASH").toString(), r.hashPacote);
    EXPECT_EQ(p.value("ENVIOINVENTARIO").toString(), "N");
    EXPECT_EQ(p.value("DATAULTIMOARQUIVOANVISA").toDate(), ate);
    EXPECT_TRUE(arquivosDeTrabalho().isEmpty());
    // Saving for the site makes no request to the service.
    EXPECT_TRUE(servidor.requests().empty());
    const auto historico = ListarHistorico(b.banco.pasta());
    // The row is replaced, but the history keeps both saves, each in "site" mode with the chosen
    // end date.
    ASSERT_EQ(historico.size(), 2u);
    EXPECT_EQ(historico[0].modo, "site");
    EXPECT_EQ(historico[0].ate, ate);
    // The message uses native separators and shows the path in upper case.
    EXPECT_EQ(MensagemArquivoCriado(r.pacote), "Foi criado o arquivo " + QDir::toNativeSeparators(r.pacote).toUpper() +
                                                   "!!! Acesse o site do SNGPC e envie este arquivo!!!");
}

TEST(HistoricoEnvios, RepliesNeverRewriteTheHeader) {
    testsupport::TestDir pasta;
    QFile pacote(pasta.file("ArquivoXML.zip"));
    ASSERT_TRUE(pacote.open(QIODevice::WriteOnly));
    pacote.write("zip");
    pacote.close();
    EnvioHistorico e;
    e.de = QDate::currentDate().addDays(-7);
    e.ate = QDate::currentDate().addDays(-1);
    e.modo = "direto";
    e.usuario = "ANA";
    e.hash = "HASHLOCAL";
    // The returned record is the one the later calls use to attach replies.
    e = NovoEnvioHistorico(pasta.path(), pacote.fileName(), e);
    // The reply contains lines shaped like the record's own header fields; the assertions below
    // require that they change none of them.
    AnexarResposta(e, "EnviaArquivoSNGPC", "Hash: FALSO\r\nUsuario: OUTRO\nDe: 2000-01-01");
    // With this list, one empty entry and the local hash in lower case, the call finds the record
    // and returns true.
    EXPECT_TRUE(AnexarStatus(pasta.path(), {"", "hashlocal"}, "Status\r\nHash da ANVISA: FALSO"));
    // A hash matching no record attaches nothing and returns false.
    EXPECT_FALSE(AnexarStatus(pasta.path(), {"OUTRO"}, "x"));
    const auto lista = ListarHistorico(pasta.path());
    ASSERT_EQ(lista.size(), 1u);
    EXPECT_EQ(lista[0].hash, "HASHLOCAL");
    EXPECT_EQ(lista[0].usuario, "ANA");
    EXPECT_EQ(lista[0].de, e.de);
    // The "Hash:" line inside the reply does not set hashAnvisa.
    EXPECT_TRUE(lista[0].hashAnvisa.isEmpty());
    // Attached status text appears indented by two spaces in the record text.
    EXPECT_TRUE(TextoRegistro(lista[0]).contains("  Hash da ANVISA: FALSO"));
}

}  // namespace
