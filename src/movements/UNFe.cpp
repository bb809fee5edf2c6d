/*
 * Turns the bytes of an NF-e XML file into a LeituraNFe: the header fields of ide, emit and dest,
 * and then one ItemNFe per det with its med group and its rastro batches. LerArquivoNFe opens the
 * file, refuses an oversized one and passes the bytes to LerNFe. LerNFe checks the size and
 * emptiness, parses with libxml2 without network access, refuses a DOCTYPE, finds infNFe under an
 * nfeProc or a bare NFe root, and requires layout 4.00. Elements are matched by local name in the
 * NF-e namespace through ehElemento and filho. Reading stops at the first problem: erro holds the
 * reason and cabecalhoLido tells whether the header had already passed.
 */
#include "movements/UNFe.h"

#include "common/Texto.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <QFile>
#include <memory>

namespace movements {

namespace {

// True only for an element node whose namespace href equals NamespaceNFe and whose local name
// equals nome. A null node, a text node or an element with no namespace gives false, so a file
// that lacks the NF-e default namespace matches nothing.
bool ehElemento(const xmlNode* n, const char* nome) {
    return n && n->type == XML_ELEMENT_NODE && n->ns && n->ns->href &&
           xmlStrcmp(n->ns->href, reinterpret_cast<const xmlChar*>(NamespaceNFe)) == 0 &&
           xmlStrcmp(n->name, reinterpret_cast<const xmlChar*>(nome)) == 0;
}

// Children are found by name, never by position: issuers order optional groups differently.
const xmlNode* filho(const xmlNode* pai, const char* nome) {
    // A null parent yields null, so a chain of lookups carries an absent group down to the single
    // infNFe check instead of dereferencing null.
    if (!pai) return nullptr;
    // Only direct children are scanned and the first match wins, so a repeated element after it is
    // ignored.
    for (const xmlNode* c = pai->children; c; c = c->next)
        if (ehElemento(c, nome)) return c;
    return nullptr;
}

// A null node gives an empty string, which is how an absent element reads as empty text in the
// callers.
QString texto(const xmlNode* n) {
    if (!n) return QString();
    QByteArray b;
    // Text and CDATA children are joined in order, so text split by a comment still reads as one
    // value; text inside nested elements is not included.
    for (const xmlNode* c = n->children; c; c = c->next)
        if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE)
            b += reinterpret_cast<const char*>(c->content);
    // The result is trimmed, so " 123 \n" becomes "123".
    return QString::fromUtf8(b).trimmed();
}

QString textoDe(const xmlNode* pai, const char* nome) {
    return texto(filho(pai, nome));
}

QString atributo(const xmlNode* n, const char* nome) {
    // Only an attribute with no namespace is read. The returned buffer belongs to the caller and
    // is freed once it has been copied into the QString.
    xmlChar* v = xmlGetNoNsProp(n, reinterpret_cast<const xmlChar*>(nome));
    if (!v) return QString();
    const QString s = QString::fromUtf8(reinterpret_cast<const char*>(v));
    xmlFree(v);
    return s.trimmed();
}

// Only the first ten characters are parsed as an ISO date, so a timestamp with time and offset
// keeps just its YYYY-MM-DD part. Shorter or malformed text gives an invalid QDate.
QDate dataIso(const QString& t) {
    return QDate::fromString(t.left(10), Qt::ISODate);
}

}  // namespace

// The bar code is trimmed and upper-cased before the test, so "sem gtin" is refused like "SEM
// GTIN", as is any code containing GTIN. A med group and at least one batch are also required.
bool ItemImportavel(const ItemNFe& item) {
    const QString ean = item.cEAN.trimmed();
    return !ean.isEmpty() && !ean.toUpper().contains(QLatin1String("GTIN")) && item.temMed && !item.rastros.empty();
}

