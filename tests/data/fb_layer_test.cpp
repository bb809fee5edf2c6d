// The Firebird access layer against real database files (embedded engine).
#include "data/fb/Firebird.h"
#include "support/TestDirs.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using testsupport::TestDir;

namespace {

// Fixture that gives each test a fresh database file inside its own temporary directory. The
// connection parameters are kept so tests can reattach, copy or drop that database.
class FbLayer : public ::testing::Test {
protected:
    // create() both makes the file and leaves att attached, so each test can run DDL right away.
    void SetUp() override {
        params.database = dir.file("layer.fdb");
        att.create(params);
    }
    // Members are destroyed in reverse order, so att goes first and the directory, declared first,
    // outlives the attachment that uses its file.
    TestDir dir;
    fb::ConnectionParams params;
    fb::Attachment att;
};

// Inserts one row with every column set and a second row with only ID set. It then checks that
// every value reads back exactly, including NULLs.
TEST_F(FbLayer, RoundTripsEveryColumnTypeExactly) {
    att.executeImmediate(
        "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(10), SIGLA CHAR(4), "
        "QTD NUMERIC(18,6), PRECO NUMERIC(9,2), PEQ NUMERIC(4,1), GRANDE BIGINT, DIA DATE, HORA TIME, "
        "MOMENTO TIMESTAMP, OBS BLOB SUB_TYPE TEXT, REAL_ DOUBLE PRECISION)");
    fb::Transaction t(att);
    fb::Statement ins(t,
                      "INSERT INTO T VALUES (:ID, :NOME, :SIGLA, :QTD, :PRECO, :PEQ, :GRANDE, :DIA, :HORA, "
                      ":MOMENTO, :OBS, :REAL_)");
    // charLength is the declared length in characters, taken from VARCHAR(10) and CHAR(4).
    EXPECT_EQ(ins.param(ins.paramIndex("NOME")).charLength, 10u);
    EXPECT_EQ(ins.param(ins.paramIndex("SIGLA")).charLength, 4u);
    ins.set("ID", 1);
    ins.set("NOME", QString::fromUtf8("Ação ÿé"));
    ins.set("SIGLA", "AB");
    // Decimal{value, scale} is a scaled integer: 123456789012345 at scale 6 is 123456789.012345,
    // as the read-back check expects.
    ins.set("QTD", fb::toVariant(fb::Decimal{123456789012345, 6}));
    // A string with a comma as decimal separator is accepted; at scale 2 it comes back as 1234.50.
    ins.set("PRECO", "1234,5");
    // PEQ has scale 1, so -2.25 must round half away from zero to -2.3, not to -2.2.
    ins.set("PEQ", -2.25);
    // This value is beyond the 53-bit precision of a double, so it only survives if BIGINT is
    // carried as an integer all the way.
    ins.set("GRANDE", Q_INT64_C(9000000000000000001));
    ins.set("DIA", QDate(2024, 3, 5));
    ins.set("HORA", QTime(13, 45, 30, 250));
    ins.set("MOMENTO", QDateTime(QDate(1858, 11, 16), QTime(23, 59, 59)));
    // More than 65535 characters, ending in a multi-byte character, so the length and suffix
    // checks catch any truncated blob or lost final character.
    ins.set("OBS", QString(70000, QChar('x')) + QString::fromUtf8("ç"));
    ins.set("REAL_", 0.1);
    ins.execute();
    EXPECT_EQ(ins.affectedRows(), 1);
    // clearParams sets every parameter back to NULL, so row 2 gets only ID; the final loop expects
    // every other column to read as an invalid (NULL) QVariant.
    ins.clearParams();
    ins.set("ID", 2);
    ins.execute();
    t.commit();

    // A separate read-only transaction, started after the commit, sees both rows.
    fb::Transaction r(att, fb::TransactionMode::ReadOnly);
    fb::Statement sel(r, "SELECT * FROM T ORDER BY ID");
    auto rows = sel.fetchAll();
    ASSERT_EQ(rows.size(), 2u);
    const fb::Row& a = rows[0];
    EXPECT_EQ(a.value("NOME").toString(), QString::fromUtf8("Ação ÿé"));
    EXPECT_EQ(a.value("SIGLA").toString(), "AB");  // CHAR padding trimmed
    ASSERT_TRUE(fb::isDecimal(a.value("QTD")));
    EXPECT_EQ(a.value("QTD").value<fb::Decimal>().value, 123456789012345);
    EXPECT_EQ(a.value("QTD").value<fb::Decimal>().toString(), "123456789.012345");
    EXPECT_EQ(a.value("PRECO").value<fb::Decimal>().toString(), "1234.50");
    EXPECT_EQ(a.value("PEQ").value<fb::Decimal>().toString(), "-2.3");  // half away from zero
    EXPECT_DOUBLE_EQ(a.value("PRECO").toDouble(), 1234.5);
    EXPECT_EQ(a.value("GRANDE").toLongLong(), Q_INT64_C(9000000000000000001));
    EXPECT_EQ(a.value("DIA").toDate(), QDate(2024, 3, 5));
    EXPECT_EQ(a.value("HORA").toTime(), QTime(13, 45, 30, 250));
    EXPECT_EQ(a.value("MOMENTO").toDateTime(), QDateTime(QDate(1858, 11, 16), QTime(23, 59, 59)));
    EXPECT_EQ(a.value("OBS").toString().size(), 70001);
    EXPECT_TRUE(a.value("OBS").toString().endsWith(QString::fromUtf8("ç")));
    EXPECT_DOUBLE_EQ(a.value("REAL_").toDouble(), 0.1);
    // Column 0 is ID, which is set, so the loop starts at 1.
    for (int i = 1; i < rows[1].size(); ++i) EXPECT_FALSE(rows[1].at(i).isValid()) << i;
}

// Named parameters become positional ? markers only outside string literals, quoted identifiers
// and comments. Names are upper-cased and listed once per occurrence, so a repeated name fills
// several positions.
TEST_F(FbLayer, NamedParametersIgnoreLiteralsCommentsAndRepeat) {
    QStringList names;
    const QString sql = fb::rewriteNamedParams(
        "SELECT ':X', \"A:B\" FROM T -- :C\n WHERE A = :Par1 /* :D */ AND B = :par1 AND C = :Z_2", &names);
    EXPECT_EQ(sql, "SELECT ':X', \"A:B\" FROM T -- :C\n WHERE A = ? /* :D */ AND B = ? AND C = ?");
    EXPECT_EQ(names, QStringList({"PAR1", "PAR1", "Z_2"}));

    fb::Transaction t(att);
    // :V appears twice; one set() call must fill both positions, giving 21 + 21 = 42.
    fb::Statement s(t, "SELECT CAST(:V AS INTEGER) + CAST(:V AS INTEGER) FROM RDB$DATABASE");
    // Lookup ignores case: "v" matches :V.
    s.set("v", 21);
    EXPECT_EQ(s.scalar().toInt(), 42);
    // An unknown name throws instead of being silently ignored.
    EXPECT_THROW(s.set("NADA", 1), fb::Error);
}

TEST_F(FbLayer, ErrorsCarryTheEnginesMessage) {
    att.executeImmediate("CREATE TABLE K (ID INTEGER NOT NULL PRIMARY KEY)");
    fb::Transaction t(att);
    fb::Statement ins(t, "INSERT INTO K VALUES (1)");
    ins.execute();
    // Running the same statement again repeats ID 1. The error keeps the engine's constraint text
    // and is not reported as a lost connection.
    try {
        ins.execute();
        FAIL() << "duplicate key accepted";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.message().contains("violation of PRIMARY or UNIQUE KEY constraint")) << e.message().toStdString();
        EXPECT_FALSE(e.isConnectionLost());
    }
    // Bad SQL is rejected when the statement is constructed, before any execute.
    EXPECT_THROW(fb::Statement(t, "SELEC nonsense"), fb::Error);
}

