// TLinhaComando: one statement or a script, its transaction, messages and FazBackup.
#include "app/FLinhaComando.h"
#include "app/JanelasTeste.h"
#include "support/ScriptedDialogs.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using testes::conectar;
using testsupport::BancoTeste;

namespace {

struct CasoComando {
    const char* nome;
    bool script;
    const char* texto;
    bool ok;
    const char* mensagem;   // the whole success text, or a part of the engine's error
    const char* nomeFinal;  // PADRAO.NOME afterwards
};

class LinhaComando : public ::testing::TestWithParam<CasoComando> {};

TEST_P(LinhaComando, RunsInItsOwnTransactionAndReports) {
    const CasoComando& c = GetParam();
    BancoTeste banco;
    ScriptedDialogs dialogs;
    auto dm = conectar(banco);
    dm->Executar("UPDATE PADRAO SET NOME = 'ANTES'");
    // FazBackup starts false so that the test can see a successful run set it to true, and a
    // failed run leave it false.
    dm->FazBackup = false;

    app::TLinhaComando w(nullptr, *dm);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.windowTitle(), "Linha de Comando");
    EXPECT_TRUE(w.RbComandoUnico->isChecked());
    if (c.script) w.RbScript->setChecked(true);
    w.MemoComando->setPlainText(QString::fromUtf8(c.texto));
    w.BtnExecutar->setFocus();
    // Return on the focused button runs the command, the same as a click.
    QTest::keyClick(w.BtnExecutar, Qt::Key_Return);

    // Exactly one dialog appears: an information box with the whole success text, or an error box
    // whose text contains part of the engine's message.
    ASSERT_EQ(dialogs.calls().size(), 1);
    const auto& msg = dialogs.calls().front();
    EXPECT_EQ(msg.kind, c.ok ? ScriptedDialogs::Kind::Information : ScriptedDialogs::Kind::Error);
    if (c.ok) {
        EXPECT_EQ(msg.text, QString::fromUtf8(c.mensagem));
    } else {
        EXPECT_TRUE(msg.text.contains(QString::fromUtf8(c.mensagem))) << msg.text.toStdString();
    }
    // The memo is cleared only after success. On failure it keeps the text for editing, and in
    // every case the focus returns to it.
    EXPECT_EQ(w.MemoComando->toPlainText(), c.ok ? QString() : QString::fromUtf8(c.texto));
    EXPECT_EQ(dm->FazBackup, c.ok);
    EXPECT_EQ(w.focusWidget(), w.MemoComando);
    EXPECT_EQ(dm->ConsultarValor("SELECT NOME FROM PADRAO").toString(), QString::fromUtf8(c.nomeFinal));
}

// In the script case, SET TERM switches the terminator to ^ so that the EXECUTE BLOCK can run, and
// its append turns S1 into S12. A script that fails at any statement undoes the earlier update as
// well, leaving ANTES. INPUT is refused before anything runs.
INSTANTIATE_TEST_SUITE_P(
    Casos, LinhaComando,
    ::testing::Values(
        CasoComando{"ComandoUnico", false, "UPDATE PADRAO SET NOME = 'COMANDO';", true,
                    "Comando executado com sucesso!!!", "COMANDO"},
        CasoComando{"ErroDeSintaxe", false, "UPDAT PADRAO SET NOME = 'X'", false, "Token unknown", "ANTES"},
        CasoComando{"Script", true,
                    "UPDATE PADRAO SET NOME = 'S1';\nSET TERM ^ ;\nEXECUTE BLOCK AS BEGIN UPDATE PADRAO SET NOME = "
                    "NOME || '2'; END^\nSET TERM ; ^\n",
                    true, "Script executado com sucesso!!!", "S12"},
        CasoComando{"ScriptQueFalhaDesfazTudo", true,
                    "UPDATE PADRAO SET NOME = 'PARCIAL';\nINSERT INTO TABELA_INEXISTENTE VALUES (1);\n", false,
                    "TABELA_INEXISTENTE", "ANTES"},
        CasoComando{"ScriptNaoLeArquivos", true, "INPUT /etc/passwd;", false, "INPUT não é permitido", "ANTES"}),
    [](const auto& i) { return std::string(i.param.nome); });

}  // namespace