LeituraNFe LerNFe(const QByteArray& conteudo) {
    LeituraNFe r;
    // The size is checked first, so oversized input never reaches the parser. The message divides
    // by a whole MB, so the 32 MiB limit is shown as 32.
    if (conteudo.size() > TamanhoMaximoNFe) {
        r.erro = QStringLiteral("o arquivo tem mais de %1 MB").arg(TamanhoMaximoNFe / (1024 * 1024));
        return r;
    }
    // Input of whitespace only counts as empty.
    if (conteudo.trimmed().isEmpty()) {
        r.erro = QStringLiteral("o arquivo está vazio");
        return r;
    }
    using Ctxt = std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)>;
    using Doc = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;
    // The deleters given to unique_ptr free the context and the document on every return below.
    Ctxt ctxt(xmlNewParserCtxt(), &xmlFreeParserCtxt);
    if (!ctxt) {
        r.erro = QStringLiteral("memória insuficiente");
        return r;
    }
    // No DTD, no entity substitution, no network access: only the bytes of the file are read.
    Doc doc(xmlCtxtReadMemory(ctxt.get(), conteudo.constData(), int(conteudo.size()), nullptr, nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
            &xmlFreeDoc);
    if (!doc) {
        // NOERROR and NOWARNING keep libxml2 from printing, so this last error of the context is
        // the only report of the line and message.
        const xmlError* e = xmlCtxtGetLastError(ctxt.get());
        r.erro = e && e->message ? QStringLiteral("o arquivo não é um XML válido (linha %1: %2)")
                                       .arg(e->line)
                                       .arg(QString::fromUtf8(e->message).trimmed())
                                 : QStringLiteral("o arquivo não é um XML válido");
        return r;
    }
    // Any internal or external subset refuses the file, even though no DTD is loaded.
    if (doc->intSubset || doc->extSubset) {
        r.erro = QStringLiteral("o arquivo contém uma declaração DOCTYPE");
        return r;
    }
    const xmlNode* raiz = xmlDocGetRootElement(doc.get());
    const xmlNode* nfe = nullptr;
    // Any other root leaves nfe null, and that falls into the missing-infNFe message below.
    if (ehElemento(raiz, "nfeProc"))
        nfe = filho(raiz, "NFe");
    else if (ehElemento(raiz, "NFe"))
        nfe = raiz;
    const xmlNode* inf = filho(nfe, "infNFe");
    if (!inf) {
        r.erro = QStringLiteral("o arquivo não é uma NF-e (elemento infNFe do padrão NF-e não encontrado)");
        return r;
    }
    const QString versao = atributo(inf, "versao");
    // The comparison is exact after trimming, so " 4.00 " passes while "4.0" is refused.
    if (versao != QLatin1String("4.00")) {
        r.erro = QStringLiteral("versão de leiaute %1 não suportada (esperada 4.00)")
                     .arg(versao.isEmpty() ? QStringLiteral("ausente") : versao);
        return r;
    }
    // The header fields are filled before they are checked, so a refused header still returns what
    // was read.
    NotaNFe& n = r.nota;
    const xmlNode* ide = filho(inf, "ide");
    const xmlNode* emitente = filho(inf, "emit");
    const xmlNode* dest = filho(inf, "dest");
    n.dhEmi = dataIso(textoDe(ide, "dhEmi"));
    n.nNF = textoDe(ide, "nNF");
    n.cnpjEmitente = ExtraiNumero(textoDe(emitente, "CNPJ"));
    n.xNome = textoDe(emitente, "xNome");
    n.xFant = textoDe(emitente, "xFant");
    n.cnpjDestinatario = ExtraiNumero(textoDe(dest, "CNPJ"));
    n.cpfDestinatario = ExtraiNumero(textoDe(dest, "CPF"));
    bool numeroOk = false;
    const qlonglong numero = n.nNF.toLongLong(&numeroOk);
    // The first failing check sets erro. A missing ide group leaves nNF empty, so it reports the
    // number as absent.
    if (!ide || n.nNF.isEmpty())
        r.erro = QStringLiteral("número da nota (ide/nNF) ausente");
    else if (!numeroOk || numero < 0 || n.nNF.size() > 9)
        r.erro = QStringLiteral("número da nota (ide/nNF) inválido: %1").arg(n.nNF.left(40));
    else if (!emitente || n.cnpjEmitente.size() != 14)
        r.erro = QStringLiteral("CNPJ do emitente (emit/CNPJ) ausente ou inválido");
    else if (!dest || (n.cnpjDestinatario.size() != 14 && n.cpfDestinatario.size() != 11))
        r.erro = QStringLiteral("CNPJ ou CPF do destinatário (dest) ausente ou inválido");
    if (!r.erro.isEmpty()) return r;
    // Rewriting through the parsed value drops leading zeros: "000123" is stored as "123".
    n.nNF = QString::number(numero);
    if (n.xFant.isEmpty()) n.xFant = n.xNome;
    // This is set only after every header check has passed. A later item failure keeps it true
    // while erro is also set.
    r.cabecalhoLido = true;

    // Items are read in document order. Siblings of infNFe that are not det are skipped.
    for (const xmlNode* det = inf->children; det; det = det->next) {
        if (!ehElemento(det, "det")) continue;
        ItemNFe it;
        // A missing or non-numeric nItem becomes 0.
        it.nItem = atributo(det, "nItem").toInt();
        const xmlNode* prod = filho(det, "prod");
        // An item without prod ends the whole read. The items already pushed stay in n.itens.
        if (!prod) {
            r.erro = QStringLiteral("item %1 sem o grupo prod").arg(it.nItem);
            return r;
        }
        it.cEAN = textoDe(prod, "cEAN");
        it.xProd = textoDe(prod, "xProd");
        for (const xmlNode* c = prod->children; c; c = c->next) {
            // Only the first med group sets temMed and cProdANVISA; later med groups are ignored.
            if (ehElemento(c, "med") && !it.temMed) {
                it.temMed = true;
                it.cProdANVISA = textoDe(c, "cProdANVISA");
            } else if (ehElemento(c, "rastro")) {
                LoteNFe l;
                l.nLote = textoDe(c, "nLote");
                const QString q = textoDe(c, "qLote");
                bool ok = false;
                l.qLote = q.toDouble(&ok);
                if (!ok || l.qLote < 0) {
                    r.erro = QStringLiteral("quantidade do lote (qLote) inválida no item %1: %2")
                                 .arg(it.nItem)
                                 .arg(q.left(40));
                    return r;
                }
                const QString v = textoDe(c, "dVal");
                l.dVal = dataIso(v);
                // An absent dVal is allowed and leaves the date invalid. A present but unreadable
                // dVal is refused.
                if (!v.isEmpty() && !l.dVal.isValid()) {
                    r.erro =
                        QStringLiteral("validade do lote (dVal) inválida no item %1: %2").arg(it.nItem).arg(v.left(40));
                    return r;
                }
                it.rastros.push_back(l);
            }
        }
        // Every item read is kept, importable or not; ItemImportavel does the filtering.
        n.itens.push_back(it);
    }
    return r;
}

LeituraNFe LerArquivoNFe(const QString& caminho) {
    LeituraNFe r;
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        r.erro = QStringLiteral("o arquivo %1 não pôde ser aberto: %2").arg(caminho, f.errorString());
        return r;
    }
    // The size of the open file is checked before readAll, so an oversized file is never loaded.
    // LerNFe checks the bytes read once more.
    if (f.size() > TamanhoMaximoNFe) {
        r.erro = QStringLiteral("o arquivo tem mais de %1 MB").arg(TamanhoMaximoNFe / (1024 * 1024));
        return r;
    }
    return LerNFe(f.readAll());
}

}  // namespace movements
