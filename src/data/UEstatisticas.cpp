/*
 * Keeps the optimizer's index selectivity current for the movement and stock tables.
 * AtualizarEstatisticasIndices reads the active user indices from the catalogue in one read-only
 * transaction and keeps those of the listed tables. It then recomputes each index in a transaction
 * of its own. AtualizarEstatisticasDoDia puts that behind a once-a-day mark kept in the settings.
 */
#include "data/UEstatisticas.h"

#include "data/Configuracao.h"

namespace data {

const QStringList& TabelasEstatisticas() {
    // Built once, on the first call. Names are compared case-sensitively with the trimmed relation
    // names from the catalogue.
    static const QStringList t{QStringLiteral("ENTRADACONTROLADOS"),
                               QStringLiteral("ITENSENTRADACONTROLADOS"),
                               QStringLiteral("SAIDACONTROLADOS"),
                               QStringLiteral("ITENSSAIDACONTROLADOS"),
                               QStringLiteral("ITENSPERDA"),
                               QStringLiteral("TRANSFERENCIAANVISA"),
                               QStringLiteral("ITENSTRANSFERENCIAANVISA"),
                               QStringLiteral("HISTORICOEXCLUSAOANVISA"),
                               QStringLiteral("ESTOQUEANVISA"),
                               QStringLiteral("ESTOQUEINSUMO"),
                               QStringLiteral("ESTOQUETRANSFORMACAO"),
                               QStringLiteral("INVENTARIOANVISA")};
    return t;
}

int AtualizarEstatisticasIndices(fb::Attachment& att) {
    QStringList indices;
    {
        fb::Transaction t(att, fb::TransactionMode::ReadOnly);
        fb::Statement st(t, QStringLiteral("SELECT TRIM(RDB$INDEX_NAME), TRIM(RDB$RELATION_NAME) FROM RDB$INDICES "
                                           "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                                           "AND COALESCE(RDB$INDEX_INACTIVE, 0) = 0 ORDER BY 2, 1"));
        // The query already drops system and inactive indices; this keeps only those of the listed
        // tables.
        for (const fb::Row& r : st.fetchAll())
            if (TabelasEstatisticas().contains(r.at(1).toString())) indices << r.at(0).toString();
        t.commit();
    }
    for (const QString& nome : indices) {
        // A statement cannot take an index name as a parameter: the name read from the catalogue
        // is quoted as an identifier.
        QString id = nome;
        id.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        fb::Transaction t(att);
        fb::Statement st(t, QStringLiteral("SET STATISTICS INDEX \"%1\"").arg(id));
        st.execute();
        t.commit();
    }
    // Counts the names collected. If one SET STATISTICS throws, the indices before it stay
    // committed.
    return static_cast<int>(indices.size());
}

bool AtualizarEstatisticasDoDia(fb::Attachment& att, Configuracao& cfg, const QDate& hoje) {
    const QString dia = hoje.toString(Qt::ISODate);
    // The same ISO day is already recorded, so nothing runs and false is returned: restarts on one
    // day refresh only once.
    if (cfg.texto(QString::fromLatin1(ChaveDataEstatisticas)) == dia) return false;
    try {
        AtualizarEstatisticasIndices(att);
    } catch (const fb::Error&) {
        // The day is not recorded on failure, so the next start tries again.
        return false;
    }
    cfg.gravarTexto(QString::fromLatin1(ChaveDataEstatisticas), dia);
    try {
        // A settings file that cannot be saved only means the refresh may repeat on the next
        // start.
        cfg.salvar();
    } catch (const std::exception&) {
    }
    return true;
}

}  // namespace data
