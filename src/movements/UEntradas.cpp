/*
 * Keeps a list of pending entry items in an XML file inside a given folder, with rules for reading
 * it back and replacing it in one step, and serves the entry screen's database work. That work
 * covers product search by item type, class lookup by registration, input stock checks, medicine
 * batch balance net of transformations, and the duplicate-invoice check. `GravarEntrada` writes
 * the invoice header and then each item through the stored procedure `PROC_ENTRADACONTROLADOS`,
 * using the key the header call returns. File problems are raised as `ErroPendentes`. Database
 * save failures return nullopt with the message placed in `erro`.
 */
#include "movements/UEntradas.h"

#include "common/Mascaras.h"
#include "common/Texto.h"
#include "data/Configuracao.h"
#include "data/UDatacliente.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace movements {

namespace {

constexpr auto kRaiz = "EntradasPendentes";
constexpr auto kItem = "Item";
// Files above 16 MiB are refused before they are opened.
constexpr qint64 kTamanhoMaximo = 16 * 1024 * 1024;

QString numero(double v) {
    return QString::number(v, 'f', 6);
}

double lerNumero(const QString& t, const QString& campo, int linha) {
    // An absent or empty attribute reads as 0. Any other text that does not parse throws, naming
    // the field and the line.
    if (t.isEmpty()) return 0;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        throw ErroPendentes(
            QStringLiteral("valor inválido em %1 na linha %2 do arquivo %3").arg(campo).arg(linha).arg(kRaiz));
    return v;
}

}  // namespace

QString ArquivoPendentes(const QString& pasta) {
    return data::arquivoNaPasta(pasta, QString::fromLatin1(NomeArquivoPendentes));
}

std::vector<ItemEntrada> LerPendentes(const QString& arquivo) {
    std::vector<ItemEntrada> itens;
    QFile f(arquivo);
    // A missing file is not an error: it means nothing is pending.
    if (!f.exists()) return itens;
    if (f.size() > kTamanhoMaximo) throw ErroPendentes(QStringLiteral("O arquivo %1 é grande demais.").arg(arquivo));
    if (!f.open(QIODevice::ReadOnly))
        throw ErroPendentes(QStringLiteral("O arquivo %1 não pôde ser lido: %2").arg(arquivo, f.errorString()));
    QXmlStreamReader x(&f);
    bool raiz = false;
    while (!x.atEnd()) {
        x.readNext();
        // A DOCTYPE declaration stops parsing with an error, which then surfaces as
        // `ErroPendentes` below.
        if (x.isDTD()) {
            x.raiseError(QStringLiteral("declaração DOCTYPE não permitida"));
            break;
        }
        if (!x.isStartElement()) continue;
        // The first start element must be the root. Any other name ends parsing with an error.
        if (!raiz) {
            if (x.name() != QLatin1String(kRaiz)) {
                x.raiseError(QStringLiteral("raiz %1 inesperada").arg(x.name().toString()));
                break;
            }
            raiz = true;
            continue;
        }
        // Start elements other than `Item` are skipped, but the reader still walks into their
        // children.
        if (x.name() != QLatin1String(kItem)) continue;
        const auto a = x.attributes();
        // The line of the `Item` tag is used in conversion error messages.
        const int linha = int(x.lineNumber());
        ItemEntrada it;
        it.Tipo = a.value(QLatin1String("Tipo")).toString();
        it.CodigoProduto = a.value(QLatin1String("CodigoProduto")).toString();
        it.RegistroMS = a.value(QLatin1String("RegistroMS")).toString();
        it.Produto = a.value(QLatin1String("Produto")).toString();
        it.Lote = a.value(QLatin1String("Lote")).toString();
        it.Quantidade = lerNumero(a.value(QLatin1String("Quantidade")).toString(), QStringLiteral("Quantidade"), linha);
        it.UnidadeMedida = a.value(QLatin1String("UnidadeMedida")).toString();
        it.QuantMedicTransf =
            lerNumero(a.value(QLatin1String("QuantMedicTransf")).toString(), QStringLiteral("QuantMedicTransf"), linha);
        it.UnidMedicTransf = a.value(QLatin1String("UnidMedicTransf")).toString();
        // A missing or malformed date gives an invalid `QDate`, which `GravarEntrada` turns into a
        // NULL expiry.
        it.Vencimento = QDate::fromString(a.value(QLatin1String("Vencimento")).toString(), Qt::ISODate);
        it.ClasseTerapeutica = a.value(QLatin1String("ClasseTerapeutica")).toString();
        itens.push_back(it);
    }
    // If no root element was seen, the file was empty or cut off, and the message says so instead
    // of using the reader's own error text.
    if (x.hasError() || !raiz)
        throw ErroPendentes(QStringLiteral("O arquivo %1 não pôde ser lido: %2 (linha %3)")
                                .arg(arquivo, raiz ? x.errorString() : QStringLiteral("arquivo vazio ou incompleto"))
                                .arg(x.lineNumber()));
    return itens;
}