// Four characters into VARCHAR(3) must throw at execute rather than store a cut-down value.
TEST_F(FbLayer, TooLongTextIsRefusedNotCut) {
    att.executeImmediate("CREATE TABLE S (V VARCHAR(3))");
    fb::Transaction t(att);
    fb::Statement ins(t, "INSERT INTO S VALUES (:V)");
    ins.set("V", "ABCD");
    EXPECT_THROW(ins.execute(), fb::Error);
}

TEST_F(FbLayer, ExecutableProcedureReturnsOutputs) {
    att.executeImmediate(
        "CREATE PROCEDURE P (A INTEGER, B NUMERIC(18,6)) RETURNS (SOMA NUMERIC(18,6), TXT VARCHAR(20)) AS "
        "BEGIN SOMA = :A + :B; TXT = 'ok ' || :A; END");
    fb::Transaction t(att);
    fb::Statement s(t, "EXECUTE PROCEDURE P(:A, :B)");
    // EXECUTE PROCEDURE is recognised, and execute() then returns the procedure's single output
    // row directly.
    EXPECT_TRUE(s.isProcedureCall());
    s.set("A", 2);
    // 500000 at scale 6 is 0.5, so SOMA = 2 + 0.5 comes back at the output's scale 6 as 2.500000.
    s.set("B", fb::toVariant(fb::Decimal{500000, 6}));
    fb::Row r = s.execute();
    EXPECT_EQ(r.value("SOMA").value<fb::Decimal>().toString(), "2.500000");
    EXPECT_EQ(r.value("TXT").toString(), "ok 2");
}

