/*
 * Reads the inventory date and the earliest controlled movement date, and resets the sending state
 * so that the next movement file or inventory starts on a chosen day. GravarInicioEnvio reads the
 * current inventory date first. It then opens one transaction that empties VALIDACAOANVISA, clears
 * the last hash and day in PADRAO, and writes either a new inventory date or a single validation
 * row. Only after the commit does it flag a backup and reopen the TBValidacao cursor, so an error
 * leaves both untouched.
 */
#include "app/UConfigData.h"

#include "app/URegrasConfigData.h"
#include "data/GravaRegistro.h"
#include "data/UDatacliente.h"

namespace app {

QDate DataInventario(data::TDatacliente& dm) {
    // With no ORDER BY, FIRST 1 returns an arbitrary row if several exist. GravarInicioEnvio
    // deletes all rows before inserting one, so it keeps the table at one row. A null or missing
    // value gives an invalid QDate.
    return dm.ConsultarValor(QStringLiteral("SELECT FIRST 1 DATA FROM GRAVACAOINVENTARIO")).toDate();
}

QDate PrimeiraMovimentacao(data::TDatacliente& dm) {
    // MIN ignores nulls and an empty table adds only a null, so only real dates compete. When all
    // four tables are empty the outer MIN is null and the result is an invalid date.
    return dm
        .ConsultarValor(QStringLiteral("SELECT MIN(D) FROM ("
                                       " SELECT MIN(DATARECEBIMENTO) AS D FROM ENTRADACONTROLADOS"
                                       " UNION ALL SELECT MIN(DATAVENDA) FROM SAIDACONTROLADOS"
                                       " UNION ALL SELECT MIN(DATAPERDA) FROM ITENSPERDA"
                                       " UNION ALL SELECT MIN(DATATRANSFERENCIA) FROM TRANSFERENCIAANVISA) X"))
        .toDate();
}

void GravarInicioEnvio(data::TDatacliente& dm, bool inventario, const QDate& d, const QTime& hora) {
    // This is read before the write transaction starts, so EnvioInventario receives the inventory
    // date as it stood before this call. Only the non-inventory branch uses it.
    const QDate inventarioAtual = DataInventario(dm);
    dm.GarantirConexao();
    fb::Transaction t(dm.IBVordane());
    fb::Statement(t, QStringLiteral("DELETE FROM VALIDACAOANVISA")).execute();
    // The last file's hash and last day go together: a direct sending records both.
    fb::Statement(t, QStringLiteral("UPDATE PADRAO SET ULTIMOHASH = NULL, DATAULTIMOARQUIVOANVISA = NULL")).execute();
    if (inventario) {
        fb::Statement(t, QStringLiteral("DELETE FROM GRAVACAOINVENTARIO")).execute();
        data::GravarRegistro(t, QStringLiteral("GRAVACAOINVENTARIO"), {{QStringLiteral("DATA"), d}}, {},
                             data::Gravacao::Incluir);
    } else {
        // Both period bounds are the day before `d`. For example, `d` = the 10th records a period
        // from the 9th to the 9th, which is what lets the next file start on `d`.
        data::GravarRegistro(t, QStringLiteral("VALIDACAOANVISA"),
                             {{QStringLiteral("DATA"), d},
                              {QStringLiteral("HORA"), hora},
                              {QStringLiteral("INICIOPERIODO"), d.addDays(-1)},
                              {QStringLiteral("FINALPERIODO"), d.addDays(-1)},
                              {QStringLiteral("ENVIOINVENTARIO"), EnvioInventario(d, inventarioAtual)},
                              {QStringLiteral("STATUSXML"), QStringLiteral("A")}},
                             {}, data::Gravacao::Incluir);
    }
    // If any statement above throws, execution never reaches this line, so the backup flag and the
    // cursor reopen below are skipped as well.
    t.commit();
    dm.FazBackup = true;
    // The cached TBValidacao cursor is reopened so that it rereads VALIDACAOANVISA after the
    // delete and insert.
    dm.cursor(QStringLiteral("TBValidacao")).abrir();
}

}  // namespace app