void GravarPendentes(const QString& arquivo, const std::vector<ItemEntrada>& itens) {
    // `QSaveFile` writes to a temporary file and replaces the target only on `commit`. A failure
    // leaves the previous file intact.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        throw ErroPendentes(QStringLiteral("O arquivo %1 não pôde ser gravado: %2").arg(arquivo, f.errorString()));
    QXmlStreamWriter x(&f);
    x.setAutoFormatting(true);
    x.writeStartDocument();
    x.writeStartElement(QLatin1String(kRaiz));
    x.writeAttribute(QStringLiteral("versao"), QStringLiteral("1"));
    for (const auto& it : itens) {
        x.writeEmptyElement(QLatin1String(kItem));
        x.writeAttribute(QStringLiteral("Tipo"), it.Tipo);
        x.writeAttribute(QStringLiteral("CodigoProduto"), it.CodigoProduto);
        x.writeAttribute(QStringLiteral("RegistroMS"), it.RegistroMS);
        x.writeAttribute(QStringLiteral("Produto"), it.Produto);
        x.writeAttribute(QStringLiteral("Lote"), it.Lote);
        x.writeAttribute(QStringLiteral("Quantidade"), numero(it.Quantidade));
        x.writeAttribute(QStringLiteral("UnidadeMedida"), it.UnidadeMedida);
        x.writeAttribute(QStringLiteral("QuantMedicTransf"),
                         it.Tipo == QLatin1String("T") ? numero(it.QuantMedicTransf) : QString());
        x.writeAttribute(QStringLiteral("UnidMedicTransf"), it.UnidMedicTransf);
        x.writeAttribute(QStringLiteral("Vencimento"), it.Vencimento.toString(Qt::ISODate));
        x.writeAttribute(QStringLiteral("ClasseTerapeutica"), it.ClasseTerapeutica);
    }
    x.writeEndElement();
    x.writeEndDocument();
    if (x.hasError() || !f.commit())
        throw ErroPendentes(QStringLiteral("O arquivo %1 não pôde ser gravado: %2").arg(arquivo, f.errorString()));
}

void ExcluirPendentes(const QString& arquivo) {
    // A file that is already gone raises no error.
    QFile::remove(arquivo);
}

