// TFrmAtualizaSNGPC: the published version in the maker's database, the signed package over
// HTTPS and the messages of each outcome.
#include "app/FAtualizaSNGPC.h"
#include "app/JanelasTeste.h"
#include "app/PacoteAtualizacaoTeste.h"
#include "data/Configuracao.h"
#include "data/ServicosFabricante.h"
#include "support/FakeHttpsServer.h"
#include "support/FakeMakerDatabase.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using testes::conectar;
using testsupport::BancoTeste;
using testsupport::TestDir;

namespace {

enum class Cenario { Atualizado, Baixa, Adulterado, SemFabricante, SemPacote };

struct CasoAtualizacao {
    const char* nome;
    Cenario cenario;
    // The case's build is given to buildAtual; the published row ends in 0, so build 0 is expected
    // to report "already updated" and build 7 to start the download, whatever the other three
    // components are.
    int build;
    const char* mensagem;  // the start of the one message box, or none
    const char* status;    // the last status line (or a part of it)
    bool baixou;           // a new program file waits in the update folder
};

class JanelaAtualizacao : public ::testing::TestWithParam<CasoAtualizacao> {};

// Each case builds its own setup: a test database, a dialog recorder, a fake maker database with
// the published version, a fake HTTPS server and a signing key. It then presses Return on the
// update button and checks the one message, the last status line, the update folder and whether
// the server was asked.
TEST_P(JanelaAtualizacao, ReportsEachOutcome) {
    const CasoAtualizacao& c = GetParam();
    BancoTeste banco;
    ScriptedDialogs dialogs;
    testsupport::FakeMakerDatabase fabricante;
    testsupport::FakeHttpsServer srv;
    testes::ChaveTeste chave;
    TestDir tmp, origem;
    auto dm = conectar(banco);

    fabricante.configure(banco.pasta());
    {
        fb::ConnectionParams p;
        p.database = fabricante.path();
        p.password = "fabricante";
        fb::Attachment a;
        a.attach(p);
        a.executeImmediate("CREATE TABLE VERSOES (SNGPC1 INTEGER, SNGPC2 INTEGER, SNGPC3 INTEGER, SNGPC4 INTEGER)");
        {
            // The insert runs in its own transaction and is committed before the window opens its
            // own connection, so the row is there to be read.
            fb::Transaction t(a);
            fb::Statement(t, "INSERT INTO VERSOES VALUES (2, 5, 10, 0)").execute();
            t.commit();
        }
        a.detach();
    }
    data::Configuracao cfg(banco.pasta());
    // Only SemFabricante overrides the client path, pointing at a file under tmp that is never
    // created; the last status line is then expected to name "NAOEXISTE.FDB".
    if (c.cenario == Cenario::SemFabricante)
        cfg.gravarServico(data::servicos::ClientesCaminho, tmp.file("NAOEXISTE.FDB"));
    // Server URL, certificate file and public key are saved before the window is built, so the
    // window reads them when it runs.
    cfg.gravarServico(data::servicos::ServidorAtualizacao, srv.baseUrl());
    cfg.gravarServico(data::servicos::CertificadosAtualizacao, srv.arquivoCertificado());
    cfg.gravarServico(data::servicos::ChaveAtualizacao, chave.publica());
    cfg.salvar();
    // The packaged program is a tiny shell script; the test only checks that a file named
    // farmavigil appears in the update folder.
    const QByteArray binario = "#!/bin/sh\necho 2.5.10.0\n";
    // With SemPacote nothing is served at this path, and the case expects "404" in the status; the
    // last argument asks for a tampered package only in the Adulterado case.
    if (c.cenario != Cenario::SemPacote)
        srv.servir("/trevalissystem/SNGPC.ZIP",
                   testes::criarPacote(origem.file("SNGPC.ZIP"), chave, "farmavigil", binario, "2.5.10.0",
                                       c.cenario == Cenario::Adulterado));

    // pastaAtualizacao, nomePrograma and buildAtual are set after construction but before the
    // click that uses them.
    app::TFrmAtualizaSNGPC w(nullptr, *dm);
    w.pastaAtualizacao = tmp.path();
    w.nomePrograma = "farmavigil";
    w.buildAtual = c.build;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.windowTitle(), "Atualização do Sistema SNGPC");
    QTest::keyClick(w.BtnAtualizar, Qt::Key_Return);

    const QStringList mensagens = dialogs.messages();
    if (c.mensagem) {
        ASSERT_EQ(mensagens.size(), 1) << mensagens.join("; ").toStdString();
        EXPECT_TRUE(mensagens.first().startsWith(QString::fromUtf8(c.mensagem))) << mensagens.first().toStdString();
    } else {
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join("; ").toStdString();
    }
    // The status list must not be empty; only its last line is compared, and only by containment.
    ASSERT_GT(w.LbStatus->count(), 0);
    const QString ultima = w.LbStatus->item(w.LbStatus->count() - 1)->text();
    EXPECT_TRUE(ultima.contains(QString::fromUtf8(c.status))) << ultima.toStdString();
    // A finished download must go with encerrarPrograma true, a disabled button and the program
    // file present; the ZIP itself must not remain in the update folder in any case.
    EXPECT_EQ(w.encerrarPrograma(), c.baixou);
    EXPECT_EQ(w.BtnAtualizar->isEnabled(), !c.baixou);
    EXPECT_EQ(QFileInfo::exists(QDir(tmp.path()).filePath("farmavigil")), c.baixou);
    EXPECT_FALSE(QFileInfo::exists(QDir(tmp.path()).filePath("SNGPC.ZIP")));
    // The server is expected to be asked only when the window reaches the download, not when the
    // build matches nor when the maker database cannot be opened; in the other cases the version
    // and first status line come from the database row.
    const bool pediu = c.cenario != Cenario::Atualizado && c.cenario != Cenario::SemFabricante;
    EXPECT_EQ(srv.requests().empty(), !pediu);
    if (pediu) {
        EXPECT_EQ(w.Versao(), "2.5.10.0");
        EXPECT_EQ(w.LbStatus->item(0)->text(), "O programa SNGPC.ZIP está sendo atualizado para a versão 2.5.10.0");
    }
    // After a download AUPNeedVersion is expected to read the packaged version back from the
    // update folder.
    if (c.baixou) {
        EXPECT_EQ(app::AUPNeedVersion(tmp.path(), "farmavigil"), "2.5.10.0");
    }
}

// The name lambda turns each case's nome into the test name, so names must be unique and valid
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Casos, JanelaAtualizacao,
    ::testing::Values(
        // The build decides even though the other components differ from the running 1.0.0.
        CasoAtualizacao{"MesmoBuild", Cenario::Atualizado, 0, nullptr, "Seu sistema já está atualizado!!!", false},
        CasoAtualizacao{"NovaVersao", Cenario::Baixa, 7,
                        "Atualização efetuada com sucesso!!! O programa deverá ser reiniciado!!!",
                        "Atualização efetuada com sucesso!!!", true},
        CasoAtualizacao{"PacoteAdulterado", Cenario::Adulterado, 7,
                        "A assinatura do pacote de atualização SNGPC.ZIP não confere", "assinatura", false},
        CasoAtualizacao{"FabricanteInacessivel", Cenario::SemFabricante, 7,
                        "Falha na conexão com o servidor da central!!!", "NAOEXISTE.FDB", false},
        CasoAtualizacao{"PacoteAusente", Cenario::SemPacote, 7, "Falha na conexão com o Servidor da Central!!!", "404",
                        false}),
    [](const auto& i) { return std::string(i.param.nome); });

}  // namespace
