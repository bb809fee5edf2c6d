/*
 * Recomputes each stock table's balances from the inventory and movement tables and compares them
 * with the recorded rows. tabela builds, for each table, a query of expected balances and a query
 * of recorded balances. ler reads each query into a map keyed by trimmed code, registration and
 * batch, summing amounts as integers of millionths. VerificarEstoque walks both maps to list the
 * differences, and AcertarEstoque writes the expected value back into the rows that exist. Because
 * amounts stay integers, comparisons are exact.
 */
#include "data/UVerificaEstoque.h"

#include <map>
#include <tuple>

namespace data {

namespace {

using Chave = std::tuple<QString, QString, QString>;  // code, registration, batch

// Firebird compares texts without their trailing blanks; so do the keys here.
QString normalizar(const QVariant& v) {
    // E.g. "L01  " and "L01" become the same key. Only trailing spaces are removed; leading ones
    // stay.
    QString s = v.toString();
    while (!s.isEmpty() && s.back() == QLatin1Char(' ')) s.chop(1);
    return s;
}

qint64 seisCasas(const QVariant& v) {
    // A NULL sum or quantity counts as zero, so a row without a quantity matches an expected zero.
    if (!v.isValid() || v.isNull()) return 0;
    // Scaled to an integer of millionths, e.g. 1.5 becomes 1500000.
    return fb::toDecimal(v, 6).rescaled(6).value;
}

// The pair of queries for one stock table. Both must return code, registration, batch and amount
// in that column order, which ler relies on.
struct Tabela {
    const char* nome;
    QString esperado;  // rows: code, registration, batch, amount
    QString gravado;   // rows: code, registration, batch, quantity
    // The code column in the stock table itself, used in AcertarEstoque's UPDATE.
    const char* colunaCodigo;
    bool porRegistro;  // the registration is part of the key
};

// The inventory counts only while it is recorded: PROC_GRAVAINVENTARIO builds the stock from it,
// and before that (or after a finalisation) the stock holds the movements alone.
#define FV_INVENTARIO_GRAVADO "EXISTS (SELECT 1 FROM GRAVACAOINVENTARIO)"

Tabela tabela(const QString& nome, ChaveEstoque chave) {
    if (nome == QLatin1String("ESTOQUEANVISA")) {
        const bool porRegistro = chave == ChaveEstoque::CodigoRegistroLote;
        // Without the registration in the key, every registration of the code and batch counts.
        const auto reg = [porRegistro](const char* alias) {
            return porRegistro ? QString::fromLatin1(alias) + QStringLiteral(".REGISTROMS") : QStringLiteral("''");
        };
        // %1 to %5 take each branch's registration column by alias; both kinds of entry rows use
        // %2. The recorded query gets the same treatment, so both maps use the same keys.
        return {
            "ESTOQUEANVISA",
            QStringLiteral(
                "SELECT CODIGO, REGISTROMS, LOTE, SUM(QTD) FROM ("
                "SELECT I.CODIGO, %1 AS REGISTROMS, I.LOTE, CAST(COALESCE(I.QUANTIDADE, 0) AS NUMERIC(18,3)) AS QTD "
                "FROM INVENTARIOANVISA I WHERE I.TIPO = 'M' AND " FV_INVENTARIO_GRAVADO
                " UNION ALL SELECT N.CODIGOPRODUTO, %2, N.LOTE, CAST(COALESCE(N.QUANTIDADE, 0) AS NUMERIC(18,3)) "
                "FROM ITENSENTRADACONTROLADOS N WHERE N.TIPO = 'M'"
                " UNION ALL SELECT N.CODIGOPRODUTO, %2, N.LOTE, "
                "-CAST(COALESCE(N.QUANTMEDICAMENTOTRANSFORMACAO, 0) AS NUMERIC(18,3)) "
                "FROM ITENSENTRADACONTROLADOS N WHERE N.TIPO = 'T'"
                " UNION ALL SELECT S.CODIGOPRODUTO, %3, S.LOTE, -CAST(COALESCE(S.QUANTIDADE, 0) AS NUMERIC(18,3)) "
                "FROM ITENSSAIDACONTROLADOS S WHERE S.TIPOPRODUTO = 'M'"
                " UNION ALL SELECT P.CODIGOPRODUTO, %4, P.LOTE, -CAST(COALESCE(P.QUANTIDADE, 0) AS NUMERIC(18,3)) "
                "FROM ITENSPERDA P WHERE P.TIPO = 'M'"
                " UNION ALL SELECT T.CODIGOPRODUTO, %5, T.LOTE, -CAST(COALESCE(T.QUANTIDADE, 0) AS NUMERIC(18,3)) "
                "FROM ITENSTRANSFERENCIAANVISA T WHERE T.TIPO = 'M'"
                ") GROUP BY CODIGO, REGISTROMS, LOTE")
                .arg(reg("I"), reg("N"), reg("S"), reg("P"), reg("T")),
            QStringLiteral("SELECT CODIGOPRODUTO, %1, LOTE, QUANTIDADE FROM ESTOQUEANVISA").arg(reg("ESTOQUEANVISA")),
            "CODIGOPRODUTO", porRegistro};
    }
    // Raw-material outputs subtract quantity times the per-unit amount; when that product is NULL
    // it counts as zero.
    if (nome == QLatin1String("ESTOQUEINSUMO"))
        return {"ESTOQUEINSUMO",
                QStringLiteral(
                    "SELECT CODIGO, '', LOTE, SUM(QTD) FROM ("
                    "SELECT I.CODIGO, I.LOTE, CAST(COALESCE(I.QUANTIDADE, 0) AS NUMERIC(18,6)) AS QTD "
                    "FROM INVENTARIOANVISA I WHERE I.TIPO <> 'M' AND " FV_INVENTARIO_GRAVADO
                    " UNION ALL SELECT N.CODIGOPRODUTO, N.LOTE, CAST(COALESCE(N.QUANTIDADE, 0) AS NUMERIC(18,6)) "
                    "FROM ITENSENTRADACONTROLADOS N WHERE N.TIPO = 'I'"
                    " UNION ALL SELECT S.CODIGOPRODUTO, S.LOTE, "
                    "-COALESCE(CAST(S.QUANTIDADE * S.QUANTUNIDADEINSUMO AS NUMERIC(18,6)), 0) "
                    "FROM ITENSSAIDACONTROLADOS S WHERE S.TIPOPRODUTO = 'I'"
                    " UNION ALL SELECT P.CODIGOPRODUTO, P.LOTE, -CAST(COALESCE(P.QUANTIDADE, 0) AS NUMERIC(18,6)) "
                    "FROM ITENSPERDA P WHERE P.TIPO = 'I'"
                    " UNION ALL SELECT T.CODIGOPRODUTO, T.LOTE, -CAST(COALESCE(T.QUANTIDADE, 0) AS NUMERIC(18,6)) "
                    "FROM ITENSTRANSFERENCIAANVISA T WHERE T.TIPO = 'I'"
                    ") GROUP BY CODIGO, LOTE"),
                QStringLiteral("SELECT CODIGOINSUMO, '', LOTE, QUANTIDADE FROM ESTOQUEINSUMO"), "CODIGOINSUMO", false};
    // There is no inventory branch: transformed balances start from transformation entries alone.
    if (nome == QLatin1String("ESTOQUETRANSFORMACAO"))
        return {"ESTOQUETRANSFORMACAO",
                QStringLiteral(
                    "SELECT CODIGO, '', LOTE, SUM(QTD) FROM ("
                    "SELECT N.CODIGOPRODUTO AS CODIGO, N.LOTE, CAST(COALESCE(N.QUANTIDADE, 0) AS NUMERIC(18,6)) AS QTD "
                    "FROM ITENSENTRADACONTROLADOS N WHERE N.TIPO = 'T'"
                    " UNION ALL SELECT S.CODIGOPRODUTO, S.LOTE, "
                    "-COALESCE(CAST(S.QUANTIDADE * S.QUANTUNIDADEINSUMO AS NUMERIC(18,6)), 0) "
                    "FROM ITENSSAIDACONTROLADOS S WHERE S.TIPOPRODUTO = 'T'"
                    " UNION ALL SELECT P.CODIGOPRODUTO, P.LOTE, -CAST(COALESCE(P.QUANTIDADE, 0) AS NUMERIC(18,6)) "
                    "FROM ITENSPERDA P WHERE P.TIPO = 'T'"
                    " UNION ALL SELECT T.CODIGOPRODUTO, T.LOTE, -CAST(COALESCE(T.QUANTIDADE, 0) AS NUMERIC(18,6)) "
                    "FROM ITENSTRANSFERENCIAANVISA T WHERE T.TIPO = 'T'"
                    ") GROUP BY CODIGO, LOTE"),
                QStringLiteral("SELECT CODIGOPRODUTO, '', LOTE, QUANTIDADE FROM ESTOQUETRANSFORMACAO"), "CODIGOPRODUTO",
                false};
    // Any other name is refused before a query runs.
    throw fb::Error(QStringLiteral("Tabela de estoque desconhecida: %1").arg(nome));
}

#undef FV_INVENTARIO_GRAVADO

std::map<Chave, qint64> ler(fb::Transaction& t, const QString& sql) {
    std::map<Chave, qint64> m;
    fb::Statement st(t, sql);
    auto c = st.open();
    while (c->next()) {
        const fb::Row& r = c->row();
        // operator[] starts each key at zero, so rows with the same key add up. Under CodigoLote,
        // two recorded rows of one code and batch give one summed balance.
        m[{normalizar(r.at(0)), normalizar(r.at(1)), normalizar(r.at(2))}] += seisCasas(r.at(3));
    }
    return m;
}

// Turns millionths back into a decimal with scale 6.
fb::Decimal decimal(qint64 v) {
    return fb::Decimal{v, 6};
}

}  // namespace

std::vector<DiferencaEstoque> VerificarEstoque(fb::Transaction& t, const QString& nome, ChaveEstoque chave) {
    std::vector<DiferencaEstoque> out;
    const Tabela tab = tabela(nome, chave);
    const auto esperado = ler(t, tab.esperado);
    const auto gravado = ler(t, tab.gravado);
    const QString tabNome = QString::fromLatin1(tab.nome);
    // Every recorded row is checked. A key with no movements expects zero, so a recorded 2.000
    // with nothing behind it is listed as 2.000 against 0.
    for (const auto& [k, qtd] : gravado) {
        const auto it = esperado.find(k);
        const qint64 calc = it == esperado.end() ? 0 : it->second;
        if (calc != qtd)
            out.push_back({tabNome, std::get<0>(k), std::get<1>(k), std::get<2>(k), true, decimal(qtd), decimal(calc)});
    }
    for (const auto& [k, calc] : esperado) {
        // Keys whose movements sum to zero need no row. Only non-zero keys without a row are
        // listed, with linhaExiste false and a recorded zero.
        if (calc != 0 && !gravado.count(k))
            out.push_back({tabNome, std::get<0>(k), std::get<1>(k), std::get<2>(k), false, decimal(0), decimal(calc)});
    }
    return out;
}

std::vector<DiferencaEstoque> VerificarEstoque(fb::Attachment& att) {
    std::vector<DiferencaEstoque> out;
    // All three tables are read inside one read-only transaction, each keyed by code, registration
    // and batch.
    fb::Transaction t(att, fb::TransactionMode::ReadOnly);
    for (const char* nome : {"ESTOQUEANVISA", "ESTOQUEINSUMO", "ESTOQUETRANSFORMACAO"}) {
        auto parte = VerificarEstoque(t, QString::fromLatin1(nome));
        out.insert(out.end(), parte.begin(), parte.end());
    }
    t.commit();
    return out;
}

int AcertarEstoque(fb::Transaction& t, const QString& nome, ChaveEstoque chave) {
    const Tabela tab = tabela(nome, chave);
    // The table and column names come from tabela's constants, and tabela has already refused
    // unknown table names.
    QString sql = QStringLiteral("UPDATE %1 SET QUANTIDADE = :QUANTIDADE WHERE %2 = :CODIGO AND LOTE = :LOTE")
                      .arg(QString::fromLatin1(tab.nome), QString::fromLatin1(tab.colunaCodigo));
    // Under CodigoLote the registration is not in the WHERE, so one update reaches every row of
    // the code and batch, and affectedRows can add more than one per difference.
    if (tab.porRegistro) sql += QStringLiteral(" AND REGISTROMS = :REGISTROMS");
    fb::Statement upd(t, sql);
    int alteradas = 0;
    // The differences are recomputed inside the caller's transaction, so the new values reflect
    // what that transaction sees.
    for (const DiferencaEstoque& d : VerificarEstoque(t, nome, chave)) {
        // Rows that do not exist are only reported, never inserted.
        if (!d.linhaExiste) continue;
        upd.set("QUANTIDADE", fb::toVariant(d.calculado));
        upd.set("CODIGO", d.codigo);
        upd.set("LOTE", d.lote);
        if (tab.porRegistro) upd.set("REGISTROMS", d.registroMS);
        upd.execute();
        alteradas += static_cast<int>(upd.affectedRows());
    }
    return alteradas;
}

QString DescreverDiferenca(const DiferencaEstoque& d) {
    QString chave = QStringLiteral("produto %1").arg(d.codigo);
    // Only medicine lines show a registration, e.g. "ESTOQUEANVISA: produto 10, registro R1, lote
    // L1: gravado sem linha, calculado …".
    if (d.tabela == QLatin1String("ESTOQUEANVISA")) chave += QStringLiteral(", registro %1").arg(d.registroMS);
    chave += QStringLiteral(", lote %1").arg(d.lote);
    const QString gravado = d.linhaExiste ? d.gravado.toString() : QStringLiteral("sem linha");
    return QStringLiteral("%1: %2: gravado %3, calculado %4").arg(d.tabela, chave, gravado, d.calculado.toString());
}

}  // namespace data