TEST_F(FbLayer, UncommittedWorkIsRolledBackAndReadOnlyRefusesWrites) {
    att.executeImmediate("CREATE TABLE R (V INTEGER)");
    {
        fb::Transaction t(att);
        fb::Statement(t, "INSERT INTO R VALUES (1)").execute();
    }  // destroyed without commit
    fb::Transaction ro(att, fb::TransactionMode::ReadOnly);
    EXPECT_EQ(fb::Statement(ro, "SELECT COUNT(*) FROM R").scalar().toInt(), 0);
    // The read-only mode is enforced by the engine at execute, surfacing as fb::Error.
    EXPECT_THROW(fb::Statement(ro, "INSERT INTO R VALUES (2)").execute(), fb::Error);
}

// Covers the attachment lifecycle: ping is false while detached and true after reattach. drop()
// deletes the file, so a fresh attachment to the same path then fails.
TEST_F(FbLayer, ReattachAndDrop) {
    att.detach();
    EXPECT_FALSE(att.ping());
    att.attach(params);
    EXPECT_TRUE(att.ping());
    EXPECT_GT(att.attachmentId(), 0);
    att.drop();
    EXPECT_FALSE(QFileInfo::exists(params.database));
    fb::Attachment other;
    EXPECT_THROW(other.attach(params), fb::Error);
}

// The backup runs with the fixture detached. The callback receives each verbose line, and one of
// them must name table B.
TEST_F(FbLayer, BackupAndRestoreDeliverVerboseLines) {
    att.executeImmediate("CREATE TABLE B (V VARCHAR(20))");
    att.executeImmediate("INSERT INTO B VALUES ('guardado')");
    att.detach();
    QStringList lines;
    const QString fbk = dir.file("copia.fbk");
    fb::backupDatabase(params, fbk, [&](const QString& l) { lines << l; });
    EXPECT_TRUE(QFileInfo::exists(fbk));
    EXPECT_GT(lines.size(), 5);
    EXPECT_TRUE(lines.join('\n').contains("writing data for table B")) << lines.join('\n').toStdString();

    fb::ConnectionParams restored = params;
    // Restoring to a new file name leaves the original database untouched and proves the data came
    // from the backup.
    restored.database = dir.file("restaurado.fdb");
    QStringList rlines;
    fb::restoreDatabase(restored, fbk, false, [&](const QString& l) { rlines << l; });
    EXPECT_GT(rlines.size(), 5);
    fb::Attachment r;
    r.attach(restored);
    fb::Transaction t(r, fb::TransactionMode::ReadOnly);
    EXPECT_EQ(fb::Statement(t, "SELECT V FROM B").scalar().toString(), "guardado");

    // A backup file that does not exist makes the restore throw.
    EXPECT_THROW(fb::restoreDatabase(restored, dir.file("nao-existe.fbk"), true), fb::Error);
}

