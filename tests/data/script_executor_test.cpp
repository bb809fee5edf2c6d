// The script executor on real database files.
#include "data/ScriptExecutor.h"
#include "support/TestDirs.h"

#include <QMap>
#include <gtest/gtest.h>

using testsupport::TestDir;

namespace {

// Each test creates a fresh database file in its own temporary folder; count runs a scalar query
// in a read-only transaction.
class Script : public ::testing::Test {
protected:
    void SetUp() override {
        fb::ConnectionParams p;
        p.database = dir.file("script.fdb");
        att.create(p);
    }
    int count(const QString& sql) {
        fb::Transaction t(att, fb::TransactionMode::ReadOnly);
        return fb::Statement(t, sql).scalar().toInt();
    }
    TestDir dir;
    fb::Attachment att;
};

// Seven pieces are expected: SET NAMES, CREATE TABLE, INSERT, SET TERM ^, the procedure, SET TERM
// ;, COMMIT WORK. The trailing comment adds none. The block comment after CREATE TABLE travels
// with the INSERT, which is why piece 2 is compared after stripSqlComments.
TEST(ScriptSplit, TerminatorsCommentsAndLiteralsNeverSplit) {
    const QString script =
        "SET NAMES ISO8859_1;\n"
        "-- a comment; with a semicolon\n"
        "CREATE TABLE A (V VARCHAR(10)); /* block; comment */\n"
        "INSERT INTO A VALUES ('x;y''z');\n"
        "SET TERM ^ ;\n"
        "CREATE PROCEDURE P AS BEGIN INSERT INTO A VALUES (';'); END^\n"
        "SET TERM ; ^\n"
        "COMMIT WORK;\n"
        "  -- trailing comment only\n";
    QString term;
    // term receives the terminator in effect at the end of the script: ";" after SET TERM ; ^.
    auto pieces = data::ScriptExecutor::split(script, &term);
    ASSERT_EQ(pieces.size(), 7u);
    EXPECT_EQ(data::stripSqlComments(pieces[2].text), "INSERT INTO A VALUES ('x;y''z')");
    EXPECT_EQ(pieces[4].text, "CREATE PROCEDURE P AS BEGIN INSERT INTO A VALUES (';'); END");
    EXPECT_EQ(pieces[4].terminator, "^");
    EXPECT_EQ(term, ";");
    EXPECT_EQ(data::stripSqlComments("/* x */ COMMIT -- y"), "COMMIT");
}

TEST_F(Script, RunsSetTermBlocksDdlAndDataInOneGo) {
    data::ScriptExecutor ex(att);
    ex.run(
        "SET SQL DIALECT 3;\n"
        "CREATE TABLE A (V INTEGER);\n"
        "INSERT INTO A VALUES (1);\n"
        "SET TERM ^ ;\n"
        "CREATE OR ALTER PROCEDURE P (N INTEGER) AS\n"
        "DECLARE I INTEGER = 0;\n"
        "BEGIN\n  WHILE (I < N) DO BEGIN INSERT INTO A VALUES (:I); I = I + 1; END\nEND^\n"
        "SET TERM ; ^\n"
        "EXECUTE PROCEDURE P(3);\n"
        "SELECT * FROM A;\n"
        "COMMIT WORK;\n");
    // One INSERT plus the three rows from P(3), for I = 0, 1, 2, gives 4.
    EXPECT_EQ(count("SELECT COUNT(*) FROM A"), 4);
    EXPECT_EQ(ex.statementsExecuted(), 5);
}

// The second insert breaks the key. The error carries the engine's message and the failing
// statement without its terminator, and the first insert is rolled back too, so 0 rows remain.
TEST_F(Script, StopsAtTheFirstErrorWithTheEnginesMessageAndRollsBack) {
    data::ScriptExecutor ex(att);
    ex.run("CREATE TABLE A (V INTEGER NOT NULL PRIMARY KEY);");
    try {
        ex.run(
            "INSERT INTO A VALUES (1);\n"
            "INSERT INTO A VALUES (1);\n"
            "INSERT INTO A VALUES (3);\n");
        FAIL() << "no error";
    } catch (const data::ScriptError& e) {
        EXPECT_TRUE(e.message().contains("violation of PRIMARY or UNIQUE KEY")) << e.message().toStdString();
        EXPECT_EQ(e.statement(), "INSERT INTO A VALUES (1)");
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM A"), 0);
}

// The script's COMMIT WORK commits the insert of 1, so the failure on NADA rolls back only the
// insert of 2, leaving 1 row.
TEST_F(Script, CommitWorkKeepsWhatCameBeforeAFailure) {
    data::ScriptExecutor ex(att);
    ex.run("CREATE TABLE A (V INTEGER NOT NULL PRIMARY KEY);");
    EXPECT_THROW(ex.run("INSERT INTO A VALUES (1);\nCOMMIT WORK;\nINSERT INTO A VALUES (2);\nINSERT INTO NADA VALUES (1);\n"),
                 data::ScriptError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM A"), 1);
}

// The loader maps paths to text, and INPUT works with quoted and unquoted paths: 7 from P plus 8
// from q.sql sums to 15. A loader that throws surfaces as ScriptError.
TEST_F(Script, InputIncludesScriptsThroughTheLoader) {
    QMap<QString, QString> files{
        {"main.sql", "CREATE TABLE A (V INTEGER);\nINPUT 'objects/p.sql';\nINPUT objects/q.sql;\nEXECUTE PROCEDURE P;\n"},
        {"objects/p.sql", "SET TERM ^ ;\nCREATE PROCEDURE P AS BEGIN INSERT INTO A VALUES (7); END^\nSET TERM ; ^\n"},
        {"objects/q.sql", "INSERT INTO A VALUES (8);\n"},
    };
    data::ScriptExecutor ex(att);
    ex.setLoader([&](const QString& path) {
        if (!files.contains(path)) throw fb::Error("Script não encontrado: " + path);
        return files.value(path);
    });
    ex.runFile("main.sql");
    EXPECT_EQ(count("SELECT SUM(V) FROM A"), 15);
    EXPECT_THROW(ex.run("INPUT 'nada.sql';"), data::ScriptError);
}

}  // namespace
