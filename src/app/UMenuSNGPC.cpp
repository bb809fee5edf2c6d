/*
 * Runs the data repairs for the main window: it fills in missing therapeutic classes by
 * registration and missing registrations on stock rows, and checks whether an inventory is
 * recorded. Each repair first counts what is missing and returns without writing when the count is
 * zero.
 */
#include "app/UMenuSNGPC.h"

#include "data/UDatacliente.h"

namespace app {

void PreencherClassesTerapeuticas(data::TDatacliente& dm) {
    // The same FROM/WHERE text feeds both the count and the insert, so both see the same candidate
    // rows. The NOT EXISTS check leaves registrations that already have a class untouched.
    const QString origem = QStringLiteral(
        "FROM (SELECT REGMS AS REG, CLASSETERAPEUTICA AS CLASSE FROM PRODUTOS"
        " UNION ALL SELECT REGISTROMS, CLASSETERAPEUTICA FROM INVENTARIOANVISA) X"
        " WHERE COALESCE(TRIM(X.REG), '') <> '' AND COALESCE(TRIM(X.CLASSE), '') <> ''"
        " AND NOT EXISTS (SELECT 1 FROM REGISTROMS_CLASSETERAPEUTICA R WHERE R.REGISTROMS = X.REG)");
    const int faltam = dm.ConsultarValor(QStringLiteral("SELECT COUNT(DISTINCT X.REG) ") + origem).toInt();
    if (faltam <= 0) return;
    // MIN with GROUP BY gives one row per registration. For example, a registration seen with
    // classes "B" and "A" is inserted once, with "A".
    dm.Executar(QStringLiteral("INSERT INTO REGISTROMS_CLASSETERAPEUTICA (REGISTROMS, CLASSETERAPEUTICA) "
                               "SELECT X.REG, MIN(X.CLASSE) ") +
                origem + QStringLiteral(" GROUP BY X.REG"));
}

void PreencherRegistrosEstoque(data::TDatacliente& dm) {
    const int vazios =
        dm.ConsultarValor(
              QStringLiteral("SELECT COUNT(*) AS QTD FROM ESTOQUEANVISA WHERE COALESCE(REGISTROMS, '') = ''"))
            .toInt();
    if (vazios <= 0) return;
    // The subquery picks the smallest non-blank registration across the three sources for each
    // product code. It yields null when there is none. This read happens before the write
    // transaction.
    const auto linhas = dm.Consultar(QStringLiteral(
        "SELECT E.CODIGOPRODUTO, E.LOTE, "
        " (SELECT MIN(R) FROM (SELECT P.REGMS AS R FROM PRODUTOS P WHERE P.CODIGO = E.CODIGOPRODUTO"
        "   UNION ALL SELECT I.REGISTROMS FROM INVENTARIOANVISA I WHERE I.CODIGO = E.CODIGOPRODUTO"
        "   UNION ALL SELECT T.REGISTROMS FROM ITENSENTRADACONTROLADOS T WHERE T.CODIGOPRODUTO = E.CODIGOPRODUTO) Y"
        "   WHERE COALESCE(TRIM(Y.R), '') <> '') AS REGISTRO "
        "FROM ESTOQUEANVISA E WHERE COALESCE(E.REGISTROMS, '') = ''"));
    dm.GarantirConexao();
    fb::Transaction t(dm.IBVordane());
    // The statement is prepared once and run per row with new parameters. The repeated
    // blank-registration test means a row filled meanwhile is not overwritten.
    fb::Statement st(
        t, QStringLiteral("UPDATE ESTOQUEANVISA SET REGISTROMS = :REGISTRO "
                          "WHERE CODIGOPRODUTO = :CODIGO AND LOTE = :LOTE AND COALESCE(REGISTROMS, '') = ''"));
    bool mudou = false;
    for (const fb::Row& r : linhas) {
        const QString registro = r.value(QStringLiteral("REGISTRO")).toString();
        // A null REGISTRO converts to an empty string, so products with no known registration are
        // skipped.
        if (registro.trimmed().isEmpty()) continue;
        st.set(QStringLiteral("REGISTRO"), registro);
        st.set(QStringLiteral("CODIGO"), r.value(QStringLiteral("CODIGOPRODUTO")));
        st.set(QStringLiteral("LOTE"), r.value(QStringLiteral("LOTE")));
        st.execute();
        mudou = true;
    }
    // The commit runs even when nothing was updated. A backup is flagged only if at least one
    // UPDATE ran.
    t.commit();
    if (mudou) dm.FazBackup = true;
}

bool InventarioGravado(data::TDatacliente& dm) {
    data::Consulta& inv = dm.cursor(QStringLiteral("TBDataInv"));
    inv.abrir();
    // Returns true when the TBDataInv cursor has a row after it is opened.
    return !inv.vazia();
}

}  // namespace app
