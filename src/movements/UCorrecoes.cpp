/*
 * Reads and updates the data behind the correction windows. The correction limit date is computed
 * from the latest validation record and the latest inventory date. Batches of a registration that
 * may still have it corrected are those with no inventory row and no entry dated before that
 * limit. The class listing merges stock batches with inventory rows that have no stock batch. Each
 * update reports success only when at least one row changed.
 */
#include "movements/UCorrecoes.h"

#include "data/UDatacliente.h"

namespace movements {

QDate LerDataLimiteCorrecao(data::TDatacliente& dm) {
    // Takes the most recent validation row, ordered by date and then by time. `FIRST 1` limits the
    // result to that row.
    const auto envio = dm.Consultar(QStringLiteral(
        "SELECT FIRST 1 STATUSXML, INICIOPERIODO, FINALPERIODO FROM VALIDACAOANVISA ORDER BY DATA DESC, HORA DESC"));
    std::optional<UltimoEnvio> ultimo;
    // With no validation rows, `ultimo` stays empty and `DataLimiteCorrecao` receives nullopt.
    if (!envio.empty()) {
        const fb::Row& r = envio.front();
        ultimo = UltimoEnvio{r.value("STATUSXML").toString().trimmed(), r.value("INICIOPERIODO").toDate(),
                             r.value("FINALPERIODO").toDate()};
    }
    // An empty inventory table makes `MAX` return NULL, which converts to an invalid `QDate`.
    const QDate inventario = dm.ConsultarValor(QStringLiteral("SELECT MAX(DATA) FROM GRAVACAOINVENTARIO")).toDate();
    return DataLimiteCorrecao(ultimo, inventario);
}

std::vector<LoteRegistro> PesquisarLotesRegistro(data::TDatacliente& dm, const QString& registroMS,
                                                 const QDate& limite) {
    // A batch is out of reach once its inventory row or any of its entries lies before the limit.
    const auto linhas =
        dm.Consultar(QStringLiteral("SELECT E.CODIGOPRODUTO, E.REGISTROMS, "
                                    "  TRIM(P.PRODUTO || ' ' || COALESCE(P.APRESENTACAO, '')) AS NOMEPRODUTO, "
                                    "  R.CLASSETERAPEUTICA, E.LOTE "
                                    "FROM ESTOQUEANVISA E "
                                    "JOIN PRODUTOS P ON P.CODIGO = E.CODIGOPRODUTO "
                                    "JOIN REGISTROMS_CLASSETERAPEUTICA R ON R.REGISTROMS = E.REGISTROMS "
                                    "WHERE E.REGISTROMS = :REGISTROMS "
                                    "  AND NOT EXISTS (SELECT 1 FROM DATAINVENTARIO D WHERE D.CODIGO = E.CODIGOPRODUTO "
                                    "                  AND D.LOTE = E.LOTE AND D.DATA < :LIMITE) "
                                    "  AND NOT EXISTS (SELECT 1 FROM ITENSENTRADACONTROLADOS I "
                                    "                  JOIN ENTRADACONTROLADOS C ON C.SEQUENCIAL = I.SEQUENCIALENTRADA "
                                    "                  WHERE I.CODIGOPRODUTO = E.CODIGOPRODUTO AND I.LOTE = E.LOTE "
                                    "                  AND C.DATARECEBIMENTO < :LIMITE) "
                                    "ORDER BY E.CODIGOPRODUTO, E.LOTE"),
                     {{QStringLiteral("REGISTROMS"), registroMS}, {QStringLiteral("LIMITE"), limite}});
    // Class values are trimmed because fixed-width columns come back padded.
    std::vector<LoteRegistro> r;
    r.reserve(linhas.size());
    for (const fb::Row& l : linhas)
        r.push_back({l.value("CODIGOPRODUTO").toString(), l.value("REGISTROMS").toString(),
                     l.value("NOMEPRODUTO").toString(), l.value("CLASSETERAPEUTICA").toString().trimmed(),
                     l.value("LOTE").toString()});
    return r;
}

std::optional<QString> ClasseAtualDoRegistro(data::TDatacliente& dm, const QString& registroMS) {
    const auto l = dm.Consultar(
        QStringLiteral("SELECT CLASSETERAPEUTICA FROM REGISTROMS_CLASSETERAPEUTICA WHERE REGISTROMS = :REGISTROMS"),
        {{QStringLiteral("REGISTROMS"), registroMS}});
    // An absent row maps to nullopt, which callers can tell apart from a present but blank class.
    if (l.empty()) return std::nullopt;
    return l.front().at(0).toString().trimmed();
}

bool AlterarRegistroLote(data::TDatacliente& dm, const LoteRegistro& lote, const QString& novoRegistroMS) {
    // The old registration is part of the match. If the batch was changed or removed after being
    // listed, no row matches and the function returns false.
    return dm.Executar(QStringLiteral("UPDATE ESTOQUEANVISA SET REGISTROMS = :NEW_REGISTROMS "
                                      "WHERE CODIGOPRODUTO = :CODIGOPRODUTO AND REGISTROMS = :OLD_REGISTROMS "
                                      "AND LOTE = :LOTE"),
                       {{QStringLiteral("NEW_REGISTROMS"), novoRegistroMS},
                        {QStringLiteral("CODIGOPRODUTO"), lote.codigoProduto},
                        {QStringLiteral("OLD_REGISTROMS"), lote.registroMS},
                        {QStringLiteral("LOTE"), lote.lote}}) > 0;
}

std::vector<LoteClasse> PesquisarLotesClasse(data::TDatacliente& dm, const QString& registroMS) {
    // The inventory branch keeps only rows with no stock batch of the same product and lot.
    // `UNION` drops duplicate rows, and both name columns are cast to the same `VARCHAR(200)` so
    // the branches line up. With the `LEFT JOIN`, a stock batch with no product row is still
    // listed, with a blank name.
    const auto linhas = dm.Consultar(
        QStringLiteral("SELECT E.REGISTROMS, "
                       "  CAST(TRIM(COALESCE(P.PRODUTO, '') || ' ' || COALESCE(P.APRESENTACAO, '')) "
                       "       AS VARCHAR(200)) AS NOMEPRODUTO, E.LOTE, R.CLASSETERAPEUTICA "
                       "FROM ESTOQUEANVISA E "
                       "JOIN REGISTROMS_CLASSETERAPEUTICA R ON R.REGISTROMS = E.REGISTROMS "
                       "LEFT JOIN PRODUTOS P ON P.CODIGO = E.CODIGOPRODUTO "
                       "WHERE E.REGISTROMS = :REGISTROMS "
                       "UNION "
                       "SELECT I.REGISTROMS, "
                       "  CAST(TRIM(COALESCE(I.NOME, '') || ' ' || COALESCE(I.APRESENTACAO, '')) AS VARCHAR(200)), "
                       "  I.LOTE, R.CLASSETERAPEUTICA "
                       "FROM INVENTARIOANVISA I "
                       "JOIN REGISTROMS_CLASSETERAPEUTICA R ON R.REGISTROMS = I.REGISTROMS "
                       "WHERE I.REGISTROMS = :REGISTROMS "
                       "  AND NOT EXISTS (SELECT 1 FROM ESTOQUEANVISA E WHERE E.CODIGOPRODUTO = I.CODIGO "
                       "                  AND E.LOTE = I.LOTE)"),
        {{QStringLiteral("REGISTROMS"), registroMS}});
    std::vector<LoteClasse> r;
    r.reserve(linhas.size());
    for (const fb::Row& l : linhas)
        r.push_back({l.at(0).toString(), l.at(1).toString(), l.at(2).toString(), l.at(3).toString().trimmed()});
    return r;
}

bool AlterarClasseRegistro(data::TDatacliente& dm, const QString& registroMS, const QString& classe) {
    // Returns false when no class row exists for the registration.
    return dm.Executar(QStringLiteral("UPDATE REGISTROMS_CLASSETERAPEUTICA SET CLASSETERAPEUTICA = :CLASSE "
                                      "WHERE REGISTROMS = :REGISTROMS"),
                       {{QStringLiteral("CLASSE"), classe}, {QStringLiteral("REGISTROMS"), registroMS}}) > 0;
}

}  // namespace movements
