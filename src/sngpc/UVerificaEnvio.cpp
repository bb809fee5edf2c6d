/*
 * Checks an SNGPC file before sending it. The four schema files are merged once into an in-memory
 * schema, and the document is validated against it. Each libxml2 error becomes a ProblemaEnvio
 * naming the field, the document, the product and the window where it is fixed. VerificarEnvio
 * generates the file from the database and adds database checks: the period against the last
 * VALIDACAOANVISA row, and whether any batch's stock goes negative during the period. Period
 * problems come first, then file problems, then stock.
 */
#include "sngpc/UVerificaEnvio.h"

#include "data/UDatacliente.h"
#include "sngpc/UFuncoesSNGPC.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <tuple>

namespace sngpc {

namespace {

// --- the schema ---------------------------------------------------------------------------

QByteArray recursoXsd(const char* nome) {
    // The schema files are read from Qt resources. A missing file throws, which escapes
    // EsquemaAnvisa's constructor.
    QFile f(QStringLiteral(":/sngpc-xsd/") + QString::fromLatin1(nome));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("Esquema da ANVISA ausente do programa: ") + nome);
    return f.readAll();
}

// NONET forbids any network fetch. NOERROR and NOWARNING stop libxml2 printing diagnostics, so a
// failure shows only as a null document.
constexpr int kOpcoesLeitura = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

xmlDocPtr lerXml(const QByteArray& bytes, const char* nome) {
    return xmlReadMemory(bytes.constData(), static_cast<int>(bytes.size()), nome, nullptr, kOpcoesLeitura);
}

bool nomeIgual(const xmlNode* n, const char* nome) {
    // Only the local name is compared; the namespace is ignored. A null pointer or a non-element
    // gives false.
    return n && n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, reinterpret_cast<const xmlChar*>(nome)) == 0;
}

void removerIncludes(xmlNodePtr raiz) {
    for (xmlNodePtr n = raiz->children; n;) {
        // The next sibling is saved first because freeing n makes n->next unusable.
        xmlNodePtr prox = n->next;
        if (nomeIgual(n, "include")) {
            xmlUnlinkNode(n);
            xmlFreeNode(n);
        }
        n = prox;
    }
}

// The four published files become one schema document in memory, so nothing is read from disk
// or the network to resolve the includes.
struct EsquemaAnvisa {
    xmlDocPtr doc = nullptr;
    xmlSchemaPtr schema = nullptr;
    QString erro;

    // The main file loses its include elements. Each part's top-level elements, minus its own
    // includes, are deep-copied into the main root. On any failure erro is set and schema stays
    // null.
    EsquemaAnvisa() {
        doc = lerXml(recursoXsd("sngpc.xsd"), "sngpc.xsd");
        if (!doc) {
            erro = QStringLiteral("sngpc.xsd ilegível");
            return;
        }
        xmlNodePtr raiz = xmlDocGetRootElement(doc);
        removerIncludes(raiz);
        for (const char* parte : {"sngpcSimpleTypes.xsd", "sngpcComplexTypes.xsd", "sngpcOperacoes.xsd"}) {
            xmlDocPtr d = lerXml(recursoXsd(parte), parte);
            if (!d) {
                erro = QStringLiteral("%1 ilegível").arg(QString::fromLatin1(parte));
                return;
            }
            for (xmlNodePtr n = xmlDocGetRootElement(d)->children; n; n = n->next) {
                if (n->type != XML_ELEMENT_NODE || nomeIgual(n, "include")) continue;
                // The copy is made into doc so it belongs to the merged document; the part d can
                // then be freed.
                xmlAddChild(raiz, xmlDocCopyNode(n, doc, 1));
            }
            xmlFreeDoc(d);
        }
        xmlSchemaParserCtxtPtr pc = xmlSchemaNewDocParserCtxt(doc);
        // Null handlers silence schema-parse messages; failure is seen only as a null schema.
        xmlSchemaSetParserStructuredErrors(pc, nullptr, nullptr);
        schema = xmlSchemaParse(pc);
        xmlSchemaFreeParserCtxt(pc);
        if (!schema) erro = QStringLiteral("esquema da ANVISA inválido");
    }
};

const EsquemaAnvisa& esquema() {
    // The schema is built once on first use. If the constructor throws, the static is left
    // uninitialised and the next call tries again.
    static const EsquemaAnvisa e;
    // A built but unusable schema throws on every call, carrying the stored reason.
    if (!e.schema) throw std::runtime_error(("Não foi possível carregar o esquema da ANVISA: " + e.erro).toStdString());
    return e;
}

// --- reading the document tree ------------------------------------------------------------------

QString texto(const xmlNode* n) {
    if (!n) return {};
    // xmlNodeGetContent joins the text of all descendants. The caller frees it, and a null result
    // gives an empty string.
    xmlChar* c = xmlNodeGetContent(n);
    const QString s = QString::fromUtf8(reinterpret_cast<const char*>(c));
    xmlFree(c);
    return s;
}

QString nome(const xmlNode* n) {
    return n ? QString::fromUtf8(reinterpret_cast<const char*>(n->name)) : QString();
}

// First element below n (depth-first, n excluded) whose name is one of `nomes`.
const xmlNode* buscar(const xmlNode* n, std::initializer_list<const char*> nomes, int profundidade = 3) {
    // Depth 1 looks only at direct children, and 3 reaches great-grandchildren. Each child's
    // subtree is searched before its later siblings.
    if (!n || profundidade == 0) return nullptr;
    for (const xmlNode* c = n->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        for (const char* nm : nomes)
            if (nomeIgual(c, nm)) return c;
        if (const xmlNode* r = buscar(c, nomes, profundidade - 1)) return r;
    }
    return nullptr;
}

