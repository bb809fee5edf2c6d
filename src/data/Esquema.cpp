/*
 * Creates a database with its current schema, and raises the page cache of an existing database.
 * CriarBancoDados builds a local database under a temporary name through criarEm, flushes it to
 * disk and renames it into place; a server database is created in place. criarEm runs the creation
 * script, then reattaches with forced writes and the cache size. AmpliarCacheBanco reads the
 * current page buffers in a read-only transaction, and reattaches with PaginasCacheBanco only when
 * the current value is lower.
 */
#include "data/Esquema.h"

#include "data/ArquivosBanco.h"
#include "data/ScriptExecutor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace data {

void CriarEsquemaAtual(fb::Attachment& att) {
    ScriptExecutor ex(att);
    ex.runFile(QStringLiteral("create/create.sql"));
}

void AmpliarCacheBanco(const fb::ConnectionParams& params) {
    fb::Attachment att;
    att.attach(params);
    int paginas = 0;
    {
        fb::Transaction t(att, fb::TransactionMode::ReadOnly);
        fb::Statement st(t, QStringLiteral("SELECT MON$PAGE_BUFFERS FROM MON$DATABASE"));
        auto c = st.open();
        // With no row, paginas stays 0.
        if (c->next()) paginas = c->row().at(0).toInt();
        t.commit();
    }
    att.detach();
    if (paginas >= PaginasCacheBanco) return;
    fb::ConnectionParams cache = params;
    cache.pageBuffers = PaginasCacheBanco;
    // The reattach carries the new pageBuffers value and is closed at once.
    att.attach(cache);
    att.detach();
}

namespace {

void criarEm(const fb::ConnectionParams& params) {
    fb::Attachment att;
    att.create(params);
    // If the schema fails, the half-made database is dropped, a failing drop is ignored, and the
    // original error is rethrown.
    try {
        CriarEsquemaAtual(att);
    } catch (...) {
        try {
            att.drop();
        } catch (...) {
        }
        throw;
    }
    att.detach();
    // Synchronous writes protect the pharmacy's records against a power failure.
    fb::ConnectionParams sync = params;
    sync.forcedWrites = true;
    sync.pageBuffers = PaginasCacheBanco;
    att.attach(sync);
    att.detach();
}

}  // namespace

void CriarBancoDados(const fb::ConnectionParams& params) {
    if (!params.server.isEmpty()) {
        criarEm(params);  // the path is the server's
        return;
    }
    // Built under another name and renamed when complete: a crash leaves no half-made
    // database at the path, and the next creation starts again.
    const QString final = params.database;
    // An existing file at the final path is refused, not overwritten.
    if (QFileInfo::exists(final))
        throw fb::Error(QStringLiteral("O banco de dados \"%1\" já existe.").arg(QDir::toNativeSeparators(final)));
    fb::ConnectionParams temp = params;
    temp.database = final + QString::fromLatin1(SufixoEmCriacao);
    // A leftover from an interrupted creation is removed first.
    if (QFileInfo::exists(temp.database) && !QFile::remove(temp.database))
        throw fb::Error(QStringLiteral("Não foi possível remover o banco de dados incompleto \"%1\".")
                            .arg(QDir::toNativeSeparators(temp.database)));
    criarEm(temp);
    GravarEmDisco(temp.database);
    try {
        TrocarArquivo(temp.database, final, QString());
    } catch (const ErroArquivo& e) {
        QFile::remove(temp.database);
        throw fb::Error(e.mensagem());
    }
}

}  // namespace data
