/*
 * Lists stored entries, prescriptions, transfers and losses from a first day on, with the items of
 * each, and reads the deletion history between two dates. Each list function builds its SQL, runs
 * it through dm.Consultar and copies every row into the header's struct in field order, trimming
 * fixed-width codes. Every deletion goes through excluir, which in one transaction first writes
 * the operator into EXCLUIDOPOR on the rows concerned and then deletes, so the name is on each row
 * at the moment it goes. ExclusaoDeixaEstoqueNegativo asks PROC_MOVLOTES whether taking an entry
 * item out would leave any negative balance.
 */
#include "movements/UExclusoes.h"

#include "data/UDatacliente.h"

namespace movements {

namespace {

// The search text as one parameter wide enough for any typed text (never cut to a column's size).
#define TEXTO "CAST(:TEXTO AS VARCHAR(200))"

// A NULL column becomes a zero of the requested scale instead of going through toDecimal.
fb::Decimal decimal(const QVariant& v, int escala) {
    return v.isNull() ? fb::Decimal{0, escala} : fb::toDecimal(v, escala);
}

// Reads by column name; a NULL value yields an empty string.
QString txt(const fb::Row& r, const char* coluna) {
    return r.value(QString::fromLatin1(coluna)).toString();
}

// Writes the operator into the rows the deletion takes, then deletes them, in one transaction.
void excluir(data::TDatacliente& dm, const QString& marcar, const QString& apagar, int chave, const QString& operador) {
    dm.GarantirConexao();
    fb::Transaction t(dm.IBVordane());
    fb::Statement m(t, marcar);
    // At most 40 characters of the operator name are written.
    m.set(QStringLiteral("OPERADOR"), operador.left(40));
    m.set(QStringLiteral("CHAVE"), chave);
    // The update runs before the delete in the same transaction, so the deleted rows already carry
    // the operator, and both take effect together at commit.
    m.execute();
    fb::Statement d(t, apagar);
    d.set(QStringLiteral("CHAVE"), chave);
    d.execute();
    t.commit();
    // FazBackup is set only after a successful commit; an exception from any earlier step skips
    // it.
    dm.FazBackup = true;
}

}  // namespace

// Lists invoices received on or after primeiroDia. A non-blank text keeps only invoices whose
// number equals it, or that have an item whose medicine or raw material name contains it,
// case-insensitively through CONTAINING. Each join applies only to its item type, so a medicine
// code equal to some DCB never brings in that raw material's name. Results are ordered by receipt
// date and key.
std::vector<NotaEntrada> PesquisarEntradas(data::TDatacliente& dm, const QString& texto, const QDate& primeiroDia) {
    const auto linhas = dm.Consultar(
        QStringLiteral("SELECT E.SEQUENCIAL, E.DATARECEBIMENTO, E.DATANOTA, E.NUMERONOTA, E.CNPJFORNECEDOR, E.ORIGEM "
                       "FROM ENTRADACONTROLADOS E "
                       "WHERE E.DATARECEBIMENTO >= :PRIMEIRODIA ") +
            (texto.trimmed().isEmpty()
                 ? QString()
                 : QStringLiteral("AND (E.NUMERONOTA = " TEXTO "  OR EXISTS (SELECT 1 FROM ITENSENTRADACONTROLADOS I "
                                  "             LEFT JOIN PRODUTOS P ON P.CODIGO = I.CODIGOPRODUTO AND I.TIPO <> 'I' "
                                  "             LEFT JOIN INSUMOS S ON S.DCB = I.CODIGOPRODUTO AND I.TIPO = 'I' "
                                  "             WHERE I.SEQUENCIALENTRADA = E.SEQUENCIAL "
                                  "               AND (P.PRODUTO CONTAINING " TEXTO " OR S.INSUMO CONTAINING " TEXTO
                                  "))) ")) +
            QStringLiteral("ORDER BY E.DATARECEBIMENTO, E.SEQUENCIAL"),
        {{QStringLiteral("PRIMEIRODIA"), primeiroDia}, {QStringLiteral("TEXTO"), texto.trimmed().left(200)}});
    std::vector<NotaEntrada> r;
    for (const fb::Row& l : linhas)
        r.push_back({l.value("SEQUENCIAL").toInt(), l.value("DATARECEBIMENTO").toDate(), l.value("DATANOTA").toDate(),
                     txt(l, "NUMERONOTA"), txt(l, "CNPJFORNECEDOR"), txt(l, "ORIGEM").trimmed()});
    return r;
}

// For "I" items the code shows as the registration and the name comes from INSUMOS; other items
// show REGISTROMS and the product with presentation. "T" quantities are multiplied by the packs
// per transformation, so 2 × 10 reads as 20, with six decimals.
std::vector<ItemEntradaLancada> ItensDaEntrada(data::TDatacliente& dm, int nota) {
    const auto linhas = dm.Consultar(
        QStringLiteral("SELECT I.SEQUENCIAL, I.TIPO, I.CODIGOPRODUTO, "
                       "  IIF(I.TIPO = 'I', I.CODIGOPRODUTO, I.REGISTROMS) AS REGISTRODCB, "
                       "  IIF(I.TIPO = 'I', S.INSUMO, TRIM(COALESCE(P.PRODUTO, '') || ' ' || "
                       "      COALESCE(P.APRESENTACAO, ''))) AS NOMEPRODUTO, "
                       "  I.LOTE, I.UNIDADEMEDIDA, "
                       "  CAST(IIF(I.TIPO = 'T', I.QUANTIDADE * I.QUANTMEDICAMENTOTRANSFORMACAO, I.QUANTIDADE) "
                       "       AS NUMERIC(18,6)) AS QTD "
                       "FROM ITENSENTRADACONTROLADOS I "
                       "LEFT JOIN PRODUTOS P ON P.CODIGO = I.CODIGOPRODUTO "
                       "LEFT JOIN INSUMOS S ON S.DCB = I.CODIGOPRODUTO "
                       "WHERE I.SEQUENCIALENTRADA = :NOTA ORDER BY I.SEQUENCIAL"),
        {{QStringLiteral("NOTA"), nota}});
    std::vector<ItemEntradaLancada> r;
    for (const fb::Row& l : linhas)
        r.push_back({l.value("SEQUENCIAL").toInt(), txt(l, "TIPO").trimmed(), txt(l, "CODIGOPRODUTO"),
                     txt(l, "REGISTRODCB"), txt(l, "NOMEPRODUTO"), txt(l, "LOTE"), txt(l, "UNIDADEMEDIDA").trimmed(),
                     decimal(l.value("QTD"), 6)});
    return r;
}

// A non-blank text matches the notification number exactly, or the prescriber, patient or buyer
// name, or any item's product or raw material name by CONTAINING. Results are ordered by sale date
// and key.
std::vector<ReceitaLancada> PesquisarReceitas(data::TDatacliente& dm, const QString& texto, const QDate& primeiroDia) {
    const auto linhas = dm.Consultar(
        QStringLiteral("SELECT S.SEQUENCIAL, S.DATAVENDA, S.NUMERONOTIFICACAO, S.NOMEPRESCRITOR, S.NOMECOMPRADOR, "
                       "  S.NOMEPACIENTE "
                       "FROM SAIDACONTROLADOS S "
                       "WHERE S.DATAVENDA >= :PRIMEIRODIA ") +
            (texto.trimmed().isEmpty()
                 ? QString()
                 : QStringLiteral("AND (S.NUMERONOTIFICACAO = " TEXTO " OR S.NOMEPRESCRITOR CONTAINING " TEXTO
                                  "  OR S.NOMEPACIENTE CONTAINING " TEXTO " OR S.NOMECOMPRADOR CONTAINING " TEXTO
                                  "  OR EXISTS (SELECT 1 FROM ITENSSAIDACONTROLADOS I "
                                  "             LEFT JOIN PRODUTOS P ON P.CODIGO = I.CODIGOPRODUTO "
                                  "               AND I.TIPOPRODUTO <> 'I' "
                                  "             LEFT JOIN INSUMOS N ON N.DCB = I.CODIGOPRODUTO AND I.TIPOPRODUTO = 'I' "
                                  "             WHERE I.SEQUENCIALSAIDA = S.SEQUENCIAL "
                                  "               AND (P.PRODUTO CONTAINING " TEXTO " OR N.INSUMO CONTAINING " TEXTO
                                  "))) ")) +
            QStringLiteral("ORDER BY S.DATAVENDA, S.SEQUENCIAL"),
        {{QStringLiteral("PRIMEIRODIA"), primeiroDia}, {QStringLiteral("TEXTO"), texto.trimmed().left(200)}});
    std::vector<ReceitaLancada> r;
    for (const fb::Row& l : linhas)
        r.push_back({l.value("SEQUENCIAL").toInt(), l.value("DATAVENDA").toDate(), txt(l, "NUMERONOTIFICACAO"),
                     txt(l, "NOMEPRESCRITOR"), txt(l, "NOMECOMPRADOR"), txt(l, "NOMEPACIENTE")});
    return r;
}

// Items are ordered by the name (column 3) and then by key. Quantities keep 3 decimals, the
// per-unit raw material amount 6, and both unit fields are trimmed.
std::vector<ItemReceita> ItensDaReceita(data::TDatacliente& dm, int receita) {
    const auto linhas = dm.Consultar(
        QStringLiteral("SELECT I.SEQUENCIAL, I.CODIGOPRODUTO, "
                       "  CAST(IIF(I.TIPOPRODUTO = 'I', N.INSUMO, TRIM(COALESCE(P.PRODUTO, '') || ' ' || "
                       "      COALESCE(P.APRESENTACAO, ''))) AS VARCHAR(120)) AS NOMEPRODUTO, "
                       "  I.LOTE, I.QUANTIDADE, I.UNIDADEFARMACOTECNICA, I.QUANTUNIDADEINSUMO, I.UNIDADEMEDIDA "
                       "FROM ITENSSAIDACONTROLADOS I "
                       "LEFT JOIN PRODUTOS P ON P.CODIGO = I.CODIGOPRODUTO "
                       "LEFT JOIN INSUMOS N ON N.DCB = I.CODIGOPRODUTO "
                       "WHERE I.SEQUENCIALSAIDA = :RECEITA ORDER BY 3, I.SEQUENCIAL"),
        {{QStringLiteral("RECEITA"), receita}});
    std::vector<ItemReceita> r;
    for (const fb::Row& l : linhas)
        r.push_back({l.value("SEQUENCIAL").toInt(), txt(l, "CODIGOPRODUTO"), txt(l, "NOMEPRODUTO"), txt(l, "LOTE"),
                     decimal(l.value("QUANTIDADE"), 3), txt(l, "UNIDADEFARMACOTECNICA").trimmed(),
                     decimal(l.value("QUANTUNIDADEINSUMO"), 6), txt(l, "UNIDADEMEDIDA").trimmed()});
    return r;
}

// With a number, both bounds are that number, so only it matches; with a blank number, the range
// runs from "0" to "999999999". Results are ordered by transfer date and key.
std::vector<NotaTransferenciaLancada> PesquisarTransferencias(data::TDatacliente& dm, const QString& numero,
                                                       const QDate& primeiroDia) {
    const QString n = numero.trimmed();
    const auto linhas =
        dm.Consultar(QStringLiteral("SELECT T.SEQUENCIAL, T.DATATRANSFERENCIA, T.DATANOTA, T.NUMERONOTA, T.CNPJDESTINO "
                                    "FROM TRANSFERENCIAANVISA T "
                                    "WHERE T.DATATRANSFERENCIA >= :PRIMEIRODIA AND T.NUMERONOTA BETWEEN :DE AND :ATE "
                                    "ORDER BY T.DATATRANSFERENCIA, T.SEQUENCIAL"),
                     {{QStringLiteral("PRIMEIRODIA"), primeiroDia},
                      {QStringLiteral("DE"), n.isEmpty() ? QStringLiteral("0") : n},
                      {QStringLiteral("ATE"), n.isEmpty() ? QStringLiteral("999999999") : n}});
    std::vector<NotaTransferenciaLancada> r;
    for (const fb::Row& l : linhas)
        r.push_back({l.value("SEQUENCIAL").toInt(), l.value("DATATRANSFERENCIA").toDate(), l.value("DATANOTA").toDate(),
                     txt(l, "NUMERONOTA"), txt(l, "CNPJDESTINO")});
    return r;
}

// Registration or DCB and description follow the same "I" rule as the entry items, with quantities
// read at six decimals.
std::vector<ItemTransferenciaLancado> ItensDaTransferencia(data::TDatacliente& dm, int nota) {
    const auto linhas = dm.Consultar(
        QStringLiteral("SELECT I.SEQUENCIAL, IIF(I.TIPO = 'I', I.CODIGOPRODUTO, I.REGISTROMS) AS REGISTRODCB, "
                       "  CAST(IIF(I.TIPO = 'I', N.INSUMO, TRIM(COALESCE(P.PRODUTO, '') || ' ' || "
                       "      COALESCE(P.APRESENTACAO, ''))) AS VARCHAR(120)) AS DESCRICAO, "
                       "  I.LOTE, I.QUANTIDADE "
                       "FROM ITENSTRANSFERENCIAANVISA I "
                       "LEFT JOIN PRODUTOS P ON P.CODIGO = I.CODIGOPRODUTO "
                       "LEFT JOIN INSUMOS N ON N.DCB = I.CODIGOPRODUTO "
                       "WHERE I.SEQUENCIALTRANSFERENCIA = :NOTA ORDER BY I.SEQUENCIAL"),
        {{QStringLiteral("NOTA"), nota}});
    std::vector<ItemTransferenciaLancado> r;
    for (const fb::Row& l : linhas)
        r.push_back({l.value("SEQUENCIAL").toInt(), txt(l, "REGISTRODCB"), txt(l, "DESCRICAO"), txt(l, "LOTE"),
                     decimal(l.value("QUANTIDADE"), 6)});
    return r;
}

// Lists the losses of one kind from primeiroDia on. The name is the product without presentation,
// cut to 60 characters, and the quantity keeps 3 decimals.
std::vector<PerdaLancada> PesquisarPerdas(data::TDatacliente& dm, const QString& tipo, const QDate& primeiroDia) {
    const auto linhas = dm.Consultar(
        QStringLiteral("SELECT L.SEQUENCIAL, IIF(L.TIPO = 'I', L.CODIGOPRODUTO, L.REGISTROMS) AS REGISTRODCB, "
                       "  L.DATAPERDA, L.CNPJFORNECEDOR, "
                       "  CAST(IIF(L.TIPO = 'I', N.INSUMO, P.PRODUTO) AS VARCHAR(60)) AS NOMEPRODUTO, "
                       "  L.LOTE, L.QUANTIDADE "
                       "FROM ITENSPERDA L "
                       "LEFT JOIN PRODUTOS P ON P.CODIGO = L.CODIGOPRODUTO "
                       "LEFT JOIN INSUMOS N ON N.DCB = L.CODIGOPRODUTO "
                       "WHERE L.TIPO = :TIPO AND L.DATAPERDA >= :PRIMEIRODIA "
                       "ORDER BY L.DATAPERDA, L.SEQUENCIAL"),
        {{QStringLiteral("TIPO"), tipo}, {QStringLiteral("PRIMEIRODIA"), primeiroDia}});
    std::vector<PerdaLancada> r;
    for (const fb::Row& l : linhas)
        r.push_back({l.value("SEQUENCIAL").toInt(), txt(l, "REGISTRODCB"), l.value("DATAPERDA").toDate(),
                     txt(l, "CNPJFORNECEDOR"), txt(l, "NOMEPRODUTO"), txt(l, "LOTE"),
                     decimal(l.value("QUANTIDADE"), 3)});
    return r;
}

// Rereads the item by its key to pass the stored code, registration, batch and type, plus the item
// key itself, to PROC_MOVLOTES. It returns true when any row of the procedure has SALDO below
// zero. An item that no longer exists gives false.
bool ExclusaoDeixaEstoqueNegativo(data::TDatacliente& dm, const ItemEntradaLancada& item) {
    const auto lido = dm.Consultar(
        QStringLiteral(
            "SELECT CODIGOPRODUTO, REGISTROMS, LOTE, TIPO FROM ITENSENTRADACONTROLADOS WHERE SEQUENCIAL = :ITEM"),
        {{QStringLiteral("ITEM"), item.sequencial}});
    if (lido.empty()) return false;
    const fb::Row& i = lido.front();
    const QVariant negativo = dm.ConsultarValor(
        QStringLiteral("SELECT COUNT(*) FROM PROC_MOVLOTES(:CODIGO, :REGISTROMS, :LOTE, :TIPO, :ITEM) WHERE SALDO < 0"),
        {{QStringLiteral("CODIGO"), i.value("CODIGOPRODUTO")},
         {QStringLiteral("REGISTROMS"), i.value("REGISTROMS").isNull() ? QString() : i.value("REGISTROMS")},
         {QStringLiteral("LOTE"), i.value("LOTE")},
         {QStringLiteral("TIPO"), i.value("TIPO")},
         {QStringLiteral("ITEM"), item.sequencial}});
    return negativo.toInt() > 0;
}

// Marks and deletes the single entry item with this key.
void ExcluirItemEntrada(data::TDatacliente& dm, int item, const QString& operador) {
    excluir(dm, QStringLiteral("UPDATE ITENSENTRADACONTROLADOS SET EXCLUIDOPOR = :OPERADOR WHERE SEQUENCIAL = :CHAVE"),
            QStringLiteral("DELETE FROM ITENSENTRADACONTROLADOS WHERE SEQUENCIAL = :CHAVE"), item, operador);
}

// Writes the operator on every item whose SEQUENCIALSAIDA is this prescription, then deletes the
// header row of SAIDACONTROLADOS with that key.
void ExcluirReceita(data::TDatacliente& dm, int receita, const QString& operador) {
    excluir(dm,
            QStringLiteral("UPDATE ITENSSAIDACONTROLADOS SET EXCLUIDOPOR = :OPERADOR WHERE SEQUENCIALSAIDA = :CHAVE"),
            QStringLiteral("DELETE FROM SAIDACONTROLADOS WHERE SEQUENCIAL = :CHAVE"), receita, operador);
}

// Marks and deletes the single transfer item with this key.
void ExcluirItemTransferencia(data::TDatacliente& dm, int item, const QString& operador) {
    excluir(dm, QStringLiteral("UPDATE ITENSTRANSFERENCIAANVISA SET EXCLUIDOPOR = :OPERADOR WHERE SEQUENCIAL = :CHAVE"),
            QStringLiteral("DELETE FROM ITENSTRANSFERENCIAANVISA WHERE SEQUENCIAL = :CHAVE"), item, operador);
}

// Marks and deletes the single loss with this key.
void ExcluirPerda(data::TDatacliente& dm, int perda, const QString& operador) {
    excluir(dm, QStringLiteral("UPDATE ITENSPERDA SET EXCLUIDOPOR = :OPERADOR WHERE SEQUENCIAL = :CHAVE"),
            QStringLiteral("DELETE FROM ITENSPERDA WHERE SEQUENCIAL = :CHAVE"), perda, operador);
}

std::vector<LinhaHistorico> PesquisarHistorico(data::TDatacliente& dm, const QDate& de, const QDate& ate,
                                               FiltroHistorico filtro) {
    // Only the excluded type is left out: transformed medicines and the finalisation markers stay.
    const QString fora = filtro == FiltroHistorico::Medicamentos ? QStringLiteral("I")
                         : filtro == FiltroHistorico::Insumos    ? QStringLiteral("M")
                                                                 : QString();
    // A NULL FORA makes the CAST test true and keeps every row. Otherwise IS DISTINCT FROM drops
    // only that type and keeps rows with a NULL TIPO, so filtering for Medicamentos keeps "M", "T"
    // and NULL. Both dates are inclusive, and the rows are ordered by date and time.
    const auto linhas =
        dm.Consultar(QStringLiteral("SELECT TIPO, DATA, HORA, TABELA, CODIGOPRODUTO, LOTE, QUANTIDADE, OPERADOR "
                                    "FROM HISTORICOEXCLUSAOANVISA "
                                    "WHERE DATA BETWEEN :DE AND :ATE AND (CAST(:FORA AS CHAR(1)) IS NULL "
                                    "  OR TIPO IS DISTINCT FROM :FORA) "
                                    "ORDER BY DATA, HORA"),
                     {{QStringLiteral("DE"), de},
                      {QStringLiteral("ATE"), ate},
                      {QStringLiteral("FORA"), fora.isEmpty() ? QVariant() : QVariant(fora)}});
    std::vector<LinhaHistorico> r;
    for (const fb::Row& l : linhas)
        r.push_back({txt(l, "TIPO").trimmed(), l.value("DATA").toDate(), l.value("HORA").toTime(), txt(l, "TABELA"),
                     txt(l, "CODIGOPRODUTO"), txt(l, "LOTE"), decimal(l.value("QUANTIDADE"), 3), txt(l, "OPERADOR")});
    return r;
}

}  // namespace movements