// Three searches, chosen by `tipo`. "I" lists inputs by DCB. "T" lists stock batches with non-zero
// quantity. Any other value lists products. An empty `texto` returns the whole list.
std::vector<fb::Row> PesquisarProdutosEntrada(data::TDatacliente& dm, const QString& tipo, const QString& texto) {
    const QString t = texto.trimmed();
    const QString nome = QStringLiteral("TRIM(COALESCE(P.PRODUTO, '') || ' ' || COALESCE(P.APRESENTACAO, ''))");
    QVariantMap p;
    QString sql;
    if (tipo == QLatin1String("I")) {
        // A DCB shorter than 5 characters is left-padded with zeros, for example "123" becomes
        // "00123". Search and display use the padded form.
        const QString reg = QStringLiteral("CASE WHEN CHAR_LENGTH(I.DCB) >= 5 THEN I.DCB ELSE LPAD(I.DCB, 5, '0') END");
        sql = QStringLiteral(
                  "SELECT I.DCB AS CODIGO, I.INSUMO AS PRODUTO, %1 AS REGMS, I.CLASSETERAPEUTICA, "
                  "CAST(NULL AS VARCHAR(40)) AS LABORATORIO FROM INSUMOS I")
                  .arg(reg);
        if (!t.isEmpty()) {
            sql += QStringLiteral(" WHERE %1 STARTING WITH :T OR I.INSUMO CONTAINING :T").arg(reg);
            p.insert("T", t);
        }
        sql += QStringLiteral(" ORDER BY 2");
    } else if (tipo == QLatin1String("T")) {
        // Ordered by name and then by lot (column 6). The registration falls back to the product's
        // when the batch has none.
        sql = QStringLiteral(
                  "SELECT E.CODIGOPRODUTO AS CODIGO, %1 AS PRODUTO, COALESCE(NULLIF(E.REGISTROMS, ''), P.REGMS) AS "
                  "REGMS, "
                  "P.CLASSETERAPEUTICA, L.NOME AS LABORATORIO, E.LOTE, E.QUANTIDADE AS ESTOQUE "
                  "FROM ESTOQUEANVISA E JOIN PRODUTOS P ON P.CODIGO = E.CODIGOPRODUTO "
                  "LEFT JOIN LABORATORIOS L ON L.CODIGO = P.LABORATORIO WHERE E.QUANTIDADE <> 0")
                  .arg(nome);
        if (!t.isEmpty()) {
            sql += QStringLiteral(" AND (E.CODIGOPRODUTO STARTING WITH :T OR %1 CONTAINING :T OR E.REGISTROMS = :R)")
                       .arg(nome);
            p.insert("T", t);
            // Typed text is also compared to the batch registration: reduced by `ReduzRegistroMS`,
            // stripped to digits and cut to 13 characters.
            p.insert("R", ExtraiNumero(ReduzRegistroMS(t)).left(13));
        }
        sql += QStringLiteral(" ORDER BY 2, 6");
    } else {
        sql = QStringLiteral(
                  "SELECT P.CODIGO, %1 AS PRODUTO, COALESCE(NULLIF(P.REGMS, ''), (SELECT FIRST 1 G.REGISTROMS FROM "
                  "TABELAGUIADAFARMACIA G WHERE G.CODIGODEBARRAS = P.CODIGO)) AS REGMS, P.CLASSETERAPEUTICA, "
                  "L.NOME AS LABORATORIO FROM PRODUTOS P LEFT JOIN LABORATORIOS L ON L.CODIGO = P.LABORATORIO")
                  .arg(nome);
        if (!t.isEmpty()) {
            sql += QStringLiteral(
                       " WHERE P.CODIGO STARTING WITH :T OR %1 CONTAINING :T OR EXISTS (SELECT 1 FROM ESTOQUEANVISA E "
                       "WHERE E.CODIGOPRODUTO = P.CODIGO AND E.REGISTROMS = :R)")
                       .arg(nome);
            p.insert("T", t);
            p.insert("R", ExtraiNumero(ReduzRegistroMS(t)).left(13));
        }
        sql += QStringLiteral(" ORDER BY 2");
    }
    return dm.Consultar(sql, p);
}

QString ClasseDoRegistro(data::TDatacliente& dm, const QString& registroMS) {
    // No digits, or more than 13, returns an empty class without querying.
    const QString reg = ExtraiNumero(registroMS);
    if (reg.isEmpty() || reg.size() > 13) return QString();
    return dm
        .ConsultarValor(QStringLiteral("SELECT CLASSETERAPEUTICA FROM REGISTROMS_CLASSETERAPEUTICA "
                                       "WHERE REGISTROMS = :R"),
                        {{"R", reg}})
        .toString()
        .trimmed();
}

bool InsumoTemEstoque(data::TDatacliente& dm, const QString& dcb) {
    // True when at least one stock row exists for the DCB.
    return dm.ConsultarValor(QStringLiteral("SELECT COUNT(*) FROM ESTOQUEINSUMO WHERE CODIGOINSUMO = :D"), {{"D", dcb}})
               .toInt() > 0;
}

double EstoqueMedicamentoEm(data::TDatacliente& dm, const QString& codigo, const QString& registroMS,
                            const QString& lote, const QDate& data) {
    // Example: a balance of 10 packs, with 3 packs already taken by transformation entries
    // received up to `data`, gives 7.
    const double saldo = dm.AnalisaEstoque(codigo, registroMS, data, QStringLiteral("M"), lote);
    // Transformation entries take packs of the medicine batch: they count against it too.
    const double transformados =
        dm.ConsultarValor(
              QStringLiteral("SELECT COALESCE(SUM(I.QUANTMEDICAMENTOTRANSFORMACAO), 0) FROM ITENSENTRADACONTROLADOS I "
                             "JOIN ENTRADACONTROLADOS E ON E.SEQUENCIAL = I.SEQUENCIALENTRADA WHERE I.TIPO = 'T' "
                             "AND I.CODIGOPRODUTO = :C AND I.REGISTROMS = :R AND TRIM(I.LOTE) = :L "
                             "AND E.DATARECEBIMENTO <= :D"),
              {{"C", codigo}, {"R", ExtraiNumero(registroMS)}, {"L", lote.trimmed()}, {"D", data}})
            .toDouble();
    return saldo - transformados;
}