// One case: the typed text, the text expected after storing, and the characters the refusal
// message must list.
struct CasoLatin1 {
    const char* digitado;
    const char* gravado;  // empty: refused
    const char* semForma;
};

// Reuses FbLayer so every parameter set gets its own fresh database.
class TextoLatin1 : public FbLayer, public ::testing::WithParamInterface<CasoLatin1> {};

// Characters the ISO8859_1 connection cannot hold become their usual Latin-1 or ASCII forms
// before binding; a character without one is refused naming the field, and nothing is written.
TEST_P(TextoLatin1, CommonCharactersMappedTheRestRefusedNamingTheField) {
    const CasoLatin1& c = GetParam();
    att.executeImmediate("CREATE TABLE L (ID INTEGER, NOME VARCHAR(40), OBS BLOB SUB_TYPE TEXT)");
    const QString digitado = QString::fromUtf8(c.digitado);
    // The VARCHAR column and the text blob go through the same mapping and are checked separately.
    // The DELETE at the end of each pass leaves the table empty for the next column.
    for (const char* coluna : {"NOME", "OBS"}) {
        SCOPED_TRACE(coluna);
        fb::Transaction t(att);
        fb::Statement ins(t, QStringLiteral("INSERT INTO L (ID, %1) VALUES (1, :%1)").arg(coluna));
        ins.set(coluna, digitado);
        if (*c.gravado) {
            ins.execute();
            t.commit();
        } else {
            try {
                ins.execute();
                ADD_FAILURE() << "stored";
            } catch (const fb::Error& e) {
                EXPECT_EQ(e.message(), QStringLiteral("O campo %1 contém caracteres que não podem ser gravados: %2. "
                                                      "Troque-os por letras, números ou sinais comuns.")
                                           .arg(coluna, QString::fromUtf8(c.semForma)));
            }
            // After a refusal, the rollback and the empty read-back together show that nothing was
            // written.
            t.rollback();
        }
        fb::Transaction r(att, fb::TransactionMode::ReadOnly);
        const auto linhas = fb::Statement(r, QStringLiteral("SELECT %1 FROM L").arg(coluna)).fetchAll();
        if (*c.gravado) {
            ASSERT_EQ(linhas.size(), 1u);
            EXPECT_EQ(linhas[0].at(0).toString(), QString::fromUtf8(c.gravado));
        } else {
            EXPECT_TRUE(linhas.empty());
        }
        r.commit();
        att.executeImmediate("DELETE FROM L");
    }
}

// The first case is plain Latin-1 and stays unchanged. The next two turn typographic marks, the
// euro sign, ligatures and non-Latin-1 letters into near forms. The last two are refused; the
// snowman appears twice but is listed once, in order of first appearance.
INSTANTIATE_TEST_SUITE_P(Tabela, TextoLatin1,
                         ::testing::Values(CasoLatin1{"Açúcar ÿ ½ «a»", "Açúcar ÿ ½ «a»", ""},
                                           CasoLatin1{"“Dipirona” – 5€ … ‘x’", "\"Dipirona\" - 5EUR ... 'x'", ""},
                                           CasoLatin1{"Œuvre ﬁta Łódź ő", "OEuvre fita Lódz o", ""},
                                           CasoLatin1{"Ok ☃ e 😀 e ☃", "", "☃😀"}, CasoLatin1{"中文", "", "中文"}));

