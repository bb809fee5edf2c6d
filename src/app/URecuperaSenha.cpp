/*
 * Sends mail over SMTP with libcurl, tests connectivity, and looks up a recovery address in an
 * external Firebird database. contaSmtp turns the settings into a ContaSmtp. MontarMensagem builds
 * the headers and the Base64 body. EnviarEmail feeds that message to libcurl through a read
 * callback. The Curl holder frees the handle on every exit, including exceptions.
 */
#include "app/URecuperaSenha.h"

#include "data/Configuracao.h"
#include "data/ServicosFabricante.h"
#include "data/fb/Firebird.h"

#include <curl/curl.h>
#include <QDateTime>
#include <QFile>
#include <QUuid>
#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace app {

namespace {

// Holds the whole message and how much of it has already been handed to libcurl.
struct Leitura {
    QByteArray dados;
    qsizetype pos = 0;
};

// libcurl calls this repeatedly and stops when it returns 0. For a 100-byte message and a 64-byte
// buffer, the calls copy 64, then 36, then 0 bytes.
size_t lerMensagem(char* destino, size_t tamanho, size_t n, void* usuario) {
    auto* l = static_cast<Leitura*>(usuario);
    const size_t resta = static_cast<size_t>(l->dados.size() - l->pos);
    const size_t k = std::min(resta, tamanho * n);
    memcpy(destino, l->dados.constData() + l->pos, k);
    l->pos += static_cast<qsizetype>(k);
    return k;
}

// The response body is dropped. Returning the full size tells libcurl it was consumed; a smaller
// value would abort the transfer.
size_t descartar(char*, size_t tamanho, size_t n, void*) {
    return tamanho * n;
}

// RFC 2047 encoded words of at most 75 characters, cut on character boundaries.
QByteArray codificarCabecalho(const QString& texto) {
    // Text made only of printable ASCII (32 to 126) is sent unencoded. Any other character,
    // including control characters, triggers encoding.
    bool ascii = true;
    for (const QChar c : texto)
        if (c.unicode() > 126 || c.unicode() < 32) ascii = false;
    if (ascii) return texto.toLatin1();
    QList<QByteArray> palavras;
    QByteArray atual;
    for (const QChar c : texto) {
        const QByteArray b = QString(c).toUtf8();
        // At most 45 bytes per word: Base64 turns them into 60 characters, and the "=?UTF-8?B?"
        // and "?=" wrapping adds 12, giving 72 characters. Cutting per character keeps a
        // multi-byte UTF-8 sequence whole. For example, 50 two-byte characters become words of 22,
        // 22 and 6 characters.
        if (atual.size() + b.size() > 45) {
            palavras << "=?UTF-8?B?" + atual.toBase64() + "?=";
            atual.clear();
        }
        atual += b;
    }
    if (!atual.isEmpty()) palavras << "=?UTF-8?B?" + atual.toBase64() + "?=";
    // CRLF followed by a space folds the encoded words onto continuation lines of the same header.
    return palavras.join("\r\n ");
}

QByteArray endereco(const QString& s) {
    return "<" + s.trimmed().toUtf8() + ">";
}

struct Curl {
    // This stays null if initialisation fails, and each caller checks it before use.
    CURL* h = curl_easy_init();
    ~Curl() {
        if (h) curl_easy_cleanup(h);
    }
};

}  // namespace

ContaSmtp contaSmtp(const data::Configuracao& cfg) {
    ContaSmtp c;
    c.servidor = cfg.servico(data::servicos::SmtpServidor).trimmed();
    bool ok = false;
    const int porta = cfg.servico(data::servicos::SmtpPorta).toInt(&ok);
    // A missing, non-numeric or non-positive port falls back to 587.
    c.porta = ok && porta > 0 ? porta : 587;
    c.usuario = cfg.servico(data::servicos::SmtpUsuario);
    c.senha = cfg.servico(data::servicos::SmtpSenha);
    c.remetente = cfg.servico(data::servicos::SmtpRemetente).trimmed();
    c.certificados = cfg.servico(data::servicos::SmtpCertificados).trimmed();
    // Only port 465 uses implicit TLS. Every other port relies on STARTTLS.
    c.tlsImplicito = c.porta == 465;
    return c;
}

