#pragma once
// Runs SQL scripts written for isql: statements split on the current terminator,
// SET TERM, SET NAMES, SET SQL DIALECT, SET AUTODDL, COMMIT [WORK], INPUT.

#include "data/fb/Firebird.h"

#include <QString>
#include <functional>

namespace data {

// Raised by the executor: the engine's message, plus the statement that failed.
class ScriptError : public fb::Error {
public:
    ScriptError(const fb::Error& cause, QString statement, QString source)
        : fb::Error(cause), statement_(std::move(statement)), source_(std::move(source)) {}
    const QString& statement() const { return statement_; }
    const QString& source() const { return source_; }

private:
    QString statement_;
    QString source_;
};

class ScriptExecutor {
public:
    // Loads the text of a script named by INPUT (path relative to the script root).
    using Loader = std::function<QString(const QString& path)>;

    explicit ScriptExecutor(fb::Attachment& att);

    // Scripts shipped with the program: Qt resources under ":/sql/", else files under root.
    static Loader resourceLoader(const QString& fileRoot = QString());
    void setLoader(Loader loader) { loader_ = std::move(loader); }
    // Called with each statement before it runs (for progress or logging).
    void setOnStatement(std::function<void(const QString&)> f) { onStatement_ = std::move(f); }

    // Runs a whole script in one transaction (started first, committed at the end, rolled back
    // on the first error, which is raised as ScriptError). DDL is committed as it runs (isql's
    // AUTODDL), because the engine applies metadata changes only at commit.
    void run(const QString& script, const QString& sourceName = QString());
    void runFile(const QString& path);

    int statementsExecuted() const { return executed_; }

    // Splits a script into statements as the executor does (for tests and the SQL window).
    struct Piece {
        QString text;        // statement without its terminator
        QString terminator;  // terminator in force when it ended
    };
    static std::vector<Piece> split(const QString& script, QString* terminator);

private:
    void runText(const QString& script, const QString& sourceName, int depth);
    bool handleCommand(const QString& stmt, const QString& sourceName, int depth);
    void executeSql(const QString& stmt, const QString& sourceName);

    fb::Attachment& att_;
    std::unique_ptr<fb::Transaction> tra_;
    Loader loader_;
    std::function<void(const QString&)> onStatement_;
    QString terminator_ = QStringLiteral(";");
    bool autoDdl_ = true;
    int executed_ = 0;
};

// Text of a statement without comments, trimmed (for classifying it).
QString stripSqlComments(const QString& sql);

}  // namespace data