// Engine messages are read in the encoding they are written in: a file name in UTF-8 and an
// exception text in the connection's Latin-1 both reach the user as typed.
TEST_F(FbLayer, EngineMessagesKeepAccentedPathsAndTexts) {
    // The path contains accented directory names that do not exist. The error must quote that path
    // unchanged.
    fb::ConnectionParams ausente = params;
    ausente.database = dir.file("Açaí São/VORDANE.FDB");
    try {
        fb::Attachment a;
        a.attach(ausente);
        FAIL() << "attached to a missing file";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.message().contains(dir.file("Açaí São/VORDANE.FDB"))) << e.message().toStdString();
    }

    // The exception is defined with one text but raised with a replacement, and the check expects
    // the replacement text.
    att.executeImmediate("CREATE EXCEPTION EXC_TESTE 'Operação inválida'");
    fb::Transaction t(att);
    try {
        fb::Statement(t, "EXECUTE BLOCK AS BEGIN EXCEPTION EXC_TESTE 'Farmácia sem licença: ação negada'; END")
            .execute();
        FAIL() << "no exception";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.message().contains("Farmácia sem licença: ação negada")) << e.message().toStdString();
    }
}

// Each case pairs raw bytes from the engine with the text that must result. The fourth case holds
// sequences that are not valid UTF-8 and expects them kept one character per byte instead of
// dropped.
TEST(TextoDoMotor, MixedUtf8AndLatin1BytesAreEachReadAsWritten) {
    const struct {
        QByteArray bytes;
        const char* texto;
    } casos[] = {
        {"arquivo \"/dados/A\xC3\xA7\x61\xC3\xAD/VORDANE.FDB\"", "arquivo \"/dados/Açaí/VORDANE.FDB\""},
        {"Opera\xE7\xE3o inv\xE1lida", "Operação inválida"},
        {"/A\xC3\xA7\x61\xC3\xAD: A\xC7\xC3O", "/Açaí: AÇÃO"},
        {"\xC0\x80 \xED\xA0\x80 \xF4\x90\x80\x80 \xE2\x82", "À\u0080 í\u00A0\u0080 ô\u0090\u0080\u0080 â\u0082"},
        {"emoji \xF0\x9F\x98\x80", "emoji 😀"},
    };
    // The hex dump in a failure message shows which byte sequence failed.
    for (const auto& c : casos)
        EXPECT_EQ(fb::fromEngineText(c.bytes.constData(), int(c.bytes.size())), QString::fromUtf8(c.texto))
            << c.bytes.toHex().constData();
}

TEST(Decimal, ConversionsAndRounding) {
    struct Case { QVariant in; int scale; QString out; };
    // 2.675 as a double lies slightly below 2.675, so the expected 2.68 rules out plain binary
    // rounding. "1.234,56" reads the dot as a thousands separator, and -10.005 rounds away from
    // zero.
    const Case cases[] = {
        {QVariant(1), 3, "1.000"},         {QVariant(2.675), 2, "2.68"},
        {QVariant("0,5"), 6, "0.500000"},  {QVariant("1.234,56"), 2, "1234.56"},
        {QVariant("-10.005"), 2, "-10.01"}, {QVariant(QString("7")), 0, "7"},
    };
    for (const auto& c : cases) EXPECT_EQ(fb::toDecimal(c.in, c.scale).toString(), c.out) << c.in.toString().toStdString();
    // Text that is not a number throws instead of becoming zero.
    EXPECT_THROW(fb::toDecimal(QVariant("abc"), 2), fb::Error);
    // Equality compares numeric value across scales: 15 at scale 1 and 1500 at scale 3 are both
    // 1.5.
    EXPECT_EQ((fb::Decimal{15, 1}), (fb::Decimal{1500, 3}));
    EXPECT_DOUBLE_EQ(fb::toVariant(fb::Decimal{-125, 2}).toDouble(), -1.25);
    EXPECT_EQ(fb::toVariant(fb::Decimal{-125, 2}).toString(), "-1.25");
}

}  // namespace