QByteArray MontarMensagem(const ContaSmtp& conta, const Email& email) {
    // The body lines are joined with CRLF and end with one, as SMTP text requires.
    const QByteArray corpo = email.linhas.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
    QByteArray b64 = corpo.toBase64();
    QByteArray corpoLinhas;
    // The Base64 text is wrapped at 76 characters per line. For example, a 100-byte body gives 136
    // characters, split into lines of 76 and 60.
    for (qsizetype i = 0; i < b64.size(); i += 76) corpoLinhas += b64.mid(i, 76) + "\r\n";
    const QString data = QDateTime::currentDateTime().toString(Qt::RFC2822Date);
    QString dominio = conta.remetente.section(QLatin1Char('@'), 1);
    if (dominio.isEmpty()) dominio = QStringLiteral("localhost");
    QByteArray m;
    m += "Date: " + data.toLatin1() + "\r\n";
    m += "From: " + endereco(conta.remetente) + "\r\n";
    m += "To: " + endereco(email.para) + "\r\n";
    m += "Subject: " + codificarCabecalho(email.assunto) + "\r\n";
    m += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@" + dominio.toUtf8() +
         ">\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: text/plain; charset=UTF-8\r\n";
    m += "Content-Transfer-Encoding: base64\r\n";
    // This empty line ends the headers; everything after it is the body.
    m += "\r\n";
    m += corpoLinhas;
    return m;
}

