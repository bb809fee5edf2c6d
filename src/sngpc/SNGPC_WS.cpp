/*
 * Wraps the ANVISA SNGPC SOAP service. `chamar` builds the envelope as text with each parameter
 * escaped, posts it with libcurl under TLS verification, a response size limit, timeouts and an
 * optional cancel flag. It then passes the reply to `lerResposta`, which parses it with libxml2
 * and returns the operation's Result text. Every failure is thrown as `ESNGPCErro`, with a type
 * for its cause (parameter, connection, timeout, HTTP, fault or unreadable reply), a message for
 * the user and a technical detail. The public helpers read the service's reply texts (user
 * accepted, file received, hash in the receipt), build the service address and prepare the
 * password and free text.
 */
#include "sngpc/SNGPC_WS.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>

#include <curl/curl.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <mutex>

namespace {

// This is the SOAP 1.1 envelope namespace; Envelope, Body and Fault are matched against it.
constexpr char kSoapEnvelopeNs[] = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr char kCaminhoServico[] = "/webservice/sngpc.asmx";

// `call_once` runs both global initialisations once per process, even when the first calls come
// from several threads at the same time, since `curl_global_init` itself must not run
// concurrently.
void iniciarBibliotecas() {
    static std::once_flag once;
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        xmlInitParser();
    });
}

// Text as XML character data; refuses characters that XML 1.0 cannot carry.
QString escaparXml(const QString& valor, const char* campo) {
    QString out;
    out.reserve(valor.size() + 16);
    for (qsizetype i = 0; i < valor.size(); ++i) {
        const QChar c = valor[i];
        const char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < valor.size() && valor[i + 1].isLowSurrogate()) {
            out += c;
            out += valor[++i];
            continue;
        }
        switch (u) {
            case '&':
                out += QLatin1String("&amp;");
                continue;
            case '<':
                out += QLatin1String("&lt;");
                continue;
            case '>':
                out += QLatin1String("&gt;");
                continue;
            case '"':
                out += QLatin1String("&quot;");
                continue;
            // A literal CR would be turned into LF by the XML parser on the other side; a
            // character reference keeps it. Tab and LF are valid XML and pass through unchanged.
            case '\r':
                out += QLatin1String("&#13;");
                continue;
            case '\t':
            case '\n':
                out += c;
                continue;
            default:
                break;
        }
        // Paired surrogates were consumed above, so a surrogate here is unpaired. For example, "a"
        // followed by U+0001 throws with detail "caractere U+0001 na posição 1", naming the field.
        if (u < 0x20 || c.isSurrogate() || u == 0xFFFE || u == 0xFFFF)
            throw ESNGPCErro(ESNGPCErro::Tipo::Parametro,
                             QStringLiteral("O campo %1 contém caracteres que não podem ser enviados à ANVISA.")
                                 .arg(QLatin1String(campo)),
                             QStringLiteral("caractere U+%1 na posição %2").arg(u, 4, 16, QLatin1Char('0')).arg(i));
        out += c;
    }
    return out;
}

// A short, printable excerpt of a reply for error details.
QString trecho(const QByteArray& corpo) {
    // Takes at most 300 bytes, which may cut a UTF-8 sequence; `fromUtf8` then yields a
    // replacement character. Whitespace is collapsed and any remaining non-printable character
    // becomes '?'.
    QString t = QString::fromUtf8(corpo.left(300)).simplified();
    for (QChar& c : t)
        if (!c.isPrint()) c = QLatin1Char('?');
    return t;
}

// An element named nome in namespace ns (any namespace when ns is null).
bool ehElemento(const xmlNode* n, const char* ns, const QByteArray& nome) {
    // Namespaces are compared by URI, not by prefix, so any prefix the server chooses is accepted.
    return n && n->type == XML_ELEMENT_NODE && nome == reinterpret_cast<const char*>(n->name) &&
           (!ns || (n->ns && qstrcmp(reinterpret_cast<const char*>(n->ns->href), ns) == 0));
}

const xmlNode* primeiroFilho(const xmlNode* pai) {
    for (const xmlNode* n = pai ? pai->children : nullptr; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE) return n;
    return nullptr;
}

const xmlNode* filho(const xmlNode* pai, const char* ns, const QByteArray& nome) {
    for (const xmlNode* n = pai ? pai->children : nullptr; n; n = n->next)
        if (ehElemento(n, ns, nome)) return n;
    return nullptr;
}

