/*
 * Checks ScriptedDialogs, which replaces the Dialogs instance while it exists and restores the
 * previous one when destroyed. It records each call with its kind, title and text, and answers
 * questions and file choices from queues filled in advance, in call order. A call with nothing
 * queued, or a queued answer still unused when the object goes out of scope, is reported as a
 * nonfatal gtest failure. The last three tests catch those failures with EXPECT_NONFATAL_FAILURE.
 */
#include "common/Dialogs.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

using Kind = ScriptedDialogs::Kind;

TEST(ScriptedDialogs, InstallsItselfWhileItLives) {
    Dialogs* before = &Dialogs::instance();
    // Outside any scripted scope the instance is a QtDialogs.
    EXPECT_NE(dynamic_cast<QtDialogs*>(before), nullptr);
    {
        ScriptedDialogs scripted;
        EXPECT_EQ(&Dialogs::instance(), &scripted);
    }
    EXPECT_EQ(&Dialogs::instance(), before);
}

TEST(ScriptedDialogs, RecordsMessagesAndAnswersFromTheScript) {
    ScriptedDialogs scripted;
    // The question answers are used in order. The two file answers go to openFile and then
    // chooseFolder, and the empty one answers the folder choice.
    scripted.answerQuestion(true);
    scripted.answerQuestion(false);
    scripted.answerFile("/tmp/entrada.xml");
    scripted.answerFile(QString());

    Dialogs& d = Dialogs::instance();
    d.warning(nullptr, "Atenção", "CNPJ inválido.");
    EXPECT_TRUE(d.question(nullptr, "Confirmação", "Confirma a exclusão ?"));
    EXPECT_FALSE(d.question(nullptr, "Confirmação", "Deseja salvar as alterações ?"));
    d.information(nullptr, "Aviso", "Gravado.");
    d.error(nullptr, "Erro", "Falha.");
    EXPECT_EQ(d.openFile(nullptr, "Abrir", "/tmp", "XML (*.xml)"), "/tmp/entrada.xml");
    EXPECT_EQ(d.chooseFolder(nullptr, "Pasta", "/tmp"), QString());

    // All seven calls are recorded in call order, so openFile is at index 5 and chooseFolder at 6.
    ASSERT_EQ(scripted.calls().size(), 7);
    EXPECT_EQ(scripted.calls().at(0).kind, Kind::Warning);
    EXPECT_EQ(scripted.calls().at(0).title, "Atenção");
    EXPECT_EQ(scripted.calls().at(0).text, "CNPJ inválido.");
    EXPECT_EQ(scripted.calls().at(5).kind, Kind::OpenFile);
    EXPECT_EQ(scripted.calls().at(6).kind, Kind::ChooseFolder);
    EXPECT_EQ(scripted.texts(Kind::Question), QStringList({"Confirma a exclusão ?", "Deseja salvar as alterações ?"}));
    // messages() collects warning, information and error texts but leaves out questions.
    EXPECT_EQ(scripted.messages(), QStringList({"CNPJ inválido.", "Gravado.", "Falha."}));
}

TEST(ScriptedDialogs, AnUnscriptedQuestionFailsTheTest) {
    // The unscripted question returns false, and the failure names its title and text.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs scripted;
            EXPECT_FALSE(Dialogs::instance().question(nullptr, "Confirmação", "Deseja excluir esta empresa ?"));
        },
        "Unscripted question: title \"Confirmação\", text \"Deseja excluir esta empresa ?\"");
}

TEST(ScriptedDialogs, AnUnscriptedFileChoiceFailsTheTest) {
    // An unscripted save-file choice returns an empty path.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs scripted;
            EXPECT_EQ(Dialogs::instance().saveFile(nullptr, "Salvar", "/tmp/a.pdf", "PDF (*.pdf)"), QString());
        },
        "Unscripted save-file choice");
}

TEST(ScriptedDialogs, AnAnswerNeverAskedForFailsTheTest) {
    // Only an answer is queued and nothing asks for it, so the failure comes when the block ends.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs scripted;
            scripted.answerQuestion(true);
        },
        "never asked for");
}

}  // namespace