std::optional<int> GravarEntrada(data::TDatacliente& dm, const CabecalhoEntrada& cab,
                                 const std::vector<ItemEntrada>& itens, QString* erro) {
    // The procedure gets its own read-write transaction, separate from other queries.
    data::Procedimento proc(dm, QStringLiteral("PROC_ENTRADACONTROLADOS"),
                            std::make_shared<fb::Transaction>(dm.IBVordane(), fb::TransactionMode::ReadWrite));
    try {
        // A failure to start the transaction puts the message in `erro` and returns before
        // anything is written.
        dm.IniciarTransacao(proc);
    } catch (const fb::Error& e) {
        if (erro)
            *erro =
                QStringLiteral("Falha na operação!!! Anote a mensagem abaixo e envie para o suporte: \n") + e.message();
        return std::nullopt;
    }
    // The header call passes invoice key 0 and returns the new key in `CODIGOENTRADA`. Any failing
    // call from here on returns nullopt.
    proc.setParametro("CODIGONOTA", 0);
    proc.setParametro("ORIGEM", cab.Origem);
    proc.setParametro("DATANOTA", cab.DataNota);
    proc.setParametro("DATARECEBIMENTO", cab.DataRecebimento);
    proc.setParametro("NUMERONOTA", cab.NumeroNota.trimmed());
    proc.setParametro("CNPJFORNECEDOR", ExtraiNumero(cab.CnpjFornecedor));
    if (!dm.FinalizarTransacao(proc, false, true, erro)) return std::nullopt;
    const int chave = proc.saida(QStringLiteral("CODIGOENTRADA")).toInt();
    for (const auto& it : itens) {
        // Every parameter is reset to NULL before each item, so values set only for some items,
        // such as the transformation fields, do not carry over to the next one.
        const QStringList nomes = proc.nomesParametros();
        for (const auto& n : nomes) proc.setParametro(n, QVariant());
        proc.setParametro("CODIGONOTA", chave);
        proc.setParametro("TIPO", it.Tipo);
        proc.setParametro("CODIGOPRODUTO", it.CodigoProduto);
        proc.setParametro("REGISTROMS", it.RegistroMS);
        proc.setParametro("LOTE", it.Lote);
        proc.setParametro("VENCIMENTO", it.Vencimento.isValid() ? QVariant(it.Vencimento) : QVariant());
        // The quantity is sent as a 6-decimal string and the transformation quantity with 3
        // decimals.
        proc.setParametro("QUANTIDADE", numero(it.Quantidade));
        proc.setParametro("UNIDADEMEDIDA", it.UnidadeMedida);
        proc.setParametro("CLASSETERAPEUTICA", it.ClasseTerapeutica);
        if (it.Tipo == QLatin1String("T")) {
            proc.setParametro("QTDMEDICTRANSFORMACAO", QString::number(it.QuantMedicTransf, 'f', 3));
            proc.setParametro("UNDMEDICTRANSFORMACAO", it.UnidMedicTransf);
        }
        if (!dm.FinalizarTransacao(proc, false, true, erro)) return std::nullopt;
    }
    // The final call, with the opposite flags, ends the sequence after the last item. The key is
    // returned only if it succeeds.
    if (!dm.FinalizarTransacao(proc, true, false, erro)) return std::nullopt;
    return chave;
}

std::optional<QDate> NotaJaCadastrada(data::TDatacliente& dm, const QString& cnpj, const QString& numero) {
    // Invoice numbers are compared as numbers: "0123" typed on the screen is invoice 123 of the NF-e.
    QString digitos = ExtraiNumero(numero);
    if (digitos.isEmpty()) return std::nullopt;
    while (digitos.startsWith(QLatin1Char('0'))) digitos.remove(0, 1);
    const auto r =
        dm.Consultar(QStringLiteral("SELECT FIRST 1 DATANOTA FROM ENTRADACONTROLADOS WHERE CNPJFORNECEDOR = :C "
                                    "AND TRIM(LEADING '0' FROM TRIM(NUMERONOTA)) = :N ORDER BY SEQUENCIAL"),
                     {{"C", ExtraiNumero(cnpj)}, {"N", digitos}});
    if (r.empty()) return std::nullopt;
    return r.front().at(0).toDate();
}

}  // namespace movements
