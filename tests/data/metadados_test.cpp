// A database upgraded from version 0 through every step has exactly the metadata of a new one.
#include "banco_versao.h"
#include "data/Esquema.h"
#include "data/UAtualizaBanco.h"
#include "support/BancoTeste.h"
#include "support/ScriptedDialogs.h"

#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace {

// Texts of PSQL bodies and view sources compared without layout differences.
QString normalizar(const QVariant& v) {
    // The regex is built once. Runs of spaces, tabs and line breaks collapse to one space, so
    // sources that differ only in layout compare equal.
    static const QRegularExpression espacos(QStringLiteral("\\s+"));
    return v.toString().replace(espacos, QStringLiteral(" ")).trimmed();
}

// A null becomes "<null>" so it differs from an empty value. Values are trimmed because
// system-table names are fixed-width and padded with blanks.
QString campo(const fb::Row& r, int i) {
    const QVariant v = r.at(i);
    if (!v.isValid() || v.isNull()) return QStringLiteral("<null>");
    return v.toString().trimmed();
}

// Each category is a sorted list of one line per object.
using Metadados = std::map<QString, QStringList>;

// Each row becomes one line, its columns joined by " | ". Columns whose index is in fontes go
// through normalizar, the others through campo. Sorting makes the comparison independent of fetch
// order. Worked index for domains: name is column 0, kTipoCampo fills 1 to 7, null flag is 8, so
// {9, 10} are the default and validation sources.
QStringList consultar(fb::Attachment& att, const QString& sql, const std::vector<int>& fontes = {}) {
    QStringList out;
    for (const fb::Row& r : dbtest::linhas(att, sql)) {
        QStringList partes;
        for (int i = 0; i < r.size(); ++i) {
            const bool fonte = std::find(fontes.begin(), fontes.end(), i) != fontes.end();
            partes << (fonte ? normalizar(r.at(i)) : campo(r, i));
        }
        out << partes.join(QStringLiteral(" | "));
    }
    out.sort();
    return out;
}

// Automatic names (RDB$..., INTEG_...) are not part of the schema.
const char* kNomeIndice =
    "CASE WHEN I.RDB$INDEX_NAME STARTING WITH 'RDB$' THEN '<auto>' ELSE TRIM(I.RDB$INDEX_NAME) END";

// Seven type columns, each null turned into 0, so an unset attribute and a zero compare the same
// in both databases.
const char* kTipoCampo =
    "F.RDB$FIELD_TYPE, COALESCE(F.RDB$FIELD_SUB_TYPE, 0), F.RDB$FIELD_LENGTH, COALESCE(F.RDB$FIELD_SCALE, 0), "
    "COALESCE(F.RDB$FIELD_PRECISION, 0), COALESCE(F.RDB$CHARACTER_LENGTH, 0), COALESCE(F.RDB$CHARACTER_SET_ID, 0)";