QString texto(const xmlNode* n) {
    if (!n) return {};
    // `xmlNodeGetContent` joins the text of all descendants, so nested markup inside a result
    // still yields its text. The buffer belongs to the caller and is freed here.
    xmlChar* c = xmlNodeGetContent(n);
    QString s = QString::fromUtf8(reinterpret_cast<const char*>(c));
    xmlFree(c);
    return s;
}

QString nomeQualificado(const xmlNode* n) {
    // Names are shown in {uri}name form; for example, an unqualified html root shows as "{}html".
    if (!n) return QStringLiteral("(nenhum)");
    const QString ns = n->ns ? QString::fromUtf8(reinterpret_cast<const char*>(n->ns->href)) : QString();
    return QStringLiteral("{%1}%2").arg(ns, QString::fromUtf8(reinterpret_cast<const char*>(n->name)));
}

[[noreturn]] void erroResposta(const QString& detalhe) {
    throw ESNGPCErro(ESNGPCErro::Tipo::Resposta, QStringLiteral("A resposta do servidor da ANVISA não pôde ser lida."),
                     detalhe);
}

[[noreturn]] void erroHTTP(long status, const QByteArray& corpo) {
    throw ESNGPCErro(ESNGPCErro::Tipo::HTTP,
                     QStringLiteral("O servidor da ANVISA respondeu com erro (HTTP %1).").arg(status), trecho(corpo));
}

// Reads the reply of operation op: its result text, or throws.
QString lerResposta(const QByteArray& op, const QByteArray& corpo, long status) {
    using Ctxt = std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)>;
    using Doc = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;
    // The checks run in this order. A parse failure or missing envelope is reported as an HTTP
    // error when the status is not 200, otherwise as unreadable XML. A Fault is reported before
    // the status is looked at, since servers send faults with error statuses. Any other non-200
    // status is an HTTP error. Finally, the response element must match the operation.
    Ctxt ctxt(xmlNewParserCtxt(), &xmlFreeParserCtxt);
    if (!ctxt) erroResposta(QStringLiteral("sem memória para ler a resposta"));
    // No DTD loading, no entity substitution, no network: only the bytes received are read.
    Doc doc(xmlCtxtReadMemory(ctxt.get(), corpo.constData(), int(corpo.size()), nullptr, nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
            &xmlFreeDoc);
    if (!doc) {
        if (status != 200) erroHTTP(status, corpo);
        const xmlError* e = xmlCtxtGetLastError(ctxt.get());
        erroResposta(e && e->message ? QStringLiteral("XML inválido na linha %1: %2")
                                           .arg(e->line)
                                           .arg(QString::fromUtf8(e->message).trimmed())
                                     : QStringLiteral("XML inválido"));
    }
    // SOAP messages carry no document type declaration.
    if (doc->intSubset || doc->extSubset) erroResposta(QStringLiteral("a resposta contém uma declaração DOCTYPE"));

    const xmlNode* env = xmlDocGetRootElement(doc.get());
    const xmlNode* body = ehElemento(env, kSoapEnvelopeNs, "Envelope") ? filho(env, kSoapEnvelopeNs, "Body") : nullptr;
    if (!body) {
        if (status != 200) erroHTTP(status, corpo);
        erroResposta(QStringLiteral("envelope SOAP ausente; raiz %1").arg(nomeQualificado(env)));
    }
    // Only the first element child of Body is examined; whitespace text nodes before it are
    // skipped.
    const xmlNode* conteudo = primeiroFilho(body);
    if (ehElemento(conteudo, kSoapEnvelopeNs, "Fault")) {
        // `faultstring` and `faultcode` are searched in any namespace because SOAP 1.1 leaves them
        // unqualified.
        const QString faultstring = texto(filho(conteudo, nullptr, "faultstring")).trimmed();
        throw ESNGPCErro(ESNGPCErro::Tipo::Fault,
                         QStringLiteral("O servidor da ANVISA recusou a chamada: %1").arg(faultstring),
                         QStringLiteral("SOAP fault %1 (HTTP %2)")
                             .arg(texto(filho(conteudo, nullptr, "faultcode")).trimmed())
                             .arg(status));
    }
    if (status != 200) erroHTTP(status, corpo);
    // For operation "ValidarUsuario", the body must hold `ValidarUsuarioResponse` in
    // `kSNGPCNamespace`, and the text comes from `ValidarUsuarioResult`.
    if (!ehElemento(conteudo, kSNGPCNamespace, op + "Response"))
        erroResposta(
            QStringLiteral("esperado %1Response, recebido %2").arg(QString::fromLatin1(op), nomeQualificado(conteudo)));
    // The result element is optional in the service description: absent means empty text.
    return texto(filho(conteudo, kSNGPCNamespace, op + "Result"));
}