QString dataBr(const QString& iso) {
    // Any value that does not read as yyyy-MM-dd comes back trimmed but otherwise unchanged.
    const QDate d = QDate::fromString(iso.trimmed(), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : iso.trimmed();
}

bool ehSecao(const xmlNode* n) {
    const xmlNode* p = n ? n->parent : nullptr;
    // A section is an element whose parent is medicamentos or insumos and whose grandparent is
    // corpo.
    return p && (nomeIgual(p, "medicamentos") || nomeIgual(p, "insumos")) && p->parent && nomeIgual(p->parent, "corpo");
}

// The section element (child of medicamentos/insumos) or the header holding n.
const xmlNode* secaoDe(const xmlNode* n) {
    // The climb stops at the document node, whose type is not element. A node outside any section
    // gives null.
    for (const xmlNode* s = n; s && s->type == XML_ELEMENT_NODE; s = s->parent)
        if (ehSecao(s) || nomeIgual(s, "cabecalho")) return s;
    return nullptr;
}

bool inventario(const xmlNode* n) {
    const xmlNode* raiz = n ? xmlDocGetRootElement(n->doc) : nullptr;
    return nomeIgual(raiz, "mensagemSNGPCInventario");
}

// The window where each kind of document is recorded.
QString janelaSecao(const QString& secao, bool doInventario) {
    // The checks run in order: in an inventory, every part except the header goes to the inventory
    // window. Otherwise the name prefix or suffix decides, with entries as the fallback.
    if (doInventario && secao != QLatin1String("cabecalho")) return QStringLiteral("Cadastrar Inventário");
    if (secao == QLatin1String("cabecalho")) return QStringLiteral("Dados da Empresa");
    if (secao.startsWith(QLatin1String("entrada"))) return QStringLiteral("Cadastro de Entradas");
    if (secao.endsWith(QLatin1String("VendaAoConsumidor"))) return QStringLiteral("Cadastro de Receituários");
    if (secao.endsWith(QLatin1String("Transferencia"))) return QStringLiteral("Cadastro de Transferências");
    if (secao.endsWith(QLatin1String("Perda"))) return QStringLiteral("Cadastro de Perdas");
    return QStringLiteral("Cadastro de Entradas");
}

// The document as the pharmacist finds it in its window.
QString descreverDocumento(const xmlNode* secao) {
    if (!secao) return {};
    const QString s = nome(secao);
    if (s == QLatin1String("cabecalho")) return QStringLiteral("Cabeçalho do arquivo");
    if (inventario(secao)) {
        // An inventory is described by the first data element within two levels of the root, not
        // by the section's own fields.
        const xmlNode* cab = buscar(xmlDocGetRootElement(secao->doc), {"data"}, 2);
        return QStringLiteral("Inventário de %1").arg(dataBr(texto(cab)));
    }
    QString data;
    for (const xmlNode* c = secao->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && nome(c).startsWith(QLatin1String("data"))) data = dataBr(texto(c));
    // An invoice number up to two levels down outranks a notification number, which is looked for
    // only among direct children.
    if (const xmlNode* nota = buscar(secao, {"numeroNotaFiscal"}, 2))
        return QStringLiteral("Nota %1 de %2").arg(texto(nota).trimmed(), data);
    if (const xmlNode* notif = buscar(secao, {"numeroNotificacaoMedicamento", "numeroNotificacaoInsumo"}, 1)) {
        const QString numero = texto(notif).trimmed();
        return numero.isEmpty() ? QStringLiteral("Receita sem número de %1").arg(data)
                                : QStringLiteral("Receita %1 de %2").arg(numero, data);
    }
    if (s.endsWith(QLatin1String("Perda"))) return QStringLiteral("Perda de %1").arg(data);
    if (s == QLatin1String("entradaMedicamentoTransformacao")) return QStringLiteral("Entrada de manipulado");
    return data;
}

QString descreverProduto(const xmlNode* item) {
    // A medicine registration takes precedence and the DCB is searched only without it. An item
    // with neither gives an empty text even if it has a batch. A registration R with batch L gives
    // "Registro MS R lote L".
    const xmlNode* reg = buscar(item, {"registroMSMedicamento"});
    const xmlNode* dcb = reg ? nullptr : buscar(item, {"codigoInsumo"});
    const xmlNode* lote = buscar(item, {"numeroLoteMedicamento", "numeroLoteInsumo"});
    if (!reg && !dcb) return {};
    const QString codigo = reg ? QStringLiteral("Registro MS %1").arg(texto(reg).trimmed())
                               : QStringLiteral("DCB %1").arg(texto(dcb).trimmed());
    return lote ? QStringLiteral("%1 lote %2").arg(codigo, texto(lote).trimmed()) : codigo;
}

// The item (child of the section) holding n; for sections of one row, the section itself.
QString produtoDe(const xmlNode* n, const xmlNode* secao) {
    if (!secao || nomeIgual(secao, "cabecalho")) return {};
    const xmlNode* item = n;
    while (item && item->parent != secao) item = item->parent;
    // Only an element strictly inside an item is described by that item.
    QString p = item && item != n ? descreverProduto(item) : QString();
    if (p.isEmpty() && item == n && item) {
        // The wrong element is the item's own code or batch.
        if (const xmlNode* pai = n->parent; pai && pai != secao) p = descreverProduto(pai);
    }
    // If n is the item itself, or the first attempt found nothing, the item is used when a code
    // lies within three levels.
    if (p.isEmpty() && item && buscar(item, {"registroMSMedicamento", "codigoInsumo"})) p = descreverProduto(item);
    const QString s = nome(secao);
    // In loss and inventory sections the product fields sit in the section itself.
    if (p.isEmpty() && (s.endsWith(QLatin1String("Perda")) || inventario(secao))) p = descreverProduto(secao);
    return p;
}

// --- schema errors in the pharmacist's words ---------------------------------------------------

struct Rotulo {
    const char* elemento;
    const char* texto;
    const char* formato;  // what the value must look like, when the schema fixes it
    const char* janela;   // nullptr: the window of the section
};

// Entries are looked up by exact element name, and the first match wins.
const Rotulo kRotulos[] = {
    {"cnpjEmissor", "CNPJ da empresa", "14 dígitos", "Dados da Empresa"},
    {"cpfTransmissor", "C.P.F. do responsável técnico", "11 dígitos", "Dados da Empresa"},
    {"dataInicio", "Data inicial do período", nullptr, "Configuração de Datas de Envio"},
    {"dataFim", "Data final do período", nullptr, "Configuração de Datas de Envio"},
    {"numeroNotaFiscal", "Número da nota fiscal", "número inteiro de até 9 algarismos", nullptr},
    {"dataNotaFiscal", "Data da nota fiscal", nullptr, nullptr},
    {"cnpjOrigem", "CNPJ de origem da nota", "14 dígitos", nullptr},
    {"cnpjDestino", "CNPJ de destino da nota", "14 dígitos", nullptr},
    {"classeTerapeutica", "Classe terapêutica", nullptr, "Correção de Classe Terapêutica"},
    {"registroMSMedicamento", "Registro MS", "13 dígitos começando por 1", "Correção de Registro MS"},
    {"numeroLoteMedicamento", "Lote", "até 20 caracteres", nullptr},
    {"numeroLoteInsumo", "Lote", "até 20 caracteres", nullptr},
    {"quantidadeMedicamento", "Quantidade", "número inteiro maior que zero", nullptr},
    {"quantidadeInsumo", "Quantidade do insumo", "maior que zero e menor que 1000000", nullptr},
    {"quantidadeInsumoPerda", "Quantidade do insumo", "maior que zero e menor que 1000000", nullptr},
    {"quantidadeDeInsumoPorUnidadeFarmacotecnica", "Quantidade de insumo por unidade farmacotécnica", "maior que zero",
     nullptr},
    {"quantidadeDeUnidadesFarmacotecnicas", "Quantidade de unidades farmacotécnicas",
     "com uma casa decimal, maior que 0.0 e menor que 10000.0", nullptr},
    {"codigoInsumo", "Código DCB do insumo", "5 dígitos", "Cadastro de Insumos"},
    {"insumoCNPJFornecedor", "CNPJ do fornecedor do insumo", "14 dígitos", nullptr},
    {"numeroNotificacaoMedicamento", "Número da notificação", "até 10 caracteres", nullptr},
    {"numeroNotificacaoInsumo", "Número da notificação", "até 10 caracteres", nullptr},
    {"tipoReceituarioMedicamento", "Tipo de receituário", nullptr, nullptr},
    {"tipoReceituarioInsumo", "Tipo de receituário", nullptr, nullptr},
    {"nomePrescritor", "Nome do prescritor", "até 100 caracteres", nullptr},
    {"numeroRegistroProfissional", "Registro profissional do prescritor", "até 30 caracteres", nullptr},
    {"conselhoProfissional", "Conselho profissional do prescritor", nullptr, nullptr},
    {"UFConselho", "UF do conselho do prescritor", nullptr, nullptr},
    {"nomeComprador", "Nome do comprador", "até 100 caracteres", nullptr},
    {"tipoDocumento", "Tipo de documento do comprador", nullptr, nullptr},
    {"numeroDocumento", "Número do documento do comprador", "até 30 caracteres", nullptr},
    {"orgaoExpedidor", "Órgão expedidor do documento do comprador", nullptr, nullptr},
    {"UFEmissaoDocumento", "UF do documento do comprador", nullptr, nullptr},
    {"nome", "Nome do paciente", "até 100 caracteres", nullptr},
    {"idade", "Idade do paciente", "de 0 a 999", nullptr},
    {"cid", "CID do paciente", "até 4 caracteres", nullptr},
    {"motivoPerdaMedicamento", "Motivo da perda", nullptr, nullptr},
    {"motivoPerdaInsumo", "Motivo da perda", nullptr, nullptr},
};

// A null result makes messages fall back to "O elemento <name>" with no format hint.
const Rotulo* rotulo(const QString& elemento) {
    for (const Rotulo& r : kRotulos)
        if (elemento == QLatin1String(r.elemento)) return &r;
    return nullptr;
}

// "{'CRM', 'CRMV'}" of libxml2's enumeration message as "CRM, CRMV".
QString valoresAceitos(const QString& msg) {
    static const QRegularExpression conjunto(QStringLiteral("set \\{([^}]*)\\}"));
    const auto m = conjunto.match(msg);
    // Without a "set {...}" part the list of accepted values is left out. Empty quoted values are
    // dropped.
    if (!m.hasMatch()) return {};
    QStringList v;
    static const QRegularExpression item(QStringLiteral("'([^']*)'"));
    for (auto it = item.globalMatch(m.captured(1)); it.hasNext();) v << it.next().captured(1);
    v.removeAll(QString());
    return v.join(QStringLiteral(", "));
}

// The numbers quoted by libxml2 ("'11'", "'10'"), in order.
QStringList numerosCitados(const QString& msg) {
    QStringList v;
    // Only quoted numbers, optionally negative or decimal, are collected; other quoted text is
    // skipped.
    static const QRegularExpression num(QStringLiteral("'(-?[0-9.]+)'"));
    for (auto it = num.globalMatch(msg); it.hasNext();) v << it.next().captured(1);
    return v;
}

QString mensagemErro(const xmlError* e, const QString& elemento, const QString& valor) {
    const Rotulo* r = rotulo(elemento);
    const QString quem = r ? QString::fromUtf8(r->texto) : QStringLiteral("O elemento %1").arg(elemento);
    const QString formato =
        r && r->formato ? QStringLiteral(" (a ANVISA exige %1)").arg(QString::fromUtf8(r->formato)) : QString();
    const QString msg = QString::fromUtf8(e->message).trimmed();
    const QString v = valor.trimmed();
    switch (e->code) {
        case XML_SCHEMAV_CVC_ENUMERATION_VALID: {
            if (v.isEmpty()) return QStringLiteral("%1 está vazio.").arg(quem);
            const QString aceitos = valoresAceitos(msg);
            return QStringLiteral("%1 \"%2\" não é aceito pela ANVISA%3.")
                .arg(quem, v, aceitos.isEmpty() ? QString() : QStringLiteral(" (aceitos: %1)").arg(aceitos));
        }
        case XML_SCHEMAV_CVC_MAXLENGTH_VALID: {
            const QStringList n = numerosCitados(msg);
            // The last two quoted numbers are read as actual length then maximum. Missing ones
            // come out empty through QStringList::value. Quotes 11 and 10 give "tem 11 caracteres;
            // ... no máximo 10".
            return QStringLiteral("%1 \"%2\" tem %3 caracteres; a ANVISA aceita no máximo %4.")
                .arg(quem, v, n.value(n.size() - 2), n.value(n.size() - 1));
        }
        case XML_SCHEMAV_CVC_MINEXCLUSIVE_VALID:
        case XML_SCHEMAV_CVC_MININCLUSIVE_VALID:
            return QStringLiteral("%1 fica \"%2\" no arquivo; a ANVISA exige um valor maior que zero%3.")
                .arg(quem, v, formato.isEmpty() ? QString() : QStringLiteral(",") + formato.chopped(1).mid(1));
        case XML_SCHEMAV_CVC_MAXEXCLUSIVE_VALID:
        case XML_SCHEMAV_CVC_MAXINCLUSIVE_VALID: {
            const QStringList n = numerosCitados(msg);
            // Only the last quoted number is shown, as the upper limit.
            return QStringLiteral("%1 fica \"%2\" no arquivo; a ANVISA aceita valores menores que %3.")
                .arg(quem, v, n.value(n.size() - 1));
        }
        case XML_SCHEMAV_ELEMENT_CONTENT:
        case XML_SCHEMAV_CVC_COMPLEX_TYPE_2_4:
            // Structure errors name the element only; a value is meaningless for them.
            return QStringLiteral("A estrutura do arquivo não segue o leiaute da ANVISA em %1.").arg(elemento);
        default:
            // All other codes, such as patterns and lengths, land here: an empty value reads as
            // "está vazio", and any other as a format error, both with the table's format hint.
            if (v.isEmpty()) return QStringLiteral("%1 está vazio%2.").arg(quem, formato);
            return QStringLiteral("%1 \"%2\" não está no formato aceito pela ANVISA%3.").arg(quem, v, formato);
    }
}

QString janelaElemento(const QString& elemento, const xmlNode* secao) {
    const Rotulo* r = rotulo(elemento);
    const QString s = nome(secao);
    const bool inv = inventario(secao);
    // The company's own CNPJ inside an invoice comes from the company data.
    if ((elemento == QLatin1String("cnpjDestino") && s.startsWith(QLatin1String("entrada"))) ||
        (elemento == QLatin1String("cnpjOrigem") && s.endsWith(QLatin1String("Transferencia"))))
        return QStringLiteral("Dados da Empresa");
    // A field's own window is overridden in inventory sections, where everything except the header
    // is fixed in the inventory window.
    if (r && r->janela && !(inv && s != QLatin1String("cabecalho"))) return QString::fromUtf8(r->janela);
    return janelaSecao(s, inv);
}

struct Coleta {
    std::vector<ProblemaEnvio>* saida;
    // libxml2 can report the same element twice, once for the facet and once for the type. Only
    // the first report per node is kept; errors without a node are never deduplicated.
    std::set<const void*> nos;  // one problem per element: libxml2 reports a facet and the type
};

void registrarErro(void* ctx, const xmlError* e) {
    auto* c = static_cast<Coleta*>(ctx);
    const auto* n = static_cast<const xmlNode*>(e->node);
    // An error with no node yields empty section, document and field, because every helper returns
    // empty for null.
    if (n && !c->nos.insert(n).second) return;
    const xmlNode* secao = secaoDe(n);
    ProblemaEnvio p;
    p.secao = nome(secao);
    p.documento = descreverDocumento(secao);
    p.campo = nome(n);
    // A value is quoted only when the element holds exactly one text child or nothing at all.
    // Otherwise the value is empty and messages read as "está vazio".
    const bool valorSimples = n && n->children && n->children->type == XML_TEXT_NODE && !n->children->next;
    p.mensagem = mensagemErro(e, p.campo, valorSimples || (n && !n->children) ? texto(n) : QString());
    p.janela = janelaElemento(p.campo, secao);
    p.produto = produtoDe(n, secao);
    c->saida->push_back(std::move(p));
}

#if LIBXML_VERSION >= 21200
void erroEstruturado(void* ctx, const xmlError* e) {
    registrarErro(ctx, e);
}
#else
void erroEstruturado(void* ctx, xmlErrorPtr e) {
    registrarErro(ctx, e);
}
#endif

// Sections the schema has no place for: listed here and taken out, so the rest is still checked.
void retirarSecoesSemLugar(xmlNodePtr raiz, std::vector<ProblemaEnvio>& problemas) {
    xmlNodePtr corpo = nullptr;
    for (xmlNodePtr n = raiz->children; n; n = n->next)
        if (nomeIgual(n, "corpo")) corpo = n;
    if (!corpo) return;
    for (xmlNodePtr grupo = corpo->children; grupo; grupo = grupo->next) {
        if (!nomeIgual(grupo, "medicamentos")) continue;
        for (xmlNodePtr n = grupo->children; n;) {
            xmlNodePtr prox = n->next;
            // The file element name fixes this section. It is unlinked below so the schema still
            // checks the rest of the document.
            if (nomeIgual(n, "saidaMedicamentoTransformacaoTransferencia")) {
                ProblemaEnvio p;
                p.secao = nome(n);
                p.documento = descreverDocumento(n);
                p.campo = p.secao;
                p.mensagem = QStringLiteral(
                    "A ANVISA não recebe transferência de medicamento manipulado: o leiaute não tem esta seção "
                    "e o arquivo inteiro seria recusado.");
                p.janela = QStringLiteral("Exclusão de Transferências");
                // One problem is added per medicamentoTransferencia item. A section without items
                // is removed silently.
                for (const xmlNode* item = n->children; item; item = item->next) {
                    if (!nomeIgual(item, "medicamentoTransferencia")) continue;
                    ProblemaEnvio q = p;
                    q.produto = descreverProduto(item);
                    problemas.push_back(q);
                }
                xmlUnlinkNode(n);
                xmlFreeNode(n);
            }
            n = prox;
        }
    }
}

// A registration (or DCB) written with class 1 in one place and 2 in another.
void verificarClasses(const xmlNode* raiz, std::vector<ProblemaEnvio>& problemas) {
    struct Visto {
        QString classe;
        const xmlNode* no;
    };
    std::map<QString, Visto> vistos;
    std::set<QString> avisados;
    // The lambda recurses by receiving itself as self. It does not descend into classeTerapeutica,
    // whose siblings supply the code.
    const auto visitar = [&](const auto& self, const xmlNode* n) -> void {
        for (const xmlNode* c = n->children; c; c = c->next) {
            if (c->type != XML_ELEMENT_NODE) continue;
            if (nomeIgual(c, "classeTerapeutica")) {
                const xmlNode* item = c->parent;
                const xmlNode* codigo = buscar(item, {"registroMSMedicamento", "codigoInsumo"}, 1);
                // The prefix keeps a DCB and a registration with the same digits apart.
                const QString chave =
                    (nomeIgual(codigo, "codigoInsumo") ? QStringLiteral("DCB ") : QStringLiteral("Registro MS ")) +
                    texto(codigo).trimmed();
                const QString classe = texto(c).trimmed();
                // Entries without a code, or with a blank one, are skipped before anything is
                // recorded.
                if (!codigo || texto(codigo).trimmed().isEmpty()) continue;
                auto [it, novo] = vistos.try_emplace(chave, Visto{classe, c});
                // The first class seen for a key is kept. A later different class warns once per
                // key, citing the document where the first was seen.
                if (!novo && it->second.classe != classe && avisados.insert(chave).second) {
                    const xmlNode* secao = secaoDe(c);
                    ProblemaEnvio p;
                    p.secao = nome(secao);
                    p.documento = descreverDocumento(secao);
                    p.campo = QStringLiteral("classeTerapeutica");
                    p.mensagem = QStringLiteral(
                                     "%1 aparece no arquivo como antimicrobiano e como sujeito a controle "
                                     "especial (também em %2); a ANVISA aceita uma só classe por registro.")
                                     .arg(chave, descreverDocumento(secaoDe(it->second.no)));
                    p.janela = QStringLiteral("Correção de Classe Terapêutica");
                    p.produto = descreverProduto(item);
                    problemas.push_back(std::move(p));
                }
                continue;
            }
            self(self, c);
        }
    };
    visitar(visitar, raiz);
}

// --- what the file alone cannot show ------------------------------------------------------------

QString br(const QDate& d) {
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

ProblemaEnvio problemaPeriodo(const QString& campo, const QString& mensagem, const QString& janela) {
    // Every period problem is filed under the header, with no product.
    return {QStringLiteral("cabecalho"), QStringLiteral("Período do arquivo"), campo, mensagem, janela, QString()};
}

// The period must continue the last file ANVISA accepted (or repeat the rejected one), end before
// today and cover at most seven days; an inventory file needs the recorded inventory's date.
void verificarPeriodo(data::TDatacliente& dm, const PeriodoEnvio& periodo, std::vector<ProblemaEnvio>& problemas) {
    const QString datasEnvio = QStringLiteral("Configuração de Datas de Envio");
    if (periodo.inventario()) {
        const QVariant gravado = dm.ConsultarValor(QStringLiteral("SELECT FIRST 1 DATA FROM GRAVACAOINVENTARIO"));
        // An invalid or null value, including no row, means no inventory was recorded.
        if (!gravado.isValid() || gravado.isNull())
            problemas.push_back(problemaPeriodo(QStringLiteral("data"),
                                                QStringLiteral("Nenhum inventário foi gravado."),
                                                QStringLiteral("Cadastrar Inventário")));
        else if (gravado.toDate() != periodo.de)
            problemas.push_back(problemaPeriodo(QStringLiteral("data"),
                                                QStringLiteral("A data %1 não é a do inventário gravado (%2).")
                                                    .arg(br(periodo.de), br(gravado.toDate())),
                                                QStringLiteral("Cadastrar Inventário")));
        return;
    }
    // Today is the database server's date, not the workstation's.
    const QDate hoje = dm.DataServidor();
    // A reversed period makes every later check meaningless, so it alone is reported.
    if (periodo.ate < periodo.de) {
        problemas.push_back(
            problemaPeriodo(QStringLiteral("dataFim"), QStringLiteral("Período Inválido!!!"), datasEnvio));
        return;
    }
    if (periodo.ate >= hoje)
        problemas.push_back(problemaPeriodo(
            QStringLiteral("dataFim"),
            QStringLiteral("O período termina em %1: só podem ser enviados dias anteriores a hoje (%2).")
                .arg(br(periodo.ate), br(hoje)),
            datasEnvio));
    // daysTo counts the gap, so day 1 to day 8 gives 7 and is reported as 8 days.
    if (periodo.de.daysTo(periodo.ate) >= 7)
        problemas.push_back(
            problemaPeriodo(QStringLiteral("dataFim"),
                            QStringLiteral("O período de %1 a %2 tem %3 dias; um arquivo cobre no máximo 7 dias.")
                                .arg(br(periodo.de), br(periodo.ate))
                                .arg(periodo.de.daysTo(periodo.ate) + 1),
                            datasEnvio));

    const auto linhas = dm.Consultar(
        QStringLiteral("SELECT FIRST 1 INICIOPERIODO, FINALPERIODO, ENVIOINVENTARIO, STATUSXML FROM VALIDACAOANVISA "
                       "ORDER BY DATA DESC, HORA DESC, SEQUENCIAL DESC"));
    if (linhas.empty()) {
        problemas.push_back(problemaPeriodo(
            QStringLiteral("dataInicio"),
            QStringLiteral("O inventário ainda não foi enviado à ANVISA: as movimentações só são aceitas depois dele."),
            datasEnvio));
        return;
    }
    const fb::Row& r = linhas.front();
    // Columns are read by position, following the SELECT above.
    const QDate inicio = r.at(0).toDate(), fim = r.at(1).toDate();
    const bool doInventario = r.at(2).toString().trimmed() == QLatin1String("Y");
    const QString status = r.at(3).toString().trimmed();
    if (status == QLatin1String("V")) {
        problemas.push_back(problemaPeriodo(
            QStringLiteral("dataInicio"),
            QStringLiteral("O último arquivo enviado ainda aguarda a validação da ANVISA: o próximo período só "
                           "pode ser enviado depois dela."),
            datasEnvio));
        return;
    }
    if (status == QLatin1String("R") && doInventario) {
        problemas.push_back(problemaPeriodo(
            QStringLiteral("dataInicio"),
            QStringLiteral("O inventário enviado foi reprovado pela ANVISA: envie o inventário de novo antes das "
                           "movimentações."),
            datasEnvio));
        return;
    }
    // After acceptance the next file starts the day after the last end: an end on day 10 expects
    // day 11. Any other status (rejected movement file, or none) expects the same start again.
    const QDate esperado = status == QLatin1String("A") ? fim.addDays(1) : inicio;
    // Null dates in the row give an invalid expected date, and then no check is made.
    if (!esperado.isValid() || periodo.de == esperado) return;
    const QString anterior =
        status == QLatin1String("A")
            ? QStringLiteral("o último arquivo aceito pela ANVISA terminou em %1").arg(br(fim))
            : QStringLiteral("o último arquivo, reprovado pela ANVISA, começava em %1").arg(br(inicio));
    problemas.push_back(
        problemaPeriodo(QStringLiteral("dataInicio"),
                        QStringLiteral("O período começa em %1, mas %2: o próximo arquivo deve começar em %3.")
                            .arg(br(periodo.de), anterior, br(esperado)),
                        datasEnvio));
}

QString semBrancosFinais(const QVariant& v) {
    QString s = v.toString();
    while (!s.isEmpty() && s.back() == QLatin1Char(' ')) s.chop(1);
    return s;
}

// Amounts are kept as integers scaled by 10^6, so 1.5 becomes 1500000 and sums stay exact. Null
// counts as zero.
qint64 seisCasas(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return 0;
    return fb::toDecimal(v, 6).rescaled(6).value;
}

QString quantidade(qint64 seis) {
    QString s = fb::Decimal{seis, 6}.toString();
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.')))) s.chop(1);
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

// Every movement dated from `:DE` on, in one pass: kind of stock ("M", "I", "T"), code,
// registration, batch, date, signed amount and the code the file writes. The joins compare the
// key plus zero so that the header's date index drives them: a database filled after it was
// created keeps index selectivity 0, and the optimiser would otherwise read every item row.
const char kMovimentosDesde[] =
    "SELECT N.TIPO, N.CODIGOPRODUTO, N.REGISTROMS, N.LOTE, E.DATARECEBIMENTO, CAST(N.QUANTIDADE AS NUMERIC(18,6)) "
    "FROM ENTRADACONTROLADOS E JOIN ITENSENTRADACONTROLADOS N ON N.SEQUENCIALENTRADA = E.SEQUENCIAL + 0 "
    "WHERE E.DATARECEBIMENTO >= :DE "
    // a transformation entry also takes the medicine it used
    "UNION ALL SELECT 'M', N.CODIGOPRODUTO, N.REGISTROMS, N.LOTE, E.DATARECEBIMENTO, "
    "-CAST(N.QUANTMEDICAMENTOTRANSFORMACAO AS NUMERIC(18,6)) "
    "FROM ENTRADACONTROLADOS E JOIN ITENSENTRADACONTROLADOS N ON N.SEQUENCIALENTRADA = E.SEQUENCIAL + 0 "
    "WHERE E.DATARECEBIMENTO >= :DE AND N.TIPO = 'T' "
    "UNION ALL SELECT I.TIPOPRODUTO, I.CODIGOPRODUTO, I.REGISTROMS, I.LOTE, S.DATAVENDA, "
    "-CASE WHEN I.TIPOPRODUTO = 'M' THEN CAST(I.QUANTIDADE AS NUMERIC(18,6)) "
    "ELSE COALESCE(CAST(I.QUANTIDADE * I.QUANTUNIDADEINSUMO AS NUMERIC(18,6)), 0) END "
    "FROM SAIDACONTROLADOS S JOIN ITENSSAIDACONTROLADOS I ON I.SEQUENCIALSAIDA = S.SEQUENCIAL + 0 "
    "WHERE S.DATAVENDA >= :DE "
    "UNION ALL SELECT P.TIPO, P.CODIGOPRODUTO, P.REGISTROMS, P.LOTE, P.DATAPERDA, "
    "-CAST(P.QUANTIDADE AS NUMERIC(18,6)) FROM ITENSPERDA P WHERE P.DATAPERDA >= :DE "
    "UNION ALL SELECT I.TIPO, I.CODIGOPRODUTO, I.REGISTROMS, I.LOTE, T.DATATRANSFERENCIA, "
    "-CAST(I.QUANTIDADE AS NUMERIC(18,6)) "
    "FROM TRANSFERENCIAANVISA T JOIN ITENSTRANSFERENCIAANVISA I ON I.SEQUENCIALTRANSFERENCIA = T.SEQUENCIAL + 0 "
    "WHERE T.DATATRANSFERENCIA >= :DE";

struct TipoEstoque {
    QChar tipo;           // M, I, T
    const char* secao;    // the file's group of that stock
    const char* estoque;  // rows: code, registration, batch, quantity
};

// The T rows go to the medicamentos group. Insumo and T stock select an empty registration so
// their keys match the movements, which also leave it empty.
const TipoEstoque kTiposEstoque[] = {
    {QLatin1Char('M'), "medicamentos", "SELECT CODIGOPRODUTO, REGISTROMS, LOTE, QUANTIDADE FROM ESTOQUEANVISA"},
    {QLatin1Char('I'), "insumos", "SELECT CODIGOINSUMO, '', LOTE, QUANTIDADE FROM ESTOQUEINSUMO"},
    {QLatin1Char('T'), "medicamentos", "SELECT CODIGOPRODUTO, '', LOTE, QUANTIDADE FROM ESTOQUETRANSFORMACAO"},
};

// The stock at the end of each day of the period: today's recorded stock less every movement
// dated from the period's first day on gives the opening balance; the period's movements are
// then added day by day. The first day a batch ends below zero is reported, once per batch.
void verificarEstoque(data::TDatacliente& dm, const PeriodoEnvio& periodo, std::vector<ProblemaEnvio>& problemas) {
    using Chave = std::tuple<QString, QString, QString>;  // code, registration (medicines), batch
    struct Lote {
        qint64 depois = 0;                  // every movement from the first day on
        std::map<QDate, qint64> noPeriodo;  // the period's movements by day
        QString codigoArquivo;              // registration or DCB as the file writes it
    };
    std::map<QChar, std::map<Chave, Lote>> porTipo;
    // Every movement from the first day on is read, including those after the period end; they are
    // needed to rebuild the opening balance.
    for (const fb::Row& r : dm.Consultar(QString::fromLatin1(kMovimentosDesde), {{QStringLiteral("DE"), periodo.de}})) {
        const QString tipo = semBrancosFinais(r.at(0)).toUpper();
        // Rows whose trimmed kind is not a single character are ignored.
        if (tipo.size() != 1) continue;
        const bool medicamento = tipo == QLatin1String("M");
        const QString registro = semBrancosFinais(r.at(2));
        Lote& l = porTipo[tipo.front()]
                         [{semBrancosFinais(r.at(1)), medicamento ? registro : QString(), semBrancosFinais(r.at(3))}];
        const qint64 q = seisCasas(r.at(5));
        l.depois += q;
        const QDate d = r.at(4).toDate();
        // Only days up to the period end are replayed. The code shown in the file is the first
        // registration met in the period.
        if (d <= periodo.ate) {
            l.noPeriodo[d] += q;
            if (l.codigoArquivo.isEmpty()) l.codigoArquivo = registro;
        }
    }
    for (const TipoEstoque& t : kTiposEstoque) {
        const auto lotes = porTipo.find(t.tipo);
        // A kind with no movements skips its stock query altogether.
        if (lotes == porTipo.end()) continue;
        std::map<Chave, qint64> atual;
        for (const fb::Row& r : dm.Consultar(QString::fromLatin1(t.estoque)))
            atual[{semBrancosFinais(r.at(0)), semBrancosFinais(r.at(1)), semBrancosFinais(r.at(2))}] +=
                seisCasas(r.at(3));
        for (const auto& [chave, l] : lotes->second) {
            // Batches without movements in the period are not checked, even if later movements
            // changed them.
            if (l.noPeriodo.empty()) continue;
            const auto it = atual.find(chave);
            // The opening balance is today's stock less everything since the first day. With stock
            // 5 and movements +10, -12 and +7 (the last after the period), the sum is 5 and the
            // opening is 0. The days then give 10, then -2, which is reported.
            qint64 saldo = (it == atual.end() ? 0 : it->second) - l.depois;
            for (const auto& [dia, q] : l.noPeriodo) {
                saldo += q;
                if (saldo >= 0) continue;
                const QString& lote = std::get<2>(chave);
                QString produto;
                if (t.tipo == QLatin1Char('M'))
                    produto = QStringLiteral("Registro MS %1 lote %2").arg(std::get<1>(chave), lote);
                else if (t.tipo == QLatin1Char('I'))
                    produto = QStringLiteral("DCB %1 lote %2").arg(l.codigoArquivo, lote);
                else
                    produto = QStringLiteral("Manipulado %1 lote %2").arg(std::get<0>(chave), lote);
                problemas.push_back(
                    {QString::fromLatin1(t.secao), QStringLiteral("Estoque de %1").arg(br(dia)),
                     QStringLiteral("quantidade"),
                     QStringLiteral("O estoque do lote fica negativo (%1) no fim do dia %2: falta registrar uma "
                                    "entrada ou uma saída foi lançada a mais.")
                         .arg(quantidade(saldo), br(dia)),
                     QStringLiteral("Cadastro de Entradas"), produto});
                // Only the first negative day per batch is reported.
                break;
            }
        }
    }
}

}  // namespace

std::vector<ProblemaEnvio> VerificarDocumento(const QByteArray& xml) {
    std::vector<ProblemaEnvio> problemas;
    // The schema is fetched before parsing, so a missing schema throws instead of returning
    // problems.
    const EsquemaAnvisa& e = esquema();
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(lerXml(xml, "arquivo.xml"), &xmlFreeDoc);
    // An unreadable file, or one without a root, gives a single problem carrying libxml2's last
    // recorded message, if any.
    if (!doc || !xmlDocGetRootElement(doc.get())) {
        const xmlError* erro = xmlGetLastError();
        problemas.push_back({QString(), QString(), QString(),
                             QStringLiteral("O arquivo não é um XML legível: %1")
                                 .arg(erro ? QString::fromUtf8(erro->message).trimmed() : QString()),
                             QString(), QString()});
        return problemas;
    }
    xmlNodePtr raiz = xmlDocGetRootElement(doc.get());
    // Sections with no place in the schema are taken out first, so one of them does not drown the
    // real errors.
    retirarSecoesSemLugar(raiz, problemas);

    Coleta coleta{&problemas, {}};
    std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> vc(xmlSchemaNewValidCtxt(e.schema),
                                                                              &xmlSchemaFreeValidCtxt);
    // Each schema error reaches registrarErro with coleta. The list, not the return value, is the
    // result.
    xmlSchemaSetValidStructuredErrors(vc.get(), &erroEstruturado, &coleta);
    xmlSchemaValidateDoc(vc.get(), doc.get());

    // The class check runs after schema validation, over the tree without the removed sections.
    verificarClasses(raiz, problemas);
    return problemas;
}

PeriodoEnvio PeriodoMovimentacao(const QDate& de, const QDate& ate) {
    PeriodoEnvio p;
    p.tipo = TTipoEnvio::TEArquivo;
    p.dataMinima = p.de = de;
    p.dataMaxima = p.ate = ate;
    return p;
}

PeriodoEnvio PeriodoInventario(const QDate& data) {
    PeriodoEnvio p;
    p.tipo = TTipoEnvio::TEInventario;
    // In an inventory every bound is the single inventory date.
    p.dataMinima = p.dataMaxima = p.de = p.ate = data;
    return p;
}

std::vector<ProblemaEnvio> VerificarEnvio(data::TDatacliente& dm, const PeriodoEnvio& periodo) {
    // The file is built from the database exactly as it would be sent, and then checked.
    const QByteArray xml =
        periodo.inventario() ? DocumentoInventario(dm, periodo.de) : DocumentoMovimentacao(dm, periodo.de, periodo.ate);
    std::vector<ProblemaEnvio> problemas;
    verificarPeriodo(dm, periodo, problemas);
    auto doArquivo = VerificarDocumento(xml);
    problemas.insert(problemas.end(), std::make_move_iterator(doArquivo.begin()),
                     std::make_move_iterator(doArquivo.end()));
    // Stock is replayed only for movement files with a non-reversed period. The file itself is
    // still checked when the period is reversed.
    if (!periodo.inventario() && periodo.de <= periodo.ate) verificarEstoque(dm, periodo, problemas);
    return problemas;
}

}  // namespace sngpc
