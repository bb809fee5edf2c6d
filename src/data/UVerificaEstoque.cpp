#include "data/UVerificaEstoque.h"

#include <map>
#include <tuple>

namespace data {

namespace {

using Chave = std::tuple<QString, QString, QString>;  // code, registration, batch

// Firebird compares texts without their trailing blanks; so do the keys here.
QString normalizar(const QVariant& v) {
    QString s = v.toString();
    while (!s.isEmpty() && s.back() == QLatin1Char(' ')) s.chop(1);
    return s;
}

qint64 seisCasas(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return 0;
    return fb::toDecimal(v, 6).rescaled(6).value;
}

struct Tabela {
    const char* nome;
    const char* esperado;  // rows: code, registration, batch, amount
    const char* gravado;   // rows: code, registration, batch, quantity
};

// The inventory counts only while it is recorded.
#define FV_INVENTARIO_GRAVADO "EXISTS (SELECT 1 FROM GRAVACAOINVENTARIO)"

const Tabela kTabelas[] = {
    {"ESTOQUEANVISA",
     "SELECT CODIGO, REGISTROMS, LOTE, SUM(QTD) FROM ("
     "SELECT I.CODIGO, I.REGISTROMS, I.LOTE, CAST(COALESCE(I.QUANTIDADE, 0) AS NUMERIC(18,3)) AS QTD "
     "FROM INVENTARIOANVISA I WHERE I.TIPO = 'M' AND " FV_INVENTARIO_GRAVADO
     " UNION ALL SELECT N.CODIGOPRODUTO, N.REGISTROMS, N.LOTE, CAST(COALESCE(N.QUANTIDADE, 0) AS NUMERIC(18,3)) "
     "FROM ITENSENTRADACONTROLADOS N WHERE N.TIPO = 'M'"
     " UNION ALL SELECT N.CODIGOPRODUTO, N.REGISTROMS, N.LOTE, "
     "-CAST(COALESCE(N.QUANTMEDICAMENTOTRANSFORMACAO, 0) AS NUMERIC(18,3)) "
     "FROM ITENSENTRADACONTROLADOS N WHERE N.TIPO = 'T'"
     " UNION ALL SELECT S.CODIGOPRODUTO, S.REGISTROMS, S.LOTE, -CAST(COALESCE(S.QUANTIDADE, 0) AS NUMERIC(18,3)) "
     "FROM ITENSSAIDACONTROLADOS S WHERE S.TIPOPRODUTO = 'M'"
     " UNION ALL SELECT P.CODIGOPRODUTO, P.REGISTROMS, P.LOTE, -CAST(COALESCE(P.QUANTIDADE, 0) AS NUMERIC(18,3)) "
     "FROM ITENSPERDA P WHERE P.TIPO = 'M'"
     " UNION ALL SELECT T.CODIGOPRODUTO, T.REGISTROMS, T.LOTE, -CAST(COALESCE(T.QUANTIDADE, 0) AS NUMERIC(18,3)) "
     "FROM ITENSTRANSFERENCIAANVISA T WHERE T.TIPO = 'M'"
     ") GROUP BY CODIGO, REGISTROMS, LOTE",
     "SELECT CODIGOPRODUTO, REGISTROMS, LOTE, QUANTIDADE FROM ESTOQUEANVISA"},
    {"ESTOQUEINSUMO",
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
     ") GROUP BY CODIGO, LOTE",
     "SELECT CODIGOINSUMO, '', LOTE, QUANTIDADE FROM ESTOQUEINSUMO"},
    {"ESTOQUETRANSFORMACAO",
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
     ") GROUP BY CODIGO, LOTE",
     "SELECT CODIGOPRODUTO, '', LOTE, QUANTIDADE FROM ESTOQUETRANSFORMACAO"},
};

#undef FV_INVENTARIO_GRAVADO

std::map<Chave, qint64> ler(fb::Transaction& t, const char* sql) {
    std::map<Chave, qint64> m;
    fb::Statement st(t, QString::fromLatin1(sql));
    auto c = st.open();
    while (c->next()) {
        const fb::Row& r = c->row();
        m[{normalizar(r.at(0)), normalizar(r.at(1)), normalizar(r.at(2))}] += seisCasas(r.at(3));
    }
    return m;
}

fb::Decimal decimal(qint64 v) {
    return fb::Decimal{v, 6};
}

}  // namespace

std::vector<DiferencaEstoque> VerificarEstoque(fb::Attachment& att) {
    std::vector<DiferencaEstoque> out;
    fb::Transaction t(att, fb::TransactionMode::ReadOnly);
    for (const Tabela& tab : kTabelas) {
        const auto esperado = ler(t, tab.esperado);
        const auto gravado = ler(t, tab.gravado);
        const QString nome = QString::fromLatin1(tab.nome);
        for (const auto& [chave, qtd] : gravado) {
            const auto it = esperado.find(chave);
            const qint64 calc = it == esperado.end() ? 0 : it->second;
            if (calc != qtd)
                out.push_back({nome, std::get<0>(chave), std::get<1>(chave), std::get<2>(chave), true, decimal(qtd),
                               decimal(calc)});
        }
        for (const auto& [chave, calc] : esperado) {
            if (calc != 0 && !gravado.count(chave))
                out.push_back({nome, std::get<0>(chave), std::get<1>(chave), std::get<2>(chave), false, decimal(0),
                               decimal(calc)});
        }
    }
    t.commit();
    return out;
}

QString DescreverDiferenca(const DiferencaEstoque& d) {
    QString chave = QStringLiteral("produto %1").arg(d.codigo);
    if (d.tabela == QLatin1String("ESTOQUEANVISA")) chave += QStringLiteral(", registro %1").arg(d.registroMS);
    chave += QStringLiteral(", lote %1").arg(d.lote);
    const QString gravado = d.linhaExiste ? d.gravado.toString() : QStringLiteral("sem linha");
    return QStringLiteral("%1: %2: gravado %3, calculado %4").arg(d.tabela, chave, gravado, d.calculado.toString());
}

}  // namespace data