void EnviarEmail(const ContaSmtp& conta, const Email& email) {
    Curl c;
    if (!c.h) throw std::runtime_error("Não foi possível iniciar o envio do e-mail.");
    char erro[CURL_ERROR_SIZE] = {0};
    // `leitura` must live until curl_easy_perform returns, because CURLOPT_READDATA keeps only its
    // address.
    Leitura leitura{MontarMensagem(conta, email)};
    // Implicit TLS (port 465) from the first byte; otherwise the server must accept STARTTLS.
    const QString esquema = conta.tlsImplicito ? QStringLiteral("smtps") : QStringLiteral("smtp");
    const QByteArray url = QStringLiteral("%1://%2:%3").arg(esquema, conta.servidor).arg(conta.porta).toUtf8();
    const QByteArray certificados = QFile::encodeName(conta.certificados);
    const QByteArray usuario = conta.usuario.toUtf8();
    const QByteArray senha = conta.senha.toUtf8();
    const QByteArray de = endereco(conta.remetente);
    const QByteArray para = endereco(email.para);
    // libcurl keeps a pointer to this list rather than a copy, so the list must stay alive until
    // the transfer ends.
    curl_slist* destinatarios = curl_slist_append(nullptr, para.constData());
    curl_easy_setopt(c.h, CURLOPT_URL, url.constData());
    // CURLUSESSL_ALL makes the transfer fail with CURLE_USE_SSL_FAILED when TLS cannot be set up,
    // before any authentication.
    curl_easy_setopt(c.h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    // Both the certificate chain and the host name must verify, or the transfer fails before any
    // data is sent.
    curl_easy_setopt(c.h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c.h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!certificados.isEmpty()) curl_easy_setopt(c.h, CURLOPT_CAINFO, certificados.constData());
    // Without a user name, no credentials are sent at all.
    if (!usuario.isEmpty()) {
        curl_easy_setopt(c.h, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(c.h, CURLOPT_PASSWORD, senha.constData());
    }
    curl_easy_setopt(c.h, CURLOPT_MAIL_FROM, de.constData());
    curl_easy_setopt(c.h, CURLOPT_MAIL_RCPT, destinatarios);
    curl_easy_setopt(c.h, CURLOPT_READFUNCTION, lerMensagem);
    curl_easy_setopt(c.h, CURLOPT_READDATA, &leitura);
    curl_easy_setopt(c.h, CURLOPT_UPLOAD, 1L);
    // The buffer is zero-initialised, so erro[0] shows whether libcurl wrote a detail message.
    curl_easy_setopt(c.h, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(c.h, CURLOPT_CONNECTTIMEOUT, 15L);
    curl_easy_setopt(c.h, CURLOPT_TIMEOUT, 60L);
    // Timeouts then work without signals, so the call can run outside the main thread.
    curl_easy_setopt(c.h, CURLOPT_NOSIGNAL, 1L);
    const CURLcode r = curl_easy_perform(c.h);
    // The list is freed before the result is checked, so it is released even when the function
    // throws below.
    curl_slist_free_all(destinatarios);
    if (r != CURLE_OK) {
        const QString servidor = QStringLiteral("%1:%2").arg(conta.servidor).arg(conta.porta);
        // libcurl's detailed text is preferred. When the buffer is empty, the generic text for the
        // code is used.
        QString detalhe = erro[0] ? QString::fromUtf8(erro) : QString::fromUtf8(curl_easy_strerror(r));
        if (r == CURLE_USE_SSL_FAILED)
            detalhe = QStringLiteral(
                          "o servidor %1 não oferece conexão segura (STARTTLS); por segurança nada foi "
                          "enviado.")
                          .arg(servidor);
        else if (r == CURLE_PEER_FAILED_VERIFICATION || r == CURLE_SSL_CACERT_BADFILE)
            detalhe = QStringLiteral(
                          "o certificado do servidor %1 não pôde ser verificado (%2); por segurança nada "
                          "foi enviado.")
                          .arg(servidor, detalhe);
        throw std::runtime_error(QStringLiteral("Falha no envio do e-mail: %1").arg(detalhe).toStdString());
    }
}

// Any transfer that completes counts as available. Since HTTP error statuses are not treated as
// failures and redirects are not followed, a 404 or a redirect response still returns true. The
// same limit applies to connecting and to the whole transfer.
bool InternetDisponivel(const QString& url, int limiteMs) {
    Curl c;
    if (!c.h) return false;
    const QByteArray u = url.toUtf8();
    curl_easy_setopt(c.h, CURLOPT_URL, u.constData());
    curl_easy_setopt(c.h, CURLOPT_WRITEFUNCTION, descartar);
    curl_easy_setopt(c.h, CURLOPT_TIMEOUT_MS, static_cast<long>(limiteMs));
    curl_easy_setopt(c.h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limiteMs));
    curl_easy_setopt(c.h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c.h, CURLOPT_FOLLOWLOCATION, 0L);
    return curl_easy_perform(c.h) == CURLE_OK;
}

QString BuscarEmailRecuperacao(const data::Configuracao& cfg, const QString& cnpj) {
    fb::ConnectionParams p;
    p.server = cfg.servico(data::servicos::ClientesServidor).trimmed();
    bool ok = false;
    const int porta = cfg.servico(data::servicos::ClientesPorta).toInt(&ok);
    // A missing, non-numeric or non-positive port falls back to 3050.
    p.port = ok && porta > 0 ? porta : 3050;
    p.database = cfg.servico(data::servicos::ClientesCaminho).trimmed();
    p.user = cfg.servico(data::servicos::ClientesUsuario);
    p.password = cfg.servico(data::servicos::ClientesSenha);
    fb::Attachment att;
    att.attach(p);
    QString email;
    {
        fb::Transaction t(att, fb::TransactionMode::ReadOnly);
        // A customer with active support (TIPO 1) wins over EMPRESA rows (TIPO 2). Among EMPRESA
        // rows, the one with the latest VALIDADE comes first, and FIRST 1 keeps only that.
        fb::Statement st(t, QStringLiteral("SELECT FIRST 1 EMAIL FROM ("
                                           " SELECT 1 AS TIPO, EMAIL, CURRENT_DATE AS VALIDADE FROM CLIENTES"
                                           " WHERE CNPJ = :CNPJ AND COALESCE(SUPORTEATIVO, 'N') = 'Y'"
                                           " UNION ALL"
                                           " SELECT 2 AS TIPO, EMAIL, VALIDADE FROM EMPRESA"
                                           " WHERE CNPJ = :CNPJ AND VALIDADE IS NOT NULL"
                                           ") X ORDER BY TIPO, VALIDADE DESC"));
        st.set(QStringLiteral("CNPJ"), cnpj);
        // No matching row or a null e-mail gives an empty string after toString and trimming.
        email = st.scalar().toString().trimmed();
        // The read-only transaction is ended before the attachment is detached.
        t.commit();
    }
    att.detach();
    return email;
}

// The new password appears twice in the body: once as the access password, and once as the value
// to type as the current password when changing it.
Email EmailNovaSenha(const QString& para, const QString& nomeUsuario, const QString& novaSenha) {
    Email e;
    e.para = para;
    e.assunto = QStringLiteral("Recuperação da Senha de Funcionário(usuário) SNGPC - TREVALIS SYSTEM");
    e.linhas = QStringList{
        QStringLiteral("Atenção!!!"),
        QStringLiteral("Foi solicitado no programa SNGPC TREVALIS SYSTEM o processo de recuperação da Senha do "
                       "Funcionário (usuário) ") +
            nomeUsuario,
        QStringLiteral("Então a atual foi alterada."),
        QString(),
        QStringLiteral("A Senha de acesso agora é: ") + novaSenha,
        QString(),
        QStringLiteral("Caso queira alterar a sua senha deste Usuário acesse o SNGPC TREVALIS SYSTEM com permissão "
                       "Administrativa."),
        QStringLiteral("No menu \"CONFIGURAÇÕES\", opção \"ALTERA SENHA DO USUÁRIO ATUAL\"."),
        QStringLiteral("No campo \"SENHA ATUAL\" digite a senha: ") + novaSenha,
        QStringLiteral("E no campo \"NOVA SENHA\" digite a sua nova Senha de Usuário, depois repita-a e confirme a "
                       "alteração."),
        QString(),
        QStringLiteral("Att. Suporte Trevalis System."),
    };
    return e;
}

}  // namespace app