// Reads each category from the system tables into one map key, keeping only objects whose
// SYSTEM_FLAG is 0 or null.
Metadados lerMetadados(fb::Attachment& att) {
    Metadados m;
    m["database"] = consultar(att, "SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE");
    m["domains"] = consultar(
        att,
        QStringLiteral("SELECT F.RDB$FIELD_NAME, %1, COALESCE(F.RDB$NULL_FLAG, 0), F.RDB$DEFAULT_SOURCE, "
                       "F.RDB$VALIDATION_SOURCE FROM RDB$FIELDS F "
                       "WHERE COALESCE(F.RDB$SYSTEM_FLAG, 0) = 0 AND F.RDB$FIELD_NAME NOT STARTING WITH 'RDB$'")
            .arg(QLatin1String(kTipoCampo)),
        {9, 10});
    // Tells tables from views by whether VIEW_BLR is set.
    m["relations"] = consultar(att,
                               "SELECT RDB$RELATION_NAME, IIF(RDB$VIEW_BLR IS NULL, 'TABLE', 'VIEW') FROM RDB$RELATIONS "
                               "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
    // Columns with their order inside the relation (a rank, so gaps left by dropped columns
    // do not count), type, user domain and nullability.
    m["fields"] = consultar(
        att,
        QStringLiteral(
            "SELECT RF.RDB$RELATION_NAME, RF.RDB$FIELD_NAME, "
            "(SELECT COUNT(*) FROM RDB$RELATION_FIELDS X WHERE X.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
            "AND X.RDB$FIELD_POSITION < RF.RDB$FIELD_POSITION), "
            "IIF(RF.RDB$FIELD_SOURCE STARTING WITH 'RDB$', '', TRIM(RF.RDB$FIELD_SOURCE)), %1, "
            "COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0), COALESCE(RF.RDB$COLLATION_ID, 0), "
            "COALESCE(RF.RDB$DEFAULT_SOURCE, F.RDB$DEFAULT_SOURCE) "
            "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
            "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
            "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0")
            .arg(QLatin1String(kTipoCampo)),
        {13});
    // Each index line holds its name or <auto>, its table and flags, and the constraint type it
    // backs or INDEX. It ends with its columns joined by commas, read in segment position order.
    m["indices"] = consultar(
        att, QStringLiteral("SELECT %1, I.RDB$RELATION_NAME, COALESCE(I.RDB$UNIQUE_FLAG, 0), "
                            "COALESCE(I.RDB$INDEX_TYPE, 0), COALESCE(I.RDB$INDEX_INACTIVE, 0), "
                            "COALESCE((SELECT TRIM(C.RDB$CONSTRAINT_TYPE) FROM RDB$RELATION_CONSTRAINTS C "
                            "WHERE C.RDB$INDEX_NAME = I.RDB$INDEX_NAME), 'INDEX'), "
                            "(SELECT LIST(TRIM(S.RDB$FIELD_NAME), ',') FROM (SELECT S.RDB$FIELD_NAME FROM "
                            "RDB$INDEX_SEGMENTS S WHERE S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
                            "ORDER BY S.RDB$FIELD_POSITION) S) "
                            "FROM RDB$INDICES I WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0")
                 .arg(QLatin1String(kNomeIndice)));
    // NOT NULL constraints are skipped because nullability is already part of the fields lines.
    // Generated INTEG_ and RDB$ names become <auto>.
    m["constraints"] = consultar(
        att, "SELECT IIF(C.RDB$CONSTRAINT_NAME STARTING WITH 'INTEG_', '<auto>', TRIM(C.RDB$CONSTRAINT_NAME)), "
             "C.RDB$CONSTRAINT_TYPE, C.RDB$RELATION_NAME, "
             "IIF(C.RDB$INDEX_NAME STARTING WITH 'RDB$', '<auto>', TRIM(C.RDB$INDEX_NAME)) "
             "FROM RDB$RELATION_CONSTRAINTS C JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = C.RDB$RELATION_NAME "
             "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND C.RDB$CONSTRAINT_TYPE <> 'NOT NULL'");
    m["views"] = consultar(att,
                           "SELECT RDB$RELATION_NAME, RDB$VIEW_SOURCE FROM RDB$RELATIONS "
                           "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NOT NULL",
                           {1});
    m["generators"] = consultar(att,
                                "SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
    m["exceptions"] = consultar(att,
                                "SELECT RDB$EXCEPTION_NAME, RDB$MESSAGE FROM RDB$EXCEPTIONS "
                                "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
    m["procedures"] = consultar(att,
                                "SELECT RDB$PROCEDURE_NAME, COALESCE(RDB$PROCEDURE_TYPE, 0), RDB$PROCEDURE_SOURCE "
                                "FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
                                {2});
    m["parameters"] = consultar(
        att, QStringLiteral("SELECT P.RDB$PROCEDURE_NAME, P.RDB$PARAMETER_TYPE, P.RDB$PARAMETER_NUMBER, "
                            "P.RDB$PARAMETER_NAME, %1, COALESCE(P.RDB$NULL_FLAG, 0) "
                            "FROM RDB$PROCEDURE_PARAMETERS P JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE "
                            "JOIN RDB$PROCEDURES X ON X.RDB$PROCEDURE_NAME = P.RDB$PROCEDURE_NAME "
                            "WHERE COALESCE(X.RDB$SYSTEM_FLAG, 0) = 0")
                 .arg(QLatin1String(kTipoCampo)));
    m["triggers"] = consultar(att,
                              "SELECT RDB$TRIGGER_NAME, COALESCE(RDB$RELATION_NAME, ''), RDB$TRIGGER_TYPE, "
                              "RDB$TRIGGER_SEQUENCE, COALESCE(RDB$TRIGGER_INACTIVE, 0), RDB$TRIGGER_SOURCE "
                              "FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
                              {5});
    return m;
}

// Lists the lines found in only one of the two lists, each cut to 300 characters so a long
// procedure source does not flood the failure message.
QString diferenca(const QStringList& atualizado, const QStringList& novo) {
    QStringList so1, so2;
    for (const QString& s : atualizado)
        if (!novo.contains(s)) so1 << s.left(300);
    for (const QString& s : novo)
        if (!atualizado.contains(s)) so2 << s.left(300);
    return QStringLiteral("only after the upgrade:\n  %1\nonly in a new database:\n  %2")
        .arg(so1.join(QStringLiteral("\n  ")), so2.join(QStringLiteral("\n  ")));
}

// Creates a base database, upgrades it through every step with scripted dialogs, reads its
// metadata, then builds a new database with CriarBancoDados and compares the two category by
// category.
TEST(Metadados, AnUpgradeFromTheBaseDatabaseEndsWithTheSchemaOfANewDatabase) {
    testsupport::TestDir dir;
    const QString base = dir.file("VORDANE.FDB");
    dbtest::criarBancoBase(base);
    data::TDatacliente dm(dir.path());
    dm.CarregarParametrosConexao("SYSDBA", "");
    dm.Conectar();
    {
        ScriptedDialogs dialogs;
        // This scripted answer is consumed by the one question the upgrade asks. The only message
        // left afterwards must be the upgrade warning.
        dialogs.answerQuestion(false);  // the product-name split of step 3
        const auto r = dbtest::atualizarComDialogos(dm);
        ASSERT_FALSE(r.falhou) << dialogs.messages().join("\n").toStdString();
        ASSERT_EQ(r.versao, data::VersaoAtualEsquema);
        ASSERT_EQ(r.etapasExecutadas, data::VersaoAtualEsquema - 1);  // every step but 7
        EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(data::mensagens::AvisoAtualizacao)});
    }
    const Metadados atualizado = lerMetadados(dm.IBVordane());
    dm.Desconectar();

    const QString novoCaminho = dir.file("NOVO.FDB");
    fb::ConnectionParams p;
    p.database = novoCaminho;
    data::CriarBancoDados(p);
    fb::Attachment att;
    att.attach(p);
    const Metadados novo = lerMetadados(att);
    att.detach();

    // Both maps must have the same categories. Each category of the new database must be
    // non-empty, except exceptions, and equal line for line to the upgraded one.
    ASSERT_EQ(atualizado.size(), novo.size());
    for (const auto& [categoria, linhas] : novo) {
        const QStringList& outras = atualizado.at(categoria);
        EXPECT_FALSE(linhas.isEmpty() && categoria != "exceptions") << categoria.toStdString();
        EXPECT_TRUE(outras == linhas) << categoria.toStdString() << ":\n" << diferenca(outras, linhas).toStdString();
    }
}

// The comparison is sharp enough to see what the last steps change.
TEST(Metadados, ADatabaseAt43DiffersInItsKeysAndNullability) {
    // A database held at version 43 is compared with a current test database, both read with the
    // same lerMetadados.
    dbtest::BancoVersao v43(43);
    testsupport::BancoTeste v46;
    fb::Attachment a, b;
    a.attach(v43.parametros());
    b.attach(v46.parametros());
    const Metadados antigo = lerMetadados(a);
    const Metadados atual = lerMetadados(b);
    a.detach();
    b.detach();
    // Step 44 makes the registrations NOT NULL and puts them in the primary keys.
    for (const char* categoria : {"fields", "indices"})
        EXPECT_TRUE(antigo.at(categoria) != atual.at(categoria)) << categoria;
    // The index difference must mention REGISTROMS, the column step 44 adds to the keys.
    EXPECT_TRUE(diferenca(antigo.at("indices"), atual.at("indices")).contains("REGISTROMS"));
    for (const char* categoria : {"generators", "exceptions"})
        EXPECT_TRUE(antigo.at(categoria) == atual.at(categoria)) << categoria;
    // Step 50 adds the electronic book's table and the views that fill it, and nothing else.
    const QStringList doLivro = {"MOVIMENTOSLIVRO", "LIVROENTRADAS", "LIVROSAIDAS", "LIVROPERDAS",
                                 "LIVROTRANSFERENCIAS"};
    // Every old relation and view line must still exist. The names of the added lines, taken
    // before the first "|" (for example "LIVROENTRADAS | VIEW" gives LIVROENTRADAS), must be
    // exactly the book objects. MOVIMENTOSLIVRO is dropped from the views list because it is the
    // table.
    for (const char* categoria : {"relations", "views"}) {
        for (const QString& l : antigo.at(categoria)) EXPECT_TRUE(atual.at(categoria).contains(l)) << categoria;
        QStringList novas;
        for (const QString& l : atual.at(categoria))
            if (!antigo.at(categoria).contains(l)) novas << l.section(QLatin1Char('|'), 0, 0).trimmed();
        novas.sort();
        QStringList esperadas = doLivro;
        if (QLatin1String(categoria) == QLatin1String("views")) esperadas.removeAll(QStringLiteral("MOVIMENTOSLIVRO"));
        esperadas.sort();
        EXPECT_EQ(novas, esperadas) << categoria;
    }
}

}  // namespace