// Collects the reply body for the write callback. `limite` is the most bytes accepted, and
// `excedeu` records that the size limit, not the network, stopped the transfer.
struct Recebido {
    QByteArray corpo;
    qint64 limite = 0;
    bool excedeu = false;
};

size_t receber(char* dados, size_t tamanho, size_t n, void* usuario) {
    auto* r = static_cast<Recebido*>(usuario);
    const size_t total = tamanho * n;
    // Example: with a limit of 1000 and 900 bytes already held, a 200-byte chunk makes 1100, so
    // the transfer is aborted. libcurl then reports a write error, which `chamar` reports as the
    // size error because it checks `excedeu` first.
    if (r->corpo.size() + qint64(total) > r->limite) {
        r->excedeu = true;
        return 0;  // aborts the transfer
    }
    r->corpo.append(dados, qsizetype(total));
    return total;
}

// Progress callback: a non-zero answer aborts the transfer when the caller cancels.
int progresso(void* usuario, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // The flag is read atomically, so another thread can set it while libcurl is transferring.
    // Returning 1 makes libcurl abort, and `chamar` reports that as a connection error.
    return static_cast<const std::atomic<bool>*>(usuario)->load() ? 1 : 0;
}

}  // namespace

// `what()` joins the message and the detail, while `mensagem_` and `detalhe_` stay separate for
// callers that show only one of them.
ESNGPCErro::ESNGPCErro(Tipo tipo, const QString& mensagem, const QString& detalhe)
    : std::runtime_error(
          (detalhe.isEmpty() ? mensagem : mensagem + QStringLiteral(" Detalhe técnico: ") + detalhe).toStdString()),
      tipo_(tipo),
      mensagem_(mensagem),
      detalhe_(detalhe) {}

// Homologation builds ignore both arguments. Otherwise the scheme is http only when
// `protocoloHTTP` holds exactly 1, and https when it is empty or holds any other value; a blank
// host falls back to `kSNGPCHostPadrao`.
QString EnderecoServicoSNGPC(std::optional<int> protocoloHTTP, const QString& host) {
#ifdef FV_HOMOLOGACAO
    Q_UNUSED(protocoloHTTP);
    Q_UNUSED(host);
    return QStringLiteral("http://homologacao.anvisa.gov.br/sngpc/webservice/sngpc.asmx");
#else
    const QString esquema = protocoloHTTP == 1 ? QStringLiteral("http") : QStringLiteral("https");
    const QString h = host.trimmed().isEmpty() ? QString::fromLatin1(kSNGPCHostPadrao) : host.trimmed();
    return esquema + QStringLiteral("://") + h + QLatin1String(kCaminhoServico);
#endif
}

QString SenhaEnviadaSNGPC(const QString& senha) {
    // Keeps at most the first 8 characters, then trims. For example, "  abc12345x" becomes "
    // abc123" and then "abc123".
    return senha.left(8).trimmed();
}

bool UsuarioValidoSNGPC(const QString& resultado) {
    // Case-insensitive but exact, so "ok" passes while " OK" with a space does not.
    return resultado.toUpper() == QLatin1String("OK");
}

bool ArquivoRecebidoSNGPC(const QString& resultado) {
    // The phrase may appear anywhere in the reply, in any case.
    return resultado.toUpper().contains(QLatin1String("COM SUCESSO"));
}

