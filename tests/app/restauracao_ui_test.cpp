// TFrmRestauracao: the question, the restore with its status lines, the swap and its refusal.
#include "app/FRestauracao.h"
#include "app/JanelasTeste.h"
#include "data/ArquivosBanco.h"
#include "data/UBackup.h"
#include "data/URestauracao.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using testes::conectar;
using testsupport::BancoTeste;

namespace {

// Opens its own attachment and a read-only transaction to read PADRAO.NOME, so the check looks at
// the database file itself and not at dm, which a confirmed restore leaves disconnected. The inner
// scope ends the transaction before the detach.
QString lerNome(const fb::ConnectionParams& p) {
    fb::Attachment att;
    att.attach(p);
    QString nome;
    {
        fb::Transaction t(att, fb::TransactionMode::ReadOnly);
        nome = fb::Statement(t, "SELECT NOME FROM PADRAO").scalar().toString();
    }
    att.detach();
    return nome;
}

// One scenario per instance: whether the question is answered yes, whether a second connection
// holds the database, which result message is expected, and what NOME the database ends with.
struct CasoRestauracao {
    const char* nome;
    bool confirma;
    bool outraConexao;  // another workstation holds the database
    const char* mensagem;
    const char* nomeFinal;  // PADRAO.NOME of the database afterwards
};

class JanelaRestauracao : public ::testing::TestWithParam<CasoRestauracao> {};

TEST_P(JanelaRestauracao, AsksRestoresAndSwapsOrKeepsTheDatabase) {
    const CasoRestauracao& c = GetParam();
    BancoTeste banco;
    ScriptedDialogs dialogs;
    auto dm = conectar(banco);
    const QString pastaBackup = data::PastaBackupPrograma(banco.pasta());
    // The backup is taken while NOME is 'NO BACKUP', and the live database is then set to 'ATUAL',
    // so the final NOME shows whether the backup replaced the database.
    dm->Executar("UPDATE PADRAO SET NOME = 'NO BACKUP'");
    // The backup is written into the folder from PastaBackupPrograma, where the window finds it as
    // its only listed file.
    fb::backupDatabase(dm->parametrosConexao(), QDir(pastaBackup).filePath("BackupSNGPC_01022025_0905.fbk"));
    dm->Executar("UPDATE PADRAO SET NOME = 'ATUAL'");
    fb::Attachment outro;
    // In BancoEmUso this attachment stays open through the restore, and the expected result is the
    // failed-swap message with NOME still 'ATUAL'.
    if (c.outraConexao) outro.attach(banco.parametros());

    app::TFrmRestauracao w(nullptr, *dm);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.windowTitle(), "Restauração do Backup");
    EXPECT_EQ(w.pastaSelecionada(), pastaBackup);
    ASSERT_EQ(w.LbArquivos->count(), 1);
    EXPECT_EQ(w.arquivoSelecionado(), QDir(pastaBackup).filePath("BackupSNGPC_01022025_0905.fbk"));
    // The answer is queued before the key press because the question is asked modally from inside
    // the click.
    dialogs.answerQuestion(c.confirma);
    w.BtnRestaurar->setFocus();
    QTest::keyClick(w.BtnRestaurar, Qt::Key_Return);

    // The question is always the first dialog; a confirmed restore adds exactly one result
    // message, and a refusal adds nothing.
    ASSERT_EQ(dialogs.calls().size(), c.confirma ? 2 : 1);
    EXPECT_EQ(dialogs.calls().front().text, QString::fromUtf8(data::PerguntaRestauracao));
    if (c.confirma) {
        EXPECT_EQ(dialogs.calls().back().text, QString::fromUtf8(c.mensagem));
    }
    // After a confirmed restore the window asks for the program to end, dm is disconnected, the
    // window hides and LbStatus has lines; answering no leaves all four as they were.
    EXPECT_EQ(w.encerrarPrograma(), c.confirma);
    EXPECT_EQ(dm->Conectado(), !c.confirma);
    EXPECT_EQ(w.isVisible(), !c.confirma);
    EXPECT_EQ(w.LbStatus->count() > 0, c.confirma);
    if (c.confirma) {
        EXPECT_FALSE(dm->FazBackup);
    }
    // The second attachment is released before the database is read and the files are checked.
    if (outro.isAttached()) outro.detach();

    EXPECT_EQ(lerNome(banco.parametros()), QString(c.nomeFinal));
    // Only a completed swap leaves the backup's 'NO BACKUP' in the database.
    const bool trocado = QString(c.nomeFinal) == "NO BACKUP";
    // A completed swap keeps the old database under NomeBancoAnterior. A confirmed restore whose
    // swap failed leaves the restored file at ArquivoRestauracao instead, and an unconfirmed one
    // creates neither file.
    EXPECT_EQ(QFileInfo::exists(data::NomeBancoAnterior(banco.caminho())), trocado);
    EXPECT_EQ(QFileInfo::exists(data::ArquivoRestauracao(banco.parametros())), c.confirma && !trocado);
}

// The last argument names each instance after its nome field.
INSTANTIATE_TEST_SUITE_P(
    Casos, JanelaRestauracao,
    ::testing::Values(CasoRestauracao{"RespondidoNao", false, false, "", "ATUAL"},
                      CasoRestauracao{"Confirmado", true, false, data::MensagemRestauracaoSucesso, "NO BACKUP"},
                      CasoRestauracao{"BancoEmUso", true, true, data::MensagemRestauracaoFalhaTroca, "ATUAL"}),
    [](const auto& i) { return std::string(i.param.nome); });

}  // namespace
