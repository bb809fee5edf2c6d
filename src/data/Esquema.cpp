#include "data/Esquema.h"

#include "data/ScriptExecutor.h"

namespace data {

void CriarEsquemaAtual(fb::Attachment& att) {
    ScriptExecutor ex(att);
    ex.runFile(QStringLiteral("create/create.sql"));
}

void CriarBancoDados(const fb::ConnectionParams& params) {
    fb::Attachment att;
    att.create(params);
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
    att.attach(sync);
    att.detach();
}

}  // namespace data
