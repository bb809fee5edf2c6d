// Data of the listing reports: movements, stock, expiry of batches, buyers, batch movement.
#include "data/UDatacliente.h"
#include "reports/URelatorios.h"

namespace reports {

namespace {

// Reads column i as text with surrounding blanks trimmed, so the cells are free of padding. A NULL
// column becomes an empty string rather than the text of a null variant.
QString txt(const fb::Row& r, int i) {
    const QVariant& v = r.at(i);
    return v.isNull() ? QString() : v.toString().trimmed();
}
// A NULL column becomes zero at the requested scale, so callers can add and print quantities
// without checking for missing values. A non-null column goes through fb::toDecimal at that same
// scale, six decimals unless the caller passes another.
fb::Decimal dec(const fb::Row& r, int i, int escala = 6) {
    const QVariant& v = r.at(i);
    return v.isNull() ? fb::Decimal{0, escala} : fb::toDecimal(v, escala);
}

// Class of a medicine item's registration (the first class row of it).
const char* kClasseRegistro =
    "(SELECT FIRST 1 R.CLASSETERAPEUTICA FROM REGISTROMS_CLASSETERAPEUTICA R WHERE R.REGISTROMS = %1)";

// Builds an SQL fragment, not a value: the arguments are column expressions pasted into the text.
// For example, tipo 'M' with "IE.REGISTROMS" gives the kClasseRegistro subquery ending in
// "R.REGISTROMS = IE.REGISTROMS". Raw materials ('I') take the class from INSUMOS by their code
// column. Any other tipo uses the registration's first class row.
QString classeDoItem(QChar tipo, const QString& registro, const QString& codigo) {
    if (tipo == QLatin1Char('I'))
        return QStringLiteral("(SELECT N2.CLASSETERAPEUTICA FROM INSUMOS N2 WHERE N2.DCB = %1)").arg(codigo);
    return QString::fromLatin1(kClasseRegistro).arg(registro);
}

// Name and presentation (unit for raw materials) of an item's product.
QString nomeProduto(QChar tipo, const QString& codigo) {
    if (tipo == QLatin1Char('I'))
        return QStringLiteral("(SELECT N3.INSUMO FROM INSUMOS N3 WHERE N3.DCB = %1)").arg(codigo);
    return QStringLiteral("(SELECT P3.PRODUTO FROM PRODUTOS P3 WHERE P3.CODIGO = %1)").arg(codigo);
}
// For raw materials the "presentation" is the unit column expression itself, returned unchanged.
// Medicines look it up in PRODUTOS by code.
QString apresentacao(QChar tipo, const QString& codigo, const QString& unidade) {
    if (tipo == QLatin1Char('I')) return unidade;
    return QStringLiteral("(SELECT P4.APRESENTACAO FROM PRODUTOS P4 WHERE P4.CODIGO = %1)").arg(codigo);
}

}  // namespace

// Each movement kind builds an inner SELECT, then wraps it in an outer SELECT over alias X. The
// wrapper lets the computed CLASSE column be compared with :CX and lets the number filter name a
// column of X. The outer "%2" is left open by each branch and filled at the end, with either the
// number filter or nothing.
DadosMovimentacao LerMovimentacao(data::TDatacliente& dm, const OpcoesMovimentacao& o) {
    const QChar t = o.tipo;
    const bool insumo = t == QLatin1Char('I');
    // This combination is refused before any query runs; the message is the one the window shows.
    if (o.movimento == Movimento::Transferencias && t == QLatin1Char('T'))
        throw RecusaRelatorio(QStringLiteral("Não existe a rotina de transferência com medicamentos transformados!!!"));
    // DI and DF bound an inclusive range, since every query uses BETWEEN. T is the item type and
    // CX the class whose rows are dropped. N is added only when a number filter applies.
    QVariantMap p{{"DI", o.de}, {"DF", o.ate}, {"T", QString(t)}, {"CX", QString(o.classeExcluida)}};
    QString sql;
    QString filtroNumero;
    DadosMovimentacao d;
    // Only 'I' reads as INSUMOS. Both 'M' and 'T' print MEDICAMENTOS in the titles, except the
    // transformed-entries title chosen below.
    const QString tipoTexto = insumo ? QStringLiteral("INSUMOS") : QStringLiteral("MEDICAMENTOS");
    switch (o.movimento) {
        case Movimento::Entradas:
            d.titulo = t == QLatin1Char('T') ? QStringLiteral("RELATÓRIO DE ENTRADA DE TRANSFORMADOS")
                                             : QStringLiteral("RELATÓRIO DE ENTRADA DE ") + tipoTexto;
            // REGISTRO holds the product code for raw materials and the registration for the other
            // types. TOTAL is quantity times the transformation consumption. The COALESCE makes a
            // missing consumption give a total of zero instead of NULL.
            sql =
                QStringLiteral(
                    "SELECT E.SEQUENCIAL AS GRUPO, CASE E.ORIGEM WHEN 'C' THEN 'Compra' ELSE 'Tranferência' END "
                    "AS ORIGEM, E.DATANOTA, E.DATARECEBIMENTO, E.CNPJFORNECEDOR, E.NUMERONOTA, %1 AS REGISTRO, "
                    "%2 AS PRODUTO, %3 AS APRESENTACAO, IE.LOTE, IE.QUANTIDADE, "
                    "IE.QUANTMEDICAMENTOTRANSFORMACAO AS CONSUMIDO, "
                    "CAST(IE.QUANTIDADE * COALESCE(IE.QUANTMEDICAMENTOTRANSFORMACAO, 0) AS NUMERIC(18,6)) AS TOTAL, "
                    "%4 AS CLASSE "
                    "FROM ITENSENTRADACONTROLADOS IE JOIN ENTRADACONTROLADOS E ON E.SEQUENCIAL = IE.SEQUENCIALENTRADA "
                    "WHERE IE.TIPO = :T AND E.DATARECEBIMENTO BETWEEN :DI AND :DF")
                    .arg(insumo ? QStringLiteral("IE.CODIGOPRODUTO") : QStringLiteral("IE.REGISTROMS"),
                         nomeProduto(t, QStringLiteral("IE.CODIGOPRODUTO")),
                         apresentacao(t, QStringLiteral("IE.CODIGOPRODUTO"), QStringLiteral("IE.UNIDADEMEDIDA")),
                         classeDoItem(t, QStringLiteral("IE.REGISTROMS"), QStringLiteral("IE.CODIGOPRODUTO")));
            // The column of X that an optional invoice number is compared with.
            filtroNumero = QStringLiteral("NUMERONOTA");
            // Ordering by receipt date and then by entry sequence keeps each entry's items
            // together, one run per GRUPO.
            sql = QStringLiteral("SELECT * FROM (%1) X WHERE X.CLASSE <> :CX %2 ORDER BY X.DATARECEBIMENTO, X.GRUPO")
                      .arg(sql);
            break;
        case Movimento::Saidas:
            d.titulo = QStringLiteral("RELATÓRIO DE SAÍDA DE ") + tipoTexto;
            // TOTAL is quantity times units of raw material per item, and zero when that factor is
            // NULL. The sale's prescription, buyer and patient columns repeat on every item row.
            sql = QStringLiteral(
                      "SELECT S.SEQUENCIAL AS GRUPO, S.DATAPRESCRICAO, S.DATAVENDA, S.NUMERONOTIFICACAO, "
                      "S.NOMEPRESCRITOR, S.CONSELHOPROFISSIONAL, S.REGPROFISSIONAL, S.UFCONSELHO, S.NOMECOMPRADOR, "
                      "S.TIPODOCUMENTO, S.ORGAOEXPEDIDOR, S.NUMERODOCUMENTO, S.NOMEPACIENTE, S.IDADEPACIENTE, "
                      "S.UNIDADEIDADEPACIENTE, S.SEXOPACIENTE, S.TIPORECEITUARIO, S.TIPODEUSO, "
                      "%1 AS REGISTRO, %2 AS PRODUTO, %3 AS APRESENTACAO, I.LOTE, I.QUANTIDADE, "
                      "CAST(I.QUANTIDADE * COALESCE(I.QUANTUNIDADEINSUMO, 0) AS NUMERIC(18,6)) AS TOTAL, %4 AS CLASSE "
                      "FROM ITENSSAIDACONTROLADOS I JOIN SAIDACONTROLADOS S ON S.SEQUENCIAL = I.SEQUENCIALSAIDA "
                      "WHERE I.TIPOPRODUTO = :T AND S.DATAVENDA BETWEEN :DI AND :DF")
                      .arg(insumo ? QStringLiteral("I.CODIGOPRODUTO") : QStringLiteral("I.REGISTROMS"),
                           nomeProduto(t, QStringLiteral("I.CODIGOPRODUTO")),
                           apresentacao(t, QStringLiteral("I.CODIGOPRODUTO"), QStringLiteral("I.UNIDADEMEDIDA")),
                           classeDoItem(t, QStringLiteral("I.REGISTROMS"), QStringLiteral("I.CODIGOPRODUTO")));
            // Sales filter by the notification number rather than an invoice.
            filtroNumero = QStringLiteral("NUMERONOTIFICACAO");
            sql =
                QStringLiteral("SELECT * FROM (%1) X WHERE X.CLASSE <> :CX %2 ORDER BY X.DATAVENDA, X.GRUPO, X.PRODUTO")
                    .arg(sql);
            break;
        // Losses set no filtroNumero, so an o.numero given with Perdas is ignored. Their outer
        // "%2" still receives the empty filter at the end.
        case Movimento::Perdas:
            d.titulo = QStringLiteral("RELATÓRIO DE PERDA DE ") + tipoTexto;
            sql = QStringLiteral(
                      "SELECT P.DATAPERDA, %1 AS REGISTRO, %2 AS PRODUTO, %3 AS APRESENTACAO, P.LOTE, P.QUANTIDADE, "
                      "P.MOTIVO, %4 AS CLASSE FROM ITENSPERDA P WHERE P.TIPO = :T AND P.DATAPERDA BETWEEN :DI AND :DF")
                      .arg(insumo ? QStringLiteral("P.CODIGOPRODUTO") : QStringLiteral("P.REGISTROMS"),
                           nomeProduto(t, QStringLiteral("P.CODIGOPRODUTO")),
                           apresentacao(t, QStringLiteral("P.CODIGOPRODUTO"), QStringLiteral("P.UNIDADEMEDIDA")),
                           classeDoItem(t, QStringLiteral("P.REGISTROMS"), QStringLiteral("P.CODIGOPRODUTO")));
            sql = QStringLiteral("SELECT * FROM (%1) X WHERE X.CLASSE <> :CX %2 ORDER BY X.DATAPERDA, X.PRODUTO")
                      .arg(sql);
            break;
        case Movimento::Transferencias:
            d.titulo = QStringLiteral("RELATÓRIO DE TRANSFERÊNCIAS DE ") + tipoTexto;
            sql = QStringLiteral(
                      "SELECT T.DATATRANSFERENCIA, T.NUMERONOTA, T.CNPJDESTINO, %1 AS REGISTRO, %2 AS PRODUTO, "
                      "%3 AS APRESENTACAO, I.LOTE, I.QUANTIDADE, %4 AS CLASSE FROM ITENSTRANSFERENCIAANVISA I "
                      "JOIN TRANSFERENCIAANVISA T ON T.SEQUENCIAL = I.SEQUENCIALTRANSFERENCIA "
                      "WHERE I.TIPO = :T AND T.DATATRANSFERENCIA BETWEEN :DI AND :DF")
                      .arg(insumo ? QStringLiteral("I.CODIGOPRODUTO") : QStringLiteral("I.REGISTROMS"),
                           nomeProduto(t, QStringLiteral("I.CODIGOPRODUTO")),
                           apresentacao(t, QStringLiteral("I.CODIGOPRODUTO"), QStringLiteral("I.UNIDADEMEDIDA")),
                           classeDoItem(t, QStringLiteral("I.REGISTROMS"), QStringLiteral("I.CODIGOPRODUTO")));
            // Transfers filter by the invoice number of the transfer.
            filtroNumero = QStringLiteral("NUMERONOTA");
            sql =
                QStringLiteral("SELECT * FROM (%1) X WHERE X.CLASSE <> :CX %2 ORDER BY X.DATATRANSFERENCIA, X.PRODUTO")
                    .arg(sql);
            break;
    }
    QString filtro;
    // Both conditions must hold. For example, Saidas with numero "123" gives "AND
    // X.NUMERONOTIFICACAO = :N" with N bound to "123".
    if (o.numero && !filtroNumero.isEmpty()) {
        filtro = QStringLiteral("AND X.%1 = :N").arg(filtroNumero);
        p.insert(QStringLiteral("N"), *o.numero);
    }
    // QString::arg replaces the lowest placeholder left. The inner query's markers were already
    // substituted, so this fills the outer "%2".
    d.linhas = dm.Consultar(sql.arg(filtro), p);
    return d;
}

// Without a date it lists the stored stock rows with nonzero quantity. With a date it recomputes
// each product-and-batch balance from the inventory and the movements up to that day. Both paths
// share the class filter: ":C = 'T'" passes every row. Otherwise a medicine needs a registration
// class row equal to :C, and a raw material its INSUMOS class.
std::vector<LinhaEstoque> LerEstoque(data::TDatacliente& dm, const OpcoesEstoque& o) {
    // Any tipo other than 'I', including 'T', is read as medicine.
    const bool med = o.tipo != QLatin1Char('I');
    QVariantMap p{{"C", QString(o.classe)}};
    const QString classe =
        med ? QStringLiteral(
                  "(:C = 'T' OR EXISTS (SELECT 1 FROM REGISTROMS_CLASSETERAPEUTICA R WHERE R.REGISTROMS = "
                  "S.REGISTROMS AND R.CLASSETERAPEUTICA = :C))")
            : QStringLiteral("(:C = 'T' OR N.CLASSETERAPEUTICA = :C)");
    QString sql;
    if (!o.data) {
        sql = med ? QStringLiteral(
                        "SELECT P.REGMS, P.PRODUTO, P.APRESENTACAO, S.LOTE, S.QUANTIDADE FROM ESTOQUEANVISA S "
                        "LEFT JOIN PRODUTOS P ON P.CODIGO = S.CODIGOPRODUTO WHERE S.QUANTIDADE <> 0 AND %1 "
                        "ORDER BY P.PRODUTO, P.APRESENTACAO, S.LOTE")
                  : QStringLiteral(
                        "SELECT S.CODIGOINSUMO, N.INSUMO, S.UNIDADEMEDIDA, S.LOTE, S.QUANTIDADE FROM ESTOQUEINSUMO S "
                        "LEFT JOIN INSUMOS N ON N.DCB = S.CODIGOINSUMO WHERE S.QUANTIDADE <> 0 AND %1 "
                        "ORDER BY N.INSUMO, S.LOTE");
        sql = sql.arg(classe);
    } else {
        // Takes the latest inventory date and refuses a requested date before it. With no
        // inventory row, or a NULL date, the report goes ahead.
        const QVariant inventario = dm.ConsultarValor("SELECT FIRST 1 DATA FROM GRAVACAOINVENTARIO ORDER BY DATA DESC");
        if (inventario.isValid() && !inventario.isNull() && inventario.toDate() > *o.data)
            throw RecusaRelatorio(QString::fromUtf8(MensagemEstoqueAntesInventario));
        p.insert(QStringLiteral("D"), *o.data);
        // T is bound as 'M' or 'I' from med, so a tipo of 'T' computes the medicine balance.
        p.insert(QStringLiteral("T"), med ? QStringLiteral("M") : QStringLiteral("I"));
        // Inventory + what came in - what went out up to the date, per product and batch. The
        // medicine consumed by transformations (entries of type T of the same code and batch)
        // leaves the medicine stock too.
        const QString saldo = QStringLiteral(
            "COALESCE((SELECT SUM(D.QUANTIDADE) FROM DATAINVENTARIO D WHERE D.TIPO = :T AND D.CODIGO = S.CODIGO "
            "  AND D.LOTE = S.LOTE AND D.DATA IS NOT NULL), 0)"
            " + COALESCE((SELECT SUM(IE.QUANTIDADE) FROM ITENSENTRADACONTROLADOS IE JOIN ENTRADACONTROLADOS E ON "
            "  E.SEQUENCIAL = IE.SEQUENCIALENTRADA WHERE IE.TIPO = :T AND IE.CODIGOPRODUTO = S.CODIGO AND "
            "  IE.LOTE = S.LOTE AND E.DATARECEBIMENTO <= :D), 0)"
            " - COALESCE((SELECT SUM(IE.QUANTMEDICAMENTOTRANSFORMACAO) FROM ITENSENTRADACONTROLADOS IE JOIN "
            "  ENTRADACONTROLADOS E ON E.SEQUENCIAL = IE.SEQUENCIALENTRADA WHERE :T = 'M' AND IE.TIPO = 'T' AND "
            "  IE.CODIGOPRODUTO = S.CODIGO AND IE.LOTE = S.LOTE AND E.DATARECEBIMENTO <= :D), 0)"
            " - COALESCE((SELECT SUM(IIF(:T = 'M', I.QUANTIDADE, I.QUANTIDADE * I.QUANTUNIDADEINSUMO)) FROM "
            "  ITENSSAIDACONTROLADOS I JOIN SAIDACONTROLADOS SC ON SC.SEQUENCIAL = I.SEQUENCIALSAIDA WHERE "
            "  I.TIPOPRODUTO = :T AND I.CODIGOPRODUTO = S.CODIGO AND I.LOTE = S.LOTE AND SC.DATAVENDA <= :D), 0)"
            " - COALESCE((SELECT SUM(L.QUANTIDADE) FROM ITENSPERDA L WHERE L.TIPO = :T AND L.CODIGOPRODUTO = "
            "  S.CODIGO AND L.LOTE = S.LOTE AND L.DATAPERDA <= :D), 0)"
            " - COALESCE((SELECT SUM(IT.QUANTIDADE) FROM ITENSTRANSFERENCIAANVISA IT JOIN TRANSFERENCIAANVISA TA ON "
            "  TA.SEQUENCIAL = IT.SEQUENCIALTRANSFERENCIA WHERE IT.TIPO = :T AND IT.CODIGOPRODUTO = S.CODIGO AND "
            "  IT.LOTE = S.LOTE AND TA.DATATRANSFERENCIA <= :D), 0)");
        // Worked balance: inventory 10 + entries 5 − transformation consumption 2 − sales 3 −
        // losses 0 − transfers 1 = 9. Consumption counts only when :T = 'M'. Raw-material sales
        // are multiplied by QUANTUNIDADEINSUMO; medicine sales count units. Medicines get one base
        // row per code and batch from the GROUP BY, with MIN picking one registration. Raw
        // materials take every ESTOQUEINSUMO row. The outer WHERE drops zero balances.
        sql = med ? QStringLiteral(
                        "SELECT * FROM (SELECT P.REGMS, P.PRODUTO, P.APRESENTACAO, S.LOTE, "
                        "CAST(%1 AS NUMERIC(18,6)) AS SALDO FROM (SELECT DISTINCT CODIGOPRODUTO AS CODIGO, LOTE, "
                        "MIN(REGISTROMS) AS REGISTROMS FROM ESTOQUEANVISA GROUP BY 1, 2) S "
                        "LEFT JOIN PRODUTOS P ON P.CODIGO = S.CODIGO WHERE %2) X WHERE X.SALDO <> 0 "
                        "ORDER BY X.PRODUTO, X.APRESENTACAO, X.LOTE")
                  : QStringLiteral(
                        "SELECT * FROM (SELECT S.CODIGO, N.INSUMO, S.UNIDADEMEDIDA, S.LOTE, "
                        "CAST(%1 AS NUMERIC(18,6)) AS SALDO FROM (SELECT CODIGOINSUMO AS CODIGO, LOTE, UNIDADEMEDIDA "
                        "FROM ESTOQUEINSUMO) S LEFT JOIN INSUMOS N ON N.DCB = S.CODIGO WHERE %2) X WHERE X.SALDO <> 0 "
                        "ORDER BY X.INSUMO, X.LOTE");
        // The two-argument form substitutes %1 and %2 in one pass. Text brought in by saldo is
        // therefore not scanned again for markers.
        sql = sql.arg(saldo, classe);
    }
    std::vector<LinhaEstoque> v;
    // Every query's columns 0 to 4 fill code, product, presentation, batch and quantity in that
    // order. For raw materials the unit fills the presentation slot. Quantities are read at scale
    // 6.
    for (const fb::Row& r : dm.Consultar(sql, p)) v.push_back({txt(r, 0), txt(r, 1), txt(r, 2), txt(r, 3), dec(r, 4)});
    return v;
}

// The ORDER BY uses positions in the select list. For medicines, 2 is the joined "product
// presentation" label, while 6 and 7 are the separate name and presentation columns. For raw
// materials, 2 is the name and there is no column 6 or 7. Every ordering ends on the batch (3);
// the expiry order starts with column 5.
std::vector<LinhaVencimento> LerVencimentos(data::TDatacliente& dm, const OpcoesVencimento& o) {
    const bool med = o.tipo != QLatin1Char('I');
    QString ordem;
    switch (o.ordem) {
        case OrdemVencimento::Codigo:
            ordem = QStringLiteral("1, 2, 3");
            break;
        case OrdemVencimento::Produto:
            ordem = med ? QStringLiteral("6, 7, 3") : QStringLiteral("2, 3");
            break;
        case OrdemVencimento::Vencimento:
            ordem = QStringLiteral("5, 2, 3");
            break;
    }
    const QString sql =
        med ? QStringLiteral(
                  "SELECT S.REGISTROMS, TRIM(COALESCE(P.PRODUTO, '')) || ' ' || TRIM(COALESCE(P.APRESENTACAO, '')), "
                  "S.LOTE, S.QUANTIDADE, S.VENCIMENTO, P.PRODUTO, P.APRESENTACAO FROM ESTOQUEANVISA S "
                  "LEFT JOIN PRODUTOS P ON P.CODIGO = S.CODIGOPRODUTO "
                  "WHERE S.VENCIMENTO BETWEEN :DI AND :DF AND S.QUANTIDADE >= :MINIMO ORDER BY %1")
            : QStringLiteral(
                  "SELECT S.CODIGOINSUMO, N.INSUMO, S.LOTE, S.QUANTIDADE, S.VENCIMENTO FROM ESTOQUEINSUMO S "
                  "LEFT JOIN INSUMOS N ON N.DCB = S.CODIGOINSUMO "
                  "WHERE S.VENCIMENTO BETWEEN :DI AND :DF AND S.QUANTIDADE >= :MINIMO ORDER BY %1");
    std::vector<LinhaVencimento> v;
    for (const fb::Row& r : dm.Consultar(
             sql.arg(ordem),
             {{"DI", o.de}, {"DF", o.ate}, {"MINIMO", o.semZerados ? QStringLiteral("0.001") : QStringLiteral("0")}}))
        v.push_back({txt(r, 0), txt(r, 1), txt(r, 2), dec(r, 3, med ? 3 : 6), r.at(4).toDate()});
    return v;
}

// Ordering by name breaks ties by code, so customers with the same name keep a stable order.
std::vector<LinhaComprador> LerCompradores(data::TDatacliente& dm, bool porNome) {
    std::vector<LinhaComprador> v;
    for (const fb::Row& r :
         dm.Consultar(porNome ? QStringLiteral("SELECT CODIGO, NOME, NASCIMENTO FROM CLIENTES ORDER BY NOME, CODIGO")
                              : QStringLiteral("SELECT CODIGO, NOME, NASCIMENTO FROM CLIENTES ORDER BY CODIGO")))
        v.push_back({r.at(0).toInt(), txt(r, 1), r.at(2).toDate()});
    return v;
}

DadosMovimentoLote LerMovimentoLote(data::TDatacliente& dm, QChar tipo, const QString& produto, const QString& lote,
                                    const QString& registro) {
    DadosMovimentoLote d;
    if (tipo == QLatin1Char('I')) {
        // A missing raw material gives an invalid QVariant. Its text is empty, so the description
        // starts with " - LOTE: ".
        const QVariant nome = dm.ConsultarValor("SELECT INSUMO FROM INSUMOS WHERE DCB = :C", {{"C", produto}});
        d.descricao = nome.toString().trimmed() + QStringLiteral(" - LOTE: ") + lote;
    } else {
        const auto r = dm.Consultar("SELECT PRODUTO, APRESENTACAO FROM PRODUTOS WHERE CODIGO = :C", {{"C", produto}});
        // With no product row, name and presentation stay empty. The description then starts with
        // a blank.
        const QString nome = r.empty() ? QString() : txt(r.front(), 0);
        const QString apres = r.empty() ? QString() : txt(r.front(), 1);
        d.descricao = nome + QLatin1Char(' ') + apres + QStringLiteral(" - LOTE: ") + lote;
    }
    // The movement lines and their running balance come from the PROC_MOVLOTES procedure, in the
    // order it returns them. The registration is passed as given, empty by default.
    for (const fb::Row& r :
         dm.Consultar("SELECT DATA, DESCRICAO, QUANTIDADE, SALDO FROM PROC_MOVLOTES(:C, :R, :L, :T, -1)",
                      {{"C", produto}, {"R", registro}, {"L", lote}, {"T", QString(tipo)}}))
        d.linhas.push_back({r.at(0).toDate(), txt(r, 1), dec(r, 2), dec(r, 3)});
    return d;
}

// True when the row FIRST 1 returns has a DATA. No ordering is needed because only existence is
// asked.
bool InventarioRegistrado(data::TDatacliente& dm) {
    const QVariant inventario = dm.ConsultarValor(QStringLiteral("SELECT FIRST 1 DATA FROM GRAVACAOINVENTARIO"));
    return inventario.isValid() && !inventario.isNull();
}

}  // namespace reports
