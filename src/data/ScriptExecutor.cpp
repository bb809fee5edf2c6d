/*
 * Splits isql-style SQL text into statements on a terminator that SET TERM can change, skipping
 * quoted strings and comments so that a terminator inside them does not end a statement. Each run
 * owns one transaction. handleCommand consumes client commands (SET ..., COMMIT, ROLLBACK, INPUT),
 * and executeSql prepares and executes anything else. INPUT loads another script through the
 * loader and runs it recursively in the same transaction and with the same terminator state.
 * Engine errors are wrapped as ScriptError, which carries the failing statement and its source
 * name.
 */
#include "data/ScriptExecutor.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <ibase.h>

namespace data {

namespace {

// Finds the end of the next statement from pos; returns false when only blanks/comments remain.
bool nextStatement(const QString& s, qsizetype& pos, const QString& term, QString* out) {
    const qsizetype n = s.size();
    const qsizetype start = pos;
    qsizetype i = pos;
    while (i < n) {
        const QChar c = s[i];
        // Inside quotes a doubled quote is an escaped quote and does not close them; an
        // unterminated quote runs to the end of the text.
        if (c == '\'' || c == '"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (s[j] == c) {
                    if (j + 1 < n && s[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            i = j + 1;
        } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
            const qsizetype j = s.indexOf('\n', i);
            i = j < 0 ? n : j + 1;
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            const qsizetype j = s.indexOf(QStringLiteral("*/"), i + 2);
            i = j < 0 ? n : j + 2;
        } else if (s.mid(i, term.size()) == term) {
            *out = s.mid(start, i - start);
            // The terminator is matched only outside quotes and comments; pos moves past it, so
            // the next call starts at the following statement.
            pos = i + term.size();
            return true;
        } else {
            ++i;
        }
    }
    pos = n;
    *out = s.mid(start);
    // Trailing text without a terminator still counts as a statement unless it holds only blanks
    // and comments.
    return !stripSqlComments(*out).isEmpty();
}

const QRegularExpression& reSetTerm() {
    // The new terminator is any run of non-blank characters: after SET TERM ^, "^" ends the
    // statements that follow.
    static const QRegularExpression re(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

}  // namespace

QString stripSqlComments(const QString& sql) {
    QString out;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == '\'' || c == '"') {
            qsizetype j = i + 1;
            while (j < n && !(sql[j] == c && !(j + 1 < n && sql[j + 1] == c))) j += (sql[j] == c) ? 2 : 1;
            out += sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            const qsizetype j = sql.indexOf('\n', i);
            // The newline is left to be copied, so the text after a line comment stays on its own
            // line.
            i = j < 0 ? n : j;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            const qsizetype j = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = j < 0 ? n : j + 2;
            out += ' ';
        } else {
            out += c;
            ++i;
        }
    }
    return out.trimmed();
}

std::vector<ScriptExecutor::Piece> ScriptExecutor::split(const QString& script, QString* terminator) {
    std::vector<Piece> pieces;
    // A null or empty terminator starts from ";". The terminator in force at the end is written
    // back, so a caller can split the next text where this one stopped.
    QString term = terminator && !terminator->isEmpty() ? *terminator : QStringLiteral(";");
    qsizetype pos = 0;
    QString stmt;
    while (nextStatement(script, pos, term, &stmt)) {
        pieces.push_back({stmt.trimmed(), term});
        // The terminator changes only after the SET TERM piece is recorded, so that piece carries
        // the old terminator that ended it.
        const auto m = reSetTerm().match(stripSqlComments(stmt));
        if (m.hasMatch()) term = m.captured(1);
    }
    if (terminator) *terminator = term;
    return pieces;
}

ScriptExecutor::ScriptExecutor(fb::Attachment& att) : att_(att), loader_(resourceLoader()) {}

ScriptExecutor::Loader ScriptExecutor::resourceLoader(const QString& fileRoot) {
    return [fileRoot](const QString& path) -> QString {
        // An absolute path is tried alone. Otherwise a file under fileRoot is tried first, then
        // the resource. The first one that opens wins; if none opens, fb::Error is thrown.
        QStringList candidates{QStringLiteral(":/sql/") + path};
        if (!fileRoot.isEmpty()) candidates.prepend(QDir(fileRoot).filePath(path));
        if (QDir::isAbsolutePath(path)) candidates = QStringList{path};
        for (const QString& c : candidates) {
            QFile f(c);
            if (f.open(QIODevice::ReadOnly)) return QString::fromUtf8(f.readAll());
        }
        throw fb::Error(QStringLiteral("Script não encontrado: %1").arg(path));
    };
}

void ScriptExecutor::runFile(const QString& path) {
    run(loader_(path), path);
}

void ScriptExecutor::run(const QString& script, const QString& sourceName) {
    // Each run starts from ";" whatever terminator an earlier run left in force.
    terminator_ = QStringLiteral(";");
    tra_ = std::make_unique<fb::Transaction>(att_);
    try {
        runText(script, sourceName, 0);
        if (tra_->isActive()) tra_->commit();
    } catch (...) {
        // A rollback error is swallowed so that the original error is the one rethrown.
        try {
            tra_->rollback();
        } catch (...) {
        }
        tra_.reset();
        throw;
    }
    tra_.reset();
}

void ScriptExecutor::runText(const QString& script, const QString& sourceName, int depth) {
    qsizetype pos = 0;
    QString stmt;
    while (nextStatement(script, pos, terminator_, &stmt)) {
        if (handleCommand(stmt, sourceName, depth)) continue;
        executeSql(stmt, sourceName);
    }
}

bool ScriptExecutor::handleCommand(const QString& stmt, const QString& sourceName, int depth) {
    const QString bare = stripSqlComments(stmt);
    static const QRegularExpression reNames(QStringLiteral("^SET\\s+NAMES\\s+\\S+$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression reDialect(QStringLiteral("^SET\\s+SQL\\s+DIALECT\\s+(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression reAutoDdl(QStringLiteral("^SET\\s+AUTODDL(\\s+(ON|OFF))?$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression reCommit(QStringLiteral("^COMMIT(\\s+WORK)?$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression reRollback(QStringLiteral("^ROLLBACK(\\s+WORK)?$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression reInput(QStringLiteral("^INPUT\\s+(?:'([^']+)'|\"([^\"]+)\"|(\\S+))$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression reIsqlSet(
        QStringLiteral("^SET\\s+(ECHO|LIST|BAIL|STATS|COUNT|PLAN|PLANONLY|HEADING|WARNINGS|BLOB|BLOBDISPLAY|TIME|WIDTH|ROWCOUNT|SQLDA_DISPLAY)\\b.*$"),
        QRegularExpression::CaseInsensitiveOption);

    if (auto m = reSetTerm().match(bare); m.hasMatch()) {
        terminator_ = m.captured(1);
        return true;
    }
    // SET NAMES and isql display settings are accepted and ignored.
    if (reNames.match(bare).hasMatch() || reIsqlSet.match(bare).hasMatch()) return true;
    if (auto m = reDialect.match(bare); m.hasMatch()) {
        if (m.captured(1) != QLatin1String("3"))
            throw ScriptError(fb::Error(QStringLiteral("Somente o dialeto SQL 3 é suportado.")), stmt, sourceName);
        return true;
    }
    if (auto m = reAutoDdl.match(bare); m.hasMatch()) {
        // A bare SET AUTODDL captures nothing, which does not equal OFF, so it turns AUTODDL on.
        autoDdl_ = m.captured(2).compare(QLatin1String("OFF"), Qt::CaseInsensitive) != 0;
        return true;
    }
    if (reCommit.match(bare).hasMatch()) {
        try {
            if (tra_->isActive()) tra_->commit();
            // After COMMIT a fresh transaction is started at once for the statements that follow.
            tra_->start();
        } catch (const fb::Error& e) {
            throw ScriptError(e, stmt, sourceName);
        }
        return true;
    }
    if (reRollback.match(bare).hasMatch()) {
        tra_->rollback();
        tra_->start();
        return true;
    }
    if (auto m = reInput.match(bare); m.hasMatch()) {
        // The top-level script runs at depth 0, so an INPUT met at depth 17 is refused; this stops
        // a script that includes itself.
        if (depth > 16) throw ScriptError(fb::Error(QStringLiteral("INPUT aninhado demais.")), stmt, sourceName);
        QString path = m.captured(1);
        if (path.isEmpty()) path = m.captured(2);
        if (path.isEmpty()) path = m.captured(3);
        QString text;
        try {
            text = loader_(path);
        } catch (const fb::Error& e) {
            throw ScriptError(e, stmt, sourceName);
        }
        // The included text runs with the current terminator, and a SET TERM inside it stays in
        // force after it returns.
        runText(text, path, depth + 1);
        return true;
    }
    return false;
}

void ScriptExecutor::executeSql(const QString& stmt, const QString& sourceName) {
    const QString text = stmt.trimmed();
    if (onStatement_) onStatement_(text);
    try {
        if (!tra_->isActive()) tra_->start();
        // The statement is prepared so its parameters can be counted; a script has no values to
        // bind, so any parameter is refused.
        fb::Statement st(*tra_, text, fb::ParamStyle::Positional);
        if (st.paramCount() > 0)
            throw fb::Error(QStringLiteral("Comando de script com parâmetros não é permitido."));
        if (st.isSelect())
            st.open()->close();  // a query in a script only has to run
        else
            st.execute();
        ++executed_;
        // With AUTODDL on, each DDL statement is committed with retaining, so its changes are
        // visible to later statements while the same transaction goes on.
        if (autoDdl_ && st.type() == isc_info_sql_stmt_ddl) tra_->commitRetaining();
    } catch (const ScriptError&) {
        throw;
    } catch (const fb::Error& e) {
        throw ScriptError(e, text, sourceName);
    }
}

}  // namespace data
