/*
 * Reads the data of the controlled-substance reports from the database into plain row structs, and
 * stores the header and list-selection settings. Each reader runs SQL through TDatacliente and
 * converts columns with txt and dec, so null columns become empty text or a zero decimal, and it
 * pads DCB codes to five digits. BSPO and BMPO return a balance and movement lists for a period
 * built by PeriodoTrimestre, RMNR returns dispensing rows for a month, and the book is read row by
 * row in a read-only transaction into LinhasLivro. LinhasLivro packs each row into a compact
 * record whose texts sit in shared byte blocks.
 */
#include "reports/URelatorios.h"

#include "data/UDatacliente.h"

#include <algorithm>
#include <limits>

namespace reports {

namespace {

// Null gives an empty string, and other values are trimmed, so padded CHAR columns compare equal
// to the plain list codes in LerListas.
QString txt(const fb::Row& r, int i) {
    const QVariant& v = r.at(i);
    return v.isNull() ? QString() : v.toString().trimmed();
}
// Null becomes zero at the requested scale. The default scale is 6, and the BMPO readers pass 3.
fb::Decimal dec(const fb::Row& r, int i, int escala = 6) {
    const QVariant& v = r.at(i);
    return v.isNull() ? fb::Decimal{0, escala} : fb::toDecimal(v, escala);
}
// Pads on the left with zeros to five characters, so "123" becomes "00123". Longer codes are kept
// whole, because truncation is not requested.
QString dcb5(const QString& dcb) {
    return dcb.rightJustified(5, QLatin1Char('0'));
}
// The DI and DF keys bind the :DI and :DF parameters used by every period query below.
QVariantMap periodo(const Periodo& p) {
    return {{QStringLiteral("DI"), p.inicio}, {QStringLiteral("DF"), p.fim}};
}

}  // namespace

QString Empresa::enderecoCompleto() const {
    // Empty parts still keep their separators: a blank bairro gives "endereco -  - cidade -
    // estado".
    return endereco + QStringLiteral(" - ") + bairro + QStringLiteral(" - ") + cidade + QStringLiteral(" - ") + estado;
}

Empresa LerEmpresa(data::TDatacliente& dm) {
    Empresa e;
    // Only the PADRAO row with the lowest CODIGO is read. When the table is empty, every field
    // stays empty.
    const auto rows = dm.Consultar(
        "SELECT FIRST 1 RAZAOSOCIAL, NOME, ENDERECO, BAIRRO, CIDADE, ESTADO, CGC, TELEFONE, FAX, NUMEROLICENCA, "
        "NUMEROCRF, BMPOREGIAO, NOMERESPONSAVEL, SECRETARIASAUDE, VIGILANCIASANITARIA, PORTARIABSPO FROM PADRAO "
        "ORDER BY CODIGO");
    if (rows.empty()) return e;
    const fb::Row& r = rows.front();
    QString* campos[] = {&e.razaoSocial,
                         &e.nome,
                         &e.endereco,
                         &e.bairro,
                         &e.cidade,
                         &e.estado,
                         &e.cgc,
                         &e.telefone,
                         &e.fax,
                         &e.numeroLicenca,
                         &e.numeroCrf,
                         &e.bmpoRegiao,
                         &e.nomeResponsavel,
                         &e.secretariaSaude,
                         &e.vigilanciaSanitaria,
                         &e.portariaBspo};
    // The order of campos must follow the SELECT column order, and 16 is the number of columns in
    // both.
    for (int i = 0; i < 16; ++i) *campos[i] = txt(r, i);
    return e;
}

void GravarCabecalho(data::TDatacliente& dm, const Empresa& e) {
    // The UPDATE has no WHERE clause, so every PADRAO row gets these fields, not only the row
    // LerEmpresa reads. Razão social, name and address are never written here.
    dm.Executar(
        "UPDATE PADRAO SET NUMEROLICENCA = :L, TELEFONE = :T, FAX = :F, BMPOREGIAO = :R, NOMERESPONSAVEL = :N, "
        "NUMEROCRF = :C, SECRETARIASAUDE = :S, VIGILANCIASANITARIA = :V, PORTARIABSPO = :P",
        {{"L", e.numeroLicenca},
         {"T", e.telefone},
         {"F", e.fax},
         {"R", e.bmpoRegiao},
         {"N", e.nomeResponsavel},
         {"C", e.numeroCrf},
         {"S", e.secretariaSaude},
         {"V", e.vigilanciaSanitaria},
         {"P", e.portariaBspo}});
}

// BSPO gets every code in kListas, and an unknown report name gets an empty list.
QStringList ListasPadrao(const QString& relatorio) {
    if (relatorio == QLatin1String("BSPO")) return kListas;
    if (relatorio == QLatin1String("BMPO")) return {"A1", "A2", "A3", "B2", "C4"};
    if (relatorio == QLatin1String("RMNRA")) return {"A1", "A2", "A3"};
    if (relatorio == QLatin1String("RMNRB")) return {"B2"};
    return {};
}

QStringList LerListas(data::TDatacliente& dm, const QString& relatorio) {
    const auto rows = dm.Consultar(
        "SELECT A1, A2, A3, B1, B2, C1, C2, C3, C4, C5, D1 FROM LISTARELATORIOSANVISA WHERE RELATORIO = :R",
        {{"R", relatorio}});
    // A missing row is stored at once with the defaults, so later calls read those defaults back
    // from the table.
    if (rows.empty()) {
        const QStringList padrao = ListasPadrao(relatorio);
        GravarListas(dm, relatorio, padrao);
        return padrao;
    }
    QStringList marcadas;
    // Column i is compared with kListas[i], so the SELECT column order must follow kListas. A
    // column holding anything else, such as the "XX" that GravarListas writes, leaves that list
    // unchecked.
    for (int i = 0; i < kListas.size(); ++i)
        if (txt(rows.front(), i) == kListas[i]) marcadas << kListas[i];
    return marcadas;
}

void GravarListas(data::TDatacliente& dm, const QString& relatorio, const QStringList& marcadas) {
    QVariantMap p{{"R", relatorio}};
    // Every code in kListas gets a value: the code itself when it is checked, otherwise "XX",
    // which LerListas reads as unchecked.
    for (const QString& l : kListas) p.insert(l, marcadas.contains(l) ? l : QStringLiteral("XX"));
    // MATCHING (RELATORIO) keeps one row per report, replacing it on each save instead of adding a
    // duplicate.
    dm.Executar(
        "UPDATE OR INSERT INTO LISTARELATORIOSANVISA (RELATORIO, A1, A2, A3, B1, B2, C1, C2, C3, C4, C5, D1) "
        "VALUES (:R, :A1, :A2, :A3, :B1, :B2, :C1, :C2, :C3, :C4, :C5, :D1) MATCHING (RELATORIO)",
        p);
}

Periodo PeriodoTrimestre(int ano, int trimestre) {
    // Any trimestre outside 1..4, including 0, selects the whole year.
    if (trimestre < 1 || trimestre > 4) return {QDate(ano, 1, 1), QDate(ano, 12, 31)};
    // Trimestre 3 starts in month 3 * 2 + 1 = 7, on 1 July, and ends the day before 1 October, on
    // 30 September.
    const QDate inicio(ano, 3 * (trimestre - 1) + 1, 1);
    return {inicio, inicio.addMonths(3).addDays(-1)};
}

Periodo PeriodoMes(int ano, int mes) {
    const QDate inicio(ano, mes, 1);
    // Adding a month and stepping back a day lands on the month's last day whatever its length,
    // such as the 29th of February in a leap year. A mes outside 1..12 gives invalid dates.
    return {inicio, inicio.addMonths(1).addDays(-1)};
}

QString NomeMes(int mes) {
    static const char* const nomes[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                        "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
    // Any mes outside 1..12 gives an empty string.
    return mes >= 1 && mes <= 12 ? QString::fromUtf8(nomes[mes - 1]) : QString();
}

QString TextoMotivoPerda(const QString& codigo) {
    static const char* const textos[] = {"Furto / Roubo",
                                         "Avaria",
                                         "Vencimento",
                                         "Apreensão/Recolhimento pela VISA",
                                         "Perda no processo",
                                         "Coleta para controle de qualidade",
                                         "Perda de exclusão da portaria 344",
                                         "Por Desvio de Qualidade",
                                         "Recolhimento do Fabricante"};
    bool ok = false;
    // The trimmed code must parse as an integer from 1 to 9, so " 3" gives "Vencimento".
    // Non-numeric or out-of-range codes give an empty string.
    const int n = codigo.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= 9 ? QString::fromUtf8(textos[n - 1]) : QString();
}

// --- BSPO ---------------------------------------------------------------------------------

namespace {

// This subquery text is joined onto the BSPO statements right after "LISTA IN ".
const char* kListasBSPO = "(SELECT L.LISTA FROM LISTAS L WHERE L.RELATORIO = 'BSPO')";

std::vector<LinhaMovimentoBalanco> movimentos(data::TDatacliente& dm, const QString& sql, const Periodo& p,
                                              bool comMotivo) {
    // Date, DCB, name and unit always come from columns 0 to 3. Loss rows (comMotivo) then carry
    // the motive code, CNPJ and quantity in columns 4 to 6. Acquisition and sale rows carry the
    // company name, CNPJ, note and quantity in columns 4 to 7.
    std::vector<LinhaMovimentoBalanco> v;
    for (const fb::Row& r : dm.Consultar(sql, periodo(p))) {
        LinhaMovimentoBalanco l;
        l.data = r.at(0).toDate();
        l.dcb = dcb5(txt(r, 1));
        l.nome = txt(r, 2);
        l.unidade = txt(r, 3);
        if (comMotivo) {
            l.motivo = TextoMotivoPerda(txt(r, 4));
            l.cnpj = txt(r, 5);
            l.quantidade = dec(r, 6);
        } else {
            l.empresa = txt(r, 4);
            l.cnpj = txt(r, 5);
            l.nota = txt(r, 6);
            l.quantidade = dec(r, 7);
        }
        v.push_back(l);
    }
    return v;
}

}  // namespace

DadosBSPO LerBSPO(data::TDatacliente& dm, const Periodo& p) {
    DadosBSPO d;
    d.periodo = p;
    // The WHERE clause drops inputs with no movement and zero opening stock, and rows are ordered
    // by input name.
    for (const fb::Row& r : dm.Consultar(
             "SELECT DCB, INSUMO, UNIDADE, CAST(ESTOQUEINICIAL AS NUMERIC(18,6)), ENTRADA, VENDA, TRANSFORMACAO, "
             "SAIDAPSICO, SAIDANAOPSICO, PERDA, ESTOQUEFINAL FROM PROC_BSPO(:DI, :DF) "
             "WHERE ENTRADA <> 0 OR VENDA <> 0 OR TRANSFORMACAO <> 0 OR SAIDAPSICO <> 0 OR SAIDANAOPSICO <> 0 "
             "OR PERDA <> 0 OR ESTOQUEINICIAL <> 0 ORDER BY INSUMO",
             periodo(p))) {
        LinhaBSPO l;
        l.dcb = dcb5(txt(r, 0));
        l.insumo = txt(r, 1);
        l.unidade = txt(r, 2);
        fb::Decimal* v[] = {&l.estoqueInicial, &l.entrada,       &l.venda, &l.transformacao,
                            &l.saidaPsico,     &l.saidaNaoPsico, &l.perda, &l.estoqueFinal};
        // The eight decimals come from columns 3 to 10 in the order of v, which must match the
        // SELECT order.
        for (int i = 0; i < 8; ++i) *v[i] = dec(r, 3 + i);
        d.balanco.push_back(l);
    }
    const QString listas = QString::fromLatin1(kListasBSPO);
    // Items of type 'I' are joined to INSUMOS by DCB, and items of type 'T' to PRINCIPIOSATIVOS by
    // product code, both limited to the BSPO lists. Quantities with the same date, DCB, name,
    // unit, CNPJ and note are summed. The supplier name is then left-joined by CNPJ, so an unknown
    // CNPJ leaves the company empty.
    d.aquisicoes = movimentos(
        dm,
        "SELECT X.DATANOTA, X.DCB, X.NOME, X.UNIDADE, F.NOME, X.CNPJ, X.NOTA, X.QTD FROM ("
        " SELECT Y.DATANOTA, Y.DCB, Y.NOME, Y.UNIDADE, Y.CNPJ, Y.NOTA, SUM(Y.QUANTIDADE) AS QTD FROM ("
        "  SELECT E.DATANOTA, I.DCB, I.INSUMO AS NOME, IE.UNIDADEMEDIDA AS UNIDADE, E.CNPJFORNECEDOR AS CNPJ,"
        "         E.NUMERONOTA AS NOTA, IE.QUANTIDADE"
        "    FROM ITENSENTRADACONTROLADOS IE JOIN ENTRADACONTROLADOS E ON E.SEQUENCIAL = IE.SEQUENCIALENTRADA"
        "    JOIN INSUMOS I ON I.DCB = IE.CODIGOPRODUTO"
        "   WHERE IE.TIPO = 'I' AND E.DATANOTA BETWEEN :DI AND :DF AND I.LISTA IN " +
            listas +
            "  UNION ALL"
            "  SELECT E.DATANOTA, PA.DCB, PA.INSUMO, IE.UNIDADEMEDIDA, E.CNPJFORNECEDOR, E.NUMERONOTA, IE.QUANTIDADE"
            "    FROM ITENSENTRADACONTROLADOS IE JOIN ENTRADACONTROLADOS E ON E.SEQUENCIAL = IE.SEQUENCIALENTRADA"
            "    JOIN PRINCIPIOSATIVOS PA ON PA.CODIGOPRODUTO = IE.CODIGOPRODUTO"
            "   WHERE IE.TIPO = 'T' AND E.DATANOTA BETWEEN :DI AND :DF AND PA.LISTA IN " +
            listas +
            " ) Y GROUP BY Y.DATANOTA, Y.DCB, Y.NOME, Y.UNIDADE, Y.CNPJ, Y.NOTA) X"
            " LEFT JOIN (SELECT CGC, NOME FROM PROC_FORNECEDORES_CNPJ) F ON F.CGC = X.CNPJ"
            " ORDER BY X.DATANOTA, X.NOME",
        p, false);
    // Sales read only type 'I' transfer items and report the destination CNPJ. Rows are summed per
    // date, input, unit, CNPJ and note.
    d.vendas = movimentos(
        dm,
        "SELECT X.DATANOTA, X.DCB, X.NOME, X.UNIDADE, F.NOME, X.CNPJ, X.NOTA, X.QTD FROM ("
        " SELECT T.DATANOTA, I.DCB, I.INSUMO AS NOME, IT.UNIDADEMEDIDA AS UNIDADE, T.CNPJDESTINO AS CNPJ,"
        "        T.NUMERONOTA AS NOTA, SUM(IT.QUANTIDADE) AS QTD"
        "   FROM ITENSTRANSFERENCIAANVISA IT JOIN TRANSFERENCIAANVISA T ON T.SEQUENCIAL = IT.SEQUENCIALTRANSFERENCIA"
        "   JOIN INSUMOS I ON I.DCB = IT.CODIGOPRODUTO"
        "  WHERE IT.TIPO = 'I' AND T.DATANOTA BETWEEN :DI AND :DF AND I.LISTA IN " +
            listas +
            "  GROUP BY 1, 2, 3, 4, 5, 6) X"
            " LEFT JOIN (SELECT CGC, NOME FROM PROC_FORNECEDORES_CNPJ) F ON F.CGC = X.CNPJ"
            " ORDER BY X.DATANOTA, X.NOME",
        p, false);
    // Losses are grouped by motive code as well, so different motives on the same day stay as
    // separate rows. movimentos turns each code into text with TextoMotivoPerda.
    d.perdas = movimentos(dm,
                          "SELECT Y.DATAPERDA, Y.DCB, Y.NOME, Y.UNIDADE, Y.MOTIVO, Y.CNPJ, SUM(Y.QUANTIDADE) FROM ("
                          " SELECT P.DATAPERDA, I.DCB, I.INSUMO AS NOME, P.UNIDADEMEDIDA AS UNIDADE, P.MOTIVO,"
                          "        P.CNPJFORNECEDOR AS CNPJ, P.QUANTIDADE"
                          "   FROM ITENSPERDA P JOIN INSUMOS I ON I.DCB = P.CODIGOPRODUTO"
                          "  WHERE P.TIPO = 'I' AND P.DATAPERDA BETWEEN :DI AND :DF AND I.LISTA IN " +
                              listas +
                              " UNION ALL"
                              " SELECT P.DATAPERDA, PA.DCB, PA.INSUMO, P.UNIDADEMEDIDA, P.MOTIVO, P.CNPJFORNECEDOR,"
                              "        P.QUANTIDADE"
                              "   FROM ITENSPERDA P JOIN PRINCIPIOSATIVOS PA ON PA.CODIGOPRODUTO = P.CODIGOPRODUTO"
                              "  WHERE P.TIPO = 'T' AND P.DATAPERDA BETWEEN :DI AND :DF AND PA.LISTA IN " +
                              listas + ") Y GROUP BY 1, 2, 3, 4, 5, 6 ORDER BY 1, 3",
                          p, true);
    return d;
}

DadosBMPO LerBMPO(data::TDatacliente& dm, const Periodo& p) {
    DadosBMPO d;
    d.periodo = p;
    for (const fb::Row& r :
         dm.Consultar("SELECT DCB, INSUMO, PRODUTO, APRESENTACAO, ESTOQUEINICIAL, ENTRADA, SAIDA, "
                      "PERDA, ESTOQUEFINAL FROM PROC_BMPO(:DI, :DF) WHERE ENTRADA <> 0 OR "
                      "SAIDA <> 0 OR PERDA <> 0 OR ESTOQUEINICIAL <> 0 ORDER BY PRODUTO, APRESENTACAO",
                      periodo(p))) {
        LinhaBMPO l;
        l.dcb = dcb5(txt(r, 0));
        l.insumo = txt(r, 1);
        l.produto = txt(r, 2);
        l.apresentacao = txt(r, 3);
        fb::Decimal* v[] = {&l.estoqueInicial, &l.entrada, &l.saida, &l.perda, &l.estoqueFinal};
        // Balance columns 4 to 8 are read at scale 3, not the scale 6 used for BSPO.
        for (int i = 0; i < 5; ++i) *v[i] = dec(r, 4 + i, 3);
        d.balanco.push_back(l);
    }
    // Only type 'M' items whose active principle is in a BMPO list are read. PA.DCB is part of the
    // grouping, so a product with several matching principles gives one row per principle.
    for (const fb::Row& r : dm.Consultar(
             "SELECT X.DATANOTA, X.DCB, X.INSUMO, X.PRODUTO, X.APRESENTACAO, F.NOME, X.CNPJ, X.NOTA, X.QTD FROM ("
             " SELECT E.DATANOTA, PA.DCB, PA.INSUMO, P.PRODUTO, P.APRESENTACAO, E.CNPJFORNECEDOR AS CNPJ,"
             "        E.NUMERONOTA AS NOTA, SUM(IE.QUANTIDADE) AS QTD"
             "   FROM ITENSENTRADACONTROLADOS IE JOIN ENTRADACONTROLADOS E ON E.SEQUENCIAL = IE.SEQUENCIALENTRADA"
             "   JOIN PRODUTOS P ON P.CODIGO = IE.CODIGOPRODUTO"
             "   JOIN PRINCIPIOSATIVOS PA ON PA.CODIGOPRODUTO = IE.CODIGOPRODUTO"
             "  WHERE IE.TIPO = 'M' AND E.DATANOTA BETWEEN :DI AND :DF"
             "    AND PA.LISTA IN (SELECT L.LISTA FROM LISTAS L WHERE L.RELATORIO = 'BMPO')"
             "  GROUP BY 1, 2, 3, 4, 5, 6, 7) X"
             " LEFT JOIN (SELECT CGC, NOME FROM PROC_FORNECEDORES_CNPJ) F ON F.CGC = X.CNPJ"
             " ORDER BY X.DATANOTA, X.PRODUTO, X.APRESENTACAO",
             periodo(p))) {
        LinhaMovimentoBalanco l;
        l.data = r.at(0).toDate();
        l.dcb = dcb5(txt(r, 1));
        l.nome = txt(r, 2);
        l.produto = txt(r, 3);
        l.apresentacao = txt(r, 4);
        l.empresa = txt(r, 5);
        l.cnpj = txt(r, 6);
        l.nota = txt(r, 7);
        l.quantidade = dec(r, 8, 3);
        d.aquisicoes.push_back(l);
    }
    return d;
}

// --- RMNR ---------------------------------------------------------------------------------

std::vector<LinhaRMNR> LerRMNR(data::TDatacliente& dm, const QString& relatorio, const Periodo& mes) {
    // Both branches of the query share DI, DF and R.
    QVariantMap p = periodo(mes);
    p.insert(QStringLiteral("R"), relatorio);
    std::vector<LinhaRMNR> v;
    // The first branch reads finished products through their active principles. The second reads
    // inputs: produto repeats the input name, apresentacao is built in SQL only for the units Ca,
    // Co, Mg and Ml and is empty otherwise, and both quantities are QUANTIDADE *
    // QUANTUNIDADEINSUMO. Rows are sorted by prescription date, then by notification number.
    for (const fb::Row& r : dm.Consultar(
             "SELECT PA.DCB, PA.INSUMO, P.PRODUTO, P.APRESENTACAO, S.NUMERONOTIFICACAO, S.DATAPRESCRICAO,"
             "       S.NOMEPRESCRITOR, S.REGPROFISSIONAL, CAST(I.QUANTIDADEPRESCRITA AS NUMERIC(18,6)),"
             "       CAST(I.QUANTIDADE AS NUMERIC(18,6))"
             "  FROM ITENSSAIDACONTROLADOS I JOIN SAIDACONTROLADOS S ON S.SEQUENCIAL = I.SEQUENCIALSAIDA"
             "  JOIN PRODUTOS P ON P.CODIGO = I.CODIGOPRODUTO"
             "  JOIN PRINCIPIOSATIVOS PA ON PA.CODIGOPRODUTO = P.CODIGO"
             " WHERE S.DATAVENDA BETWEEN :DI AND :DF"
             "   AND PA.LISTA IN (SELECT L.LISTA FROM LISTAS L WHERE L.RELATORIO = :R)"
             " UNION ALL "
             "SELECT N.DCB, N.INSUMO, N.INSUMO,"
             "       CASE WHEN I.UNIDADEFARMACOTECNICA IN ('Ca', 'Co', 'Mg', 'Ml') THEN"
             "         (SELECT RESULTADO FROM PROC_ALTERASEPARADORDECIMAL(I.QUANTIDADE)) || ' ' ||"
             "         CASE I.UNIDADEFARMACOTECNICA WHEN 'Ca' THEN 'Cápsulas de ' WHEN 'Co' THEN 'Comprimidos de '"
             "           WHEN 'Mg' THEN 'Miligramas por ' ELSE 'Mililitros por ' END ||"
             "         (SELECT RESULTADO FROM PROC_ALTERASEPARADORDECIMAL(I.QUANTUNIDADEINSUMO)) || ' ' ||"
             "         COALESCE(I.UNIDADEMEDIDA, '')"
             "       ELSE '' END,"
             "       S.NUMERONOTIFICACAO, S.DATAPRESCRICAO, S.NOMEPRESCRITOR, S.REGPROFISSIONAL,"
             "       CAST(I.QUANTIDADE * I.QUANTUNIDADEINSUMO AS NUMERIC(18,6)),"
             "       CAST(I.QUANTIDADE * I.QUANTUNIDADEINSUMO AS NUMERIC(18,6))"
             "  FROM ITENSSAIDACONTROLADOS I JOIN SAIDACONTROLADOS S ON S.SEQUENCIAL = I.SEQUENCIALSAIDA"
             "  JOIN INSUMOS N ON N.DCB = I.CODIGOPRODUTO"
             " WHERE S.DATAVENDA BETWEEN :DI AND :DF"
             "   AND N.LISTA IN (SELECT L.LISTA FROM LISTAS L WHERE L.RELATORIO = :R)"
             " ORDER BY 6, 5",
             p)) {
        LinhaRMNR l;
        l.dcb = dcb5(txt(r, 0));
        l.insumo = txt(r, 1);
        l.produto = txt(r, 2);
        l.apresentacao = txt(r, 3);
        l.notificacao = txt(r, 4);
        l.prescricao = r.at(5).toDate();
        l.prescritor = txt(r, 6);
        l.registro = txt(r, 7);
        l.prescrita = dec(r, 8);
        l.dispensada = dec(r, 9);
        v.push_back(l);
    }
    return v;
}

// --- electronic book ----------------------------------------------------------------------

void LinhasLivro::push_back(const LinhaLivro& l) {
    // A product entry is added only when the code or label differs from the previous row's, so
    // rows must arrive grouped by product to share entries. A product that appears again later
    // gets a second entry.
    if (produtos_.empty() || produtos_.back().codigo != l.codigo || produtos_.back().rotulo != l.produto)
        produtos_.push_back({l.codigo, l.produto});
    const QByteArray d = l.descricao.toUtf8();
    const QByteArray b = l.lote.toUtf8();
    // The lengths are stored as quint16, so either text above 65535 UTF-8 bytes raises
    // std::length_error before anything is stored.
    if (d.size() > 0xFFFF || b.size() > 0xFFFF) throw std::length_error("livro: texto longo demais");
    // a line's texts stay in one block
    if (textos_.empty() || textos_.back().size() + d.size() + b.size() > textos_.back().capacity()) {
        // A new block reserves kTamBloco, or exactly the size of this row's two texts when they
        // are larger than that.
        textos_.emplace_back();
        textos_.back().reserve(std::max(kTamBloco, d.size() + b.size()));
    }
    Linha x{};
    // Each decimal is rescaled to 6 and only its raw integer is kept. operator[] rebuilds the
    // value at scale 6.
    x.entrada = l.entrada.rescaled(6).value;
    x.saida = l.saida.rescaled(6).value;
    x.perda = l.perda.rescaled(6).value;
    x.estoque = l.estoque.rescaled(6).value;
    // An invalid date is stored as the qint64 minimum, which operator[] turns back into a null
    // QDate.
    x.dia = l.data.isValid() ? l.data.toJulianDay() : std::numeric_limits<qint64>::min();
    x.produto = static_cast<quint32>(produtos_.size() - 1);
    x.bloco = static_cast<quint32>(textos_.size() - 1);
    // The offset of the description within the block. The lot's bytes follow it directly, so only
    // the two lengths are needed to split them.
    x.descricao = static_cast<quint32>(textos_.back().size());
    x.tamDescricao = static_cast<quint16>(d.size());
    x.tamLote = static_cast<quint16>(b.size());
    textos_.back().append(d);
    textos_.back().append(b);
    linhas_.push_back(x);
}

// Only the last block can still hold reserved space, because earlier blocks were left when they
// filled. After squeeze, a further push_back finds no room and opens a new block.
void LinhasLivro::compactar() {
    produtos_.shrink_to_fit();
    if (!textos_.empty()) textos_.back().squeeze();
}

// Builds a new LinhaLivro on each call by decoding the packed record. The lot is read from the
// bytes right after the description.
LinhaLivro LinhasLivro::operator[](size_t i) const {
    const Linha& x = linhas_[i];
    LinhaLivro l;
    if (x.dia != std::numeric_limits<qint64>::min()) l.data = QDate::fromJulianDay(x.dia);
    l.codigo = produtos_[x.produto].codigo;
    l.produto = produtos_[x.produto].rotulo;
    const char* t = textos_[x.bloco].constData() + x.descricao;
    l.descricao = QString::fromUtf8(t, x.tamDescricao);
    l.lote = QString::fromUtf8(t + x.tamDescricao, x.tamLote);
    l.entrada = {x.entrada, 6};
    l.saida = {x.saida, 6};
    l.perda = {x.perda, 6};
    l.estoque = {x.estoque, 6};
    return l;
}

LinhasLivro LerLivro(data::TDatacliente& dm, const OpcoesLivro& o) {
    LinhasLivro v;
    // The rows are read one at a time through a cursor inside a read-only transaction, instead of
    // loading a whole result set with Consultar.
    fb::Transaction t(dm.IBVordane(), fb::TransactionMode::ReadOnly);
    fb::Statement st(t,
                     "SELECT DATA, CODIGO, PRODUTO, DESCRICAO, LOTE, ENTRADA, SAIDA, PERDA, ESTOQUE "
                     "FROM PROC_LIVROREGISTRO(:TIPO, :CLASSE, :DI, :DF, :LOTES)");
    // The QChar options are passed as one-character strings, and lotes is passed as "Y" or "N".
    st.set("TIPO", QString(o.tipo));
    st.set("CLASSE", QString(o.classeExcluida));
    st.set("DI", o.de);
    st.set("DF", o.ate);
    st.set("LOTES", o.lotes ? QStringLiteral("Y") : QStringLiteral("N"));
    auto c = st.open();
    // l is reused across rows. Every field is reassigned on each pass, so nothing carries over
    // from the previous row.
    LinhaLivro l;
    while (c->next()) {
        const fb::Row& r = c->row();
        l.data = r.at(0).toDate();
        l.codigo = txt(r, 1);
        l.produto = txt(r, 2);
        l.descricao = txt(r, 3);
        l.lote = txt(r, 4);
        l.entrada = dec(r, 5);
        l.saida = dec(r, 6);
        l.perda = dec(r, 7);
        l.estoque = dec(r, 8);
        v.push_back(l);
    }
    // The transaction is committed once the cursor is exhausted. compactar runs after the last
    // push_back and releases the spare capacity.
    t.commit();
    v.compactar();
    return v;
}

}  // namespace reports
