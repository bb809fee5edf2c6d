/*
 * Runs the SQL typed in the command-line window. A single statement runs in its own read-write
 * transaction; a script goes through ScriptExecutor, with file inclusion refused. Failures are
 * returned as a ResultadoLinhaComando instead of thrown. A commit failure gets PrefixoFalhaCommit
 * in front of the engine's text, so the user can tell it apart from a statement error.
 */
#include "app/ULinhaComando.h"

#include "data/ScriptExecutor.h"
#include "data/fb/Firebird.h"

namespace app {

namespace {

ResultadoLinhaComando falha(const QString& texto) {
    return {false, texto};
}

ResultadoLinhaComando comandoUnico(fb::Attachment& att, QString sql) {
    sql = sql.trimmed();
    // Only one trailing semicolon is removed: "SELECT 1 FROM X;" becomes "SELECT 1 FROM X".
    if (sql.endsWith(QLatin1Char(';'))) sql.chop(1);  // the usual terminator typed out of habit
    fb::Transaction t(att, fb::TransactionMode::ReadWrite);
    try {
        fb::Statement st(t, sql);
        // A query is fetched to the end so that it runs fully within the transaction.
        if (st.isSelect())
            st.fetchAll();  // results are not shown
        else
            st.execute();
    } catch (const fb::Error& e) {
        // The rollback runs only if the transaction is still open, so that the rollback itself
        // does not raise a second error.
        if (t.isActive()) t.rollback();
        return falha(e.message());
    }
    try {
        t.commit();
    } catch (const fb::Error& e) {
        // A failing rollback is swallowed so that the commit's error text is the one returned.
        try {
            if (t.isActive()) t.rollback();
        } catch (const fb::Error&) {
        }
        return falha(QString::fromUtf8(PrefixoFalhaCommit) + e.message());
    }
    return {true, QString::fromUtf8(MensagemComandoExecutado)};
}

ResultadoLinhaComando script(fb::Attachment& att, const QString& texto) {
    data::ScriptExecutor exec(att);
    // A typed script may not read files.
    exec.setLoader([](const QString& caminho) -> QString {
        throw data::ScriptError(fb::Error(QStringLiteral("INPUT não é permitido na linha de comando: ") + caminho),
                                QStringLiteral("INPUT ") + caminho, QString());
    });
    try {
        exec.run(texto, QStringLiteral("Linha de Comando"));
    } catch (const data::ScriptError& e) {
        return falha(e.message());  // a statement failed: the script's work is rolled back
    } catch (const fb::Error& e) {
        return falha(QString::fromUtf8(PrefixoFalhaCommit) + e.message());  // the commit failed
    }
    return {true, QString::fromUtf8(MensagemScriptExecutado)};
}

}  // namespace

ResultadoLinhaComando ExecutarLinhaComando(fb::Attachment& att, const QString& texto, ModoLinhaComando modo) {
    return modo == ModoLinhaComando::ComandoUnico ? comandoUnico(att, texto) : script(att, texto);
}

}  // namespace app