// Finds the hash that follows the phrase in the reply, skipping separators. A word that is not
// exactly 32 hexadecimal characters gives an empty string. The result comes back in upper case
// because it is taken from the uppercased reply.
QString HashDoReciboSNGPC(const QString& resultado) {
    const QString r = resultado.toUpper();
    const QLatin1String frase("CALCULADO FOI");
    const qsizetype p = r.indexOf(frase);
    if (p < 0) return {};
    // Separators (spaces, line breaks, ':', '=', quotes) may stand between the phrase and the hash.
    qsizetype i = p + frase.size();
    while (i < r.size() && !r[i].isLetterOrNumber()) ++i;
    qsizetype fim = i;
    while (fim < r.size() && r[fim].isLetterOrNumber()) ++fim;
    const QString hash = r.mid(i, fim - i);
    static const QRegularExpression hex(QStringLiteral("^[0-9A-F]{32}$"));
    return hex.match(hash).hasMatch() ? hash : QString();
}

// Line breaks and tabs become spaces, so "a", CR, LF, "b" gives "a  b" with two spaces. Other
// control, format and line or paragraph separator characters become '?'.
QString TextoSemControle(const QString& texto) {
    QString r;
    r.reserve(texto.size());
    for (const char32_t c : texto.toUcs4()) {  // unpaired surrogates arrive as U+FFFD
        const auto categoria = QChar::category(c);
        if (c == U'\n' || c == U'\r' || c == U'\t')
            r += QLatin1Char(' ');
        else if (categoria == QChar::Other_Control || categoria == QChar::Other_Format ||
                 categoria == QChar::Separator_Line || categoria == QChar::Separator_Paragraph)
            r += QLatin1Char('?');
        else
            r += QString::fromUcs4(&c, 1);
    }
    return r;
}

sngpcSoap::sngpcSoap(QString endereco, OpcoesSNGPC opcoes) : endereco_(std::move(endereco)), opcoes_(opcoes) {}

sngpcSoap ObterClienteSNGPC(const QString& endereco, OpcoesSNGPC opcoes) {
    return sngpcSoap(endereco, opcoes);
}

QString sngpcSoap::ValidarUsuario(const QString& Email, const QString& Senha) const {
    // Every operation sends the password through `SenhaEnviadaSNGPC`; the validation and status
    // queries use the `consulta` time limit.
    return chamar("ValidarUsuario", {{"Email", Email}, {"Senha", SenhaEnviadaSNGPC(Senha)}}, opcoes_.consulta);
}

QString sngpcSoap::EnviaArquivoSNGPC(const QString& Email, const QString& Senha, const QByteArray& Arq,
                                     const QString& HashIdentificacao) const {
    // The file travels as base64 text in `Arq`, and the call uses the separate `envio` time limit.
    return chamar("EnviaArquivoSNGPC",
                  {{"Email", Email},
                   {"Senha", SenhaEnviadaSNGPC(Senha)},
                   {"Arq", QString::fromLatin1(Arq.toBase64())},
                   {"HashIdentificacao", HashIdentificacao}},
                  opcoes_.envio);
}

QString sngpcSoap::ConsultaDadosArquivoSNGPC(const QString& Email, const QString& Senha, const QString& CNPJ,
                                             const QString& Hash) const {
    return chamar("ConsultaDadosArquivoSNGPC",
                  {{"Email", Email}, {"Senha", SenhaEnviadaSNGPC(Senha)}, {"CNPJ", CNPJ}, {"Hash", Hash}},
                  opcoes_.consulta);
}

