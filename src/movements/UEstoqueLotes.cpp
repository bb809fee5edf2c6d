#include "movements/UEstoqueLotes.h"

#include "common/Texto.h"
#include "data/UDatacliente.h"

namespace movements {

namespace {

// Name shown for products: product and presentation.
const char* const kNomeProduto = "TRIM(COALESCE(P.PRODUTO, '') || ' ' || COALESCE(P.APRESENTACAO, ''))";

QString consulta(const QString& tipo, bool comTexto) {
    QString sql;
    QString filtro;
    if (tipo == QLatin1String("I")) {
        sql = QStringLiteral(
            "SELECT I.DCB AS CODIGO, "
            "CASE WHEN CHAR_LENGTH(I.DCB) >= 5 THEN I.DCB ELSE LPAD(I.DCB, 5, '0') END AS REGISTRO, "
            "I.INSUMO AS NOME, CAST(NULL AS VARCHAR(40)) AS LABORATORIO, "
            "COALESCE(I.FATORCORRECAO, 1) AS FATOR, E.LOTE, E.QUANTIDADE "
            "FROM INSUMOS I JOIN ESTOQUEINSUMO E ON E.CODIGOINSUMO = I.DCB "
            "WHERE E.QUANTIDADE <> 0");
        filtro = QStringLiteral(
            " AND ((CASE WHEN CHAR_LENGTH(I.DCB) >= 5 THEN I.DCB ELSE LPAD(I.DCB, 5, '0') END) STARTING WITH :T "
            "OR I.DCB STARTING WITH :T OR I.INSUMO CONTAINING :T OR E.LOTE CONTAINING :T)");
        return sql + (comTexto ? filtro : QString()) + QStringLiteral(" ORDER BY 3, 6");
    }
    // "T" rows take the transformation stock row's own registration on the loss screen.
    const bool transformacao = tipo == QLatin1String("T");
    const QString estoque = transformacao ? QStringLiteral("ESTOQUETRANSFORMACAO") : QStringLiteral("ESTOQUEANVISA");
    sql = QStringLiteral(
              "SELECT P.CODIGO, COALESCE(E.REGISTROMS, '') AS REGISTRO, %1 AS NOME, L.NOME AS LABORATORIO, "
              "CAST(1 AS NUMERIC(15,2)) AS FATOR, E.LOTE, E.QUANTIDADE "
              "FROM PRODUTOS P JOIN %2 E ON E.CODIGOPRODUTO = P.CODIGO "
              "LEFT JOIN LABORATORIOS L ON L.CODIGO = P.LABORATORIO "
              "WHERE E.QUANTIDADE <> 0")
              .arg(QLatin1String(kNomeProduto), estoque);
    filtro = QStringLiteral(
                 " AND (%1 CONTAINING :T OR E.CODIGOPRODUTO STARTING WITH :T "
                 "OR E.REGISTROMS STARTING WITH :T OR E.LOTE CONTAINING :T)")
                 .arg(QLatin1String(kNomeProduto));
    return sql + (comTexto ? filtro : QString()) + QStringLiteral(" ORDER BY 3, 6");
}

}  // namespace

QString RegistroInsumo(const QString& dcb) {
    return Preenchezeros(dcb, 5);
}

std::vector<LinhaEstoque> PesquisarEstoque(data::TDatacliente& dm, OrigemEstoque origem, const QString& tipo,
                                           const QString& texto) {
    std::vector<LinhaEstoque> v;
    if (origem == OrigemEstoque::Transferencias && tipo == QLatin1String("T")) return v;
    // Search texts longer than any searched column cannot match.
    const QString t = texto.trimmed().left(60);
    QVariantMap p;
    if (!t.isEmpty()) p.insert(QStringLiteral("T"), t);
    const auto linhas = dm.Consultar(consulta(tipo, !t.isEmpty()), p);
    v.reserve(linhas.size());
    for (const fb::Row& r : linhas) {
        LinhaEstoque l;
        l.tipo = tipo;
        l.codigo = r.value(QStringLiteral("CODIGO")).toString();
        l.registro = tipo == QLatin1String("I") ? r.value(QStringLiteral("REGISTRO")).toString()
                                                : ExtraiNumero(r.value(QStringLiteral("REGISTRO")).toString());
        l.nome = r.value(QStringLiteral("NOME")).toString();
        l.laboratorio = r.value(QStringLiteral("LABORATORIO")).toString();
        l.lote = r.value(QStringLiteral("LOTE")).toString();
        l.quantidade = fb::toDecimal(r.value(QStringLiteral("QUANTIDADE")), 6);
        l.fatorCorrecao = r.value(QStringLiteral("FATOR")).toDouble();
        v.push_back(std::move(l));
    }
    return v;
}

QString FornecedorDoLote(data::TDatacliente& dm, const QString& tipo, const QString& codigo, const QString& lote) {
    // Entries and inventory rows of the same kind only: a medicine code may equal a DCB.
    const auto linhas = dm.Consultar(
        QStringLiteral("SELECT FIRST 1 X.CNPJ FROM ("
                       "SELECT H.DATARECEBIMENTO AS DATA, H.CNPJFORNECEDOR AS CNPJ "
                       "FROM ITENSENTRADACONTROLADOS I JOIN ENTRADACONTROLADOS H ON H.SEQUENCIAL = I.SEQUENCIALENTRADA "
                       "WHERE I.TIPO = :TIPO AND I.CODIGOPRODUTO = :COD AND I.LOTE = :LOTE "
                       "AND COALESCE(H.CNPJFORNECEDOR, '') <> '' "
                       "UNION ALL "
                       "SELECT D.DATA, D.CNPJFORNECEDOR FROM DATAINVENTARIO D "
                       "WHERE D.TIPO = :TIPO AND D.CODIGO = :COD AND D.LOTE = :LOTE "
                       "AND COALESCE(D.CNPJFORNECEDOR, '') <> '') X "
                       "ORDER BY X.DATA DESC NULLS LAST"),
        {{"TIPO", tipo}, {"COD", codigo}, {"LOTE", lote}});
    return linhas.empty() ? QString() : ExtraiNumero(linhas.front().at(0).toString());
}

}  // namespace movements