QString sngpcSoap::chamar(const char* operacao, std::initializer_list<Parametro> parametros,
                          std::chrono::milliseconds tempoTotal) const {
    const QByteArray op(operacao);
    // An empty setting means libcurl's default trust store. A set but unreadable file is reported
    // before any network traffic.
    if (!opcoes_.certificados.isEmpty() && !QFileInfo(opcoes_.certificados).isReadable())
        throw ESNGPCErro(ESNGPCErro::Tipo::Conexao,
                         QStringLiteral("O arquivo de certificados confiáveis do serviço da ANVISA não pôde ser "
                                        "lido: %1 (configuração CertificadosSNGPC).")
                             .arg(QDir::toNativeSeparators(opcoes_.certificados)),
                         QString());
    QString xml = QStringLiteral(
                      "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                      "<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
                      " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
                      " xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                      "<soap:Body><%1 xmlns=\"%2\">")
                      .arg(QLatin1String(operacao), QLatin1String(kSNGPCNamespace));
    for (const Parametro& p : parametros)
        xml += QStringLiteral("<%1>%2</%1>").arg(QLatin1String(p.nome), escaparXml(p.valor, p.nome));
    xml += QStringLiteral("</%1></soap:Body></soap:Envelope>").arg(QLatin1String(operacao));
    const QByteArray corpoEnvio = xml.toUtf8();

    iniciarBibliotecas();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        throw ESNGPCErro(ESNGPCErro::Tipo::Conexao,
                         QStringLiteral("Não foi possível comunicar com o servidor da ANVISA."),
                         QStringLiteral("curl_easy_init falhou"));
    // The `SOAPAction` header is the service namespace followed by the operation name, in double
    // quotes.
    const QByteArray acao = "SOAPAction: \"" + QByteArray(kSNGPCNamespace) + op + '"';
    curl_slist* lista = curl_slist_append(nullptr, "Content-Type: text/xml; charset=utf-8");
    lista = curl_slist_append(lista, acao.constData());
    lista = curl_slist_append(lista, "Expect:");  // send the body at once, no 100-continue round trip
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> cabecalhos(lista, &curl_slist_free_all);

    const QByteArray url = endereco_.toUtf8();
    Recebido recebido;
    recebido.limite = opcoes_.limiteResposta;
    char erroCurl[CURL_ERROR_SIZE] = {};
    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    // Only http and https are allowed, so an address with any other scheme fails in
    // `curl_easy_perform`.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, corpoEnvio.constData());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(corpoEnvio.size()));
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, cabecalhos.get());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &receber);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &recebido);
    // libcurl's own limit stops early when the server announces a larger size; `receber` covers
    // replies that announce none.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(opcoes_.limiteResposta));
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, erroCurl);
    // With this option set, libcurl uses no signals for its timeouts, which it requires when
    // called outside the main thread.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(opcoes_.conexao.count()));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(tempoTotal.count()));
    // Both the certificate chain and the host name are verified; a failure is mapped to the
    // "certificado não é confiável" message below.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray certificados = QFile::encodeName(opcoes_.certificados);
    if (!certificados.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_CAINFO, certificados.constData());
        curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);  // the file alone, not the system's folder too
    }
    if (opcoes_.cancelar) {
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &progresso);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, opcoes_.cancelar);
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    }

    const CURLcode rc = curl_easy_perform(h);
    // The size check comes before the generic error handling because an abort from `receber` shows
    // up as an ordinary libcurl error code.
    if (recebido.excedeu || rc == CURLE_FILESIZE_EXCEEDED)
        throw ESNGPCErro(ESNGPCErro::Tipo::Resposta,
                         QStringLiteral("A resposta do servidor da ANVISA excede o tamanho máximo permitido."),
                         QStringLiteral("limite de %1 bytes").arg(opcoes_.limiteResposta));
    if (rc != CURLE_OK) {
        const QString detalhe = QStringLiteral("%1 (curl %2) %3")
                                    .arg(QString::fromUtf8(curl_easy_strerror(rc)))
                                    .arg(int(rc))
                                    .arg(QString::fromUtf8(erroCurl).trimmed());
        // Timeouts, failed certificate verification and other TLS failures get their own messages;
        // every other libcurl code is a plain communication failure.
        if (rc == CURLE_OPERATION_TIMEDOUT)
            throw ESNGPCErro(ESNGPCErro::Tipo::TempoEsgotado,
                             QStringLiteral("O servidor da ANVISA não respondeu dentro do tempo limite."), detalhe);
        if (rc == CURLE_PEER_FAILED_VERIFICATION)
            throw ESNGPCErro(ESNGPCErro::Tipo::Conexao,
                             QStringLiteral("Não foi possível estabelecer uma conexão segura com o servidor da "
                                            "ANVISA: o certificado apresentado pelo servidor não é confiável."),
                             detalhe);
        if (rc == CURLE_SSL_CONNECT_ERROR || rc == CURLE_SSL_CACERT_BADFILE)
            throw ESNGPCErro(
                ESNGPCErro::Tipo::Conexao,
                QStringLiteral("Não foi possível estabelecer uma conexão segura com o servidor da ANVISA."), detalhe);
        throw ESNGPCErro(ESNGPCErro::Tipo::Conexao,
                         QStringLiteral("Não foi possível comunicar com o servidor da ANVISA."), detalhe);
    }
    long status = 0;
    // The status stays 0 when no HTTP response arrived, and `lerResposta` then treats it as a
    // non-200 status.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    return lerResposta(op, recebido.corpo, status);
}
