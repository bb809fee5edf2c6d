/*
 * Runs a one-connection-at-a-time SMTP server on a loopback socket, on a thread of its own, and
 * keeps the accepted messages and commands for tests to inspect. The constructor opens the
 * listening socket and a wake pipe, then starts run(), which polls both, accepts a client and
 * hands it to serve(). serve() speaks the protocol line by line over the plain socket or an
 * OpenSSL session and stores each finished message under mutex_. SmtpMessage decodes stored
 * messages afterwards: it splits the headers, decodes RFC 2047 words and undoes base64 or
 * quoted-printable bodies. The destructor writes to the pipe so that every poll returns and the
 * thread can be joined.
 */
#include "support/FakeSmtpServer.h"

#include "support/CertificadoTeste.h"
#include "support/EscutaTls.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <QRegularExpression>
#include <cerrno>
#include <memory>
#include <stdexcept>

namespace testsupport {

namespace {

// Longest wait for a client's next bytes; after it, the session ends.
constexpr int kIoTimeoutMs = 10000;

// Binds port 0, so the kernel picks a free port, which getsockname then reads back into *port.
int listenLoopback(quint16* port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket() failed");
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        throw std::runtime_error("bind/listen on 127.0.0.1 failed");
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    *port = ntohs(addr.sin_port);
    return fd;
}

QString decodeWords(const QByteArray& value) {
    // The groups are the charset, the encoding letter and the payload; the charset is ignored and
    // the decoded bytes are read as UTF-8.
    static const QRegularExpression word(QStringLiteral("=\\?([^?]+)\\?([BbQq])\\?([^?]*)\\?="));
    // Whitespace between two encoded words is dropped (RFC 2047, 6.2).
    QString text = QString::fromLatin1(value);
    // "=?a?=  =?b?=" becomes "=?a?==?b?=", so adjacent encoded words join with no gap.
    text.replace(QRegularExpression(QStringLiteral("\\?=\\s+=\\?")), QStringLiteral("?==?"));
    QByteArray out;
    qsizetype pos = 0;
    auto it = word.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        // Plain text between encoded words is copied through unchanged.
        out += text.mid(pos, m.capturedStart() - pos).toUtf8();
        const QByteArray payload = m.captured(3).toLatin1();
        if (m.captured(2).compare(QLatin1String("B"), Qt::CaseInsensitive) == 0) {
            // Q encoding: "Ol=C3=A1_mundo" turns '_' into a space, then "=C3=A1" into its two
            // bytes, giving "Olá mundo".
            out += QByteArray::fromBase64(payload);
        } else {
            QByteArray q = payload;
            q.replace('_', ' ');
            out += QByteArray::fromPercentEncoding(q, '=');
        }
        pos = m.capturedEnd();
    }
    out += text.mid(pos).toUtf8();
    return QString::fromUtf8(out);
}

// Headers unfolded, as name/value pairs.
QList<QPair<QByteArray, QByteArray>> parseHeaders(const QByteArray& data, QByteArray* body) {
    // The blank line that ends the headers is looked for first as CRLF CRLF, then as bare LF LF;
    // sep is that separator's length.
    qsizetype end = data.indexOf("\r\n\r\n");
    qsizetype sep = 4;
    if (end < 0) {
        end = data.indexOf("\n\n");
        sep = 2;
    }
    // With no blank line, the whole data is treated as headers and the body is empty.
    const QByteArray head = end < 0 ? data : data.left(end);
    if (body) *body = end < 0 ? QByteArray() : data.mid(end + sep);
    QList<QPair<QByteArray, QByteArray>> headers;
    for (QByteArray line : head.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        // A line that starts with a space or tab continues the previous header and is appended to
        // it, leading whitespace included.
        if ((line.startsWith(' ') || line.startsWith('\t')) && !headers.isEmpty()) {
            headers.last().second += line;
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        // Lines with no colon, or with nothing before it, are dropped.
        if (colon > 0) headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return headers;
}

}  // namespace

// Only the first header with that name counts; the match ignores case.
QString SmtpMessage::header(const QByteArray& name) const {
    for (const auto& [k, v] : parseHeaders(data, nullptr))
        if (k.compare(name, Qt::CaseInsensitive) == 0) return decodeWords(v);
    return {};
}

QString SmtpMessage::body() const {
    QByteArray raw;
    const auto headers = parseHeaders(data, &raw);
    QByteArray encoding;
    for (const auto& [k, v] : headers)
        if (k.compare("Content-Transfer-Encoding", Qt::CaseInsensitive) == 0) encoding = v.toLower();
    // base64 bodies carry line breaks and spaces, which are stripped before decoding.
    if (encoding == "base64") {
        QByteArray compact = raw;
        compact.replace("\r", "").replace("\n", "").replace(" ", "");
        return QString::fromUtf8(QByteArray::fromBase64(compact));
    }
    if (encoding == "quoted-printable") {
        QByteArray soft = raw;
        // Soft line breaks ("=" at the end of a line) are removed first, then each "=XX" is
        // decoded.
        soft.replace("=\r\n", "").replace("=\n", "");
        return QString::fromUtf8(QByteArray::fromPercentEncoding(soft, '='));
    }
    return QString::fromUtf8(raw);
}

QStringList SmtpMessage::bodyLines() const {
    QString b = body();
    b.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Only one final break is dropped, so "a\r\nb\r\n" gives ["a", "b"], while "a\n\n" gives ["a",
    // ""].
    if (b.endsWith(QLatin1Char('\n'))) b.chop(1);
    return b.split(QLatin1Char('\n'));
}

FakeSmtpServer::FakeSmtpServer(Tls tls, const QString& certificado) : tls_(tls) {
    const CertificadoTeste& c = certificadoLocal(certificado);
    caFile_ = c.arquivoCertificado;
    // The TLS context is built only when some form of TLS is offered; otherwise sslCtx_ stays
    // null.
    if (tls_ != Tls::Nenhum) {
        sslCtx_ = ContextoTlsServidor(c, "fake SMTP server");
    }
    listenFd_ = listenLoopback(&port_);
    // The wake pipe lets the destructor interrupt the blocking polls in run() and in readLine.
    if (::pipe2(wakePipe_, O_CLOEXEC) != 0) {
        ::close(listenFd_);
        throw std::runtime_error("pipe2() failed");
    }
    // The thread starts last, once the socket and the pipe it polls both exist.
    thread_ = std::thread([this] { run(); });
}

FakeSmtpServer::~FakeSmtpServer() {
    // One byte makes the pipe readable, which ends readLine inside serve() and then run() itself,
    // so join() returns.
    char c = 'x';
    [[maybe_unused]] auto n = ::write(wakePipe_[1], &c, 1);
    thread_.join();
    ::close(listenFd_);
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
    SSL_CTX_free(static_cast<SSL_CTX*>(sslCtx_));
}

void FakeSmtpServer::requireCredentials(const QString& user, const QString& password) {
    std::lock_guard lock(mutex_);
    user_ = user;
    password_ = password;
    requireAuth_ = true;
}

void FakeSmtpServer::setRejectRecipients(bool reject) {
    std::lock_guard lock(mutex_);
    rejectRecipients_ = reject;
}

std::vector<SmtpMessage> FakeSmtpServer::messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

QStringList FakeSmtpServer::commands() const {
    std::lock_guard lock(mutex_);
    return commands_;
}

void FakeSmtpServer::run() {
    for (;;) {
        // No timeout: the loop waits until a client connects or the wake pipe fires.
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // A wake-up takes priority, even when a connection is waiting as well.
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Clients are served one after another on this thread; others wait in the backlog of 8
        // that listen set.
        serve(fd);
        ::close(fd);
    }
}

void FakeSmtpServer::serve(int fd) {
    QByteArray buf;
    // While ssl is null the session uses the plain socket; startTls switches every later read and
    // write to TLS.
    std::unique_ptr<SSL, decltype(&SSL_free)> ssl(nullptr, &SSL_free);
    auto record = [&](const QString& c) {
        std::lock_guard lock(mutex_);
        commands_ << c;
    };
    auto startTls = [&] {
        ssl.reset(SSL_new(static_cast<SSL_CTX*>(sslCtx_)));
        SSL_set_fd(ssl.get(), fd);
        if (SSL_accept(ssl.get()) == 1) return true;
        ERR_clear_error();
        // The failed handshake shows up in commands(); the caller then ends the session.
        record(QStringLiteral("TLS FAILED"));
        return false;
    };
    auto receive = [&](char* chunk, int size) -> ssize_t {
        if (!ssl) return ::recv(fd, chunk, size_t(size), 0);
        const int n = SSL_read(ssl.get(), chunk, size);
        // A closed connection and an error from SSL_read both come back as -1, which ends
        // readLine.
        return n > 0 ? n : -1;
    };
    auto readLine = [&](QByteArray* line) {
        for (;;) {
            const qsizetype nl = buf.indexOf("\r\n");
            if (nl >= 0) {
                *line = buf.left(nl);
                buf.remove(0, nl + 2);
                return true;
            }
            // Poll only when OpenSSL holds no decrypted bytes already; otherwise data already
            // taken off the socket would sit unread until the timeout.
            if (!ssl || SSL_pending(ssl.get()) == 0) {
                pollfd fds[2] = {{fd, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
                // A timeout, a poll error or the wake pipe all end the session.
                if (::poll(fds, 2, kIoTimeoutMs) <= 0 || fds[1].revents) return false;
            }
            char chunk[8192];
            const ssize_t n = receive(chunk, int(sizeof chunk));
            if (n <= 0) return false;
            buf.append(chunk, n);
        }
    };
    auto send = [&](const QByteArray& reply) {
        const QByteArray out = reply + "\r\n";
        qsizetype off = 0;
        while (off < out.size()) {
            const ssize_t n = ssl ? SSL_write(ssl.get(), out.constData() + off, int(out.size() - off))
                                  : ::send(fd, out.constData() + off, size_t(out.size() - off), MSG_NOSIGNAL);
            if (n <= 0) return false;
            off += n;
        }
        return true;
    };
    auto accepts = [&](const QString& user, const QString& password) {
        std::lock_guard lock(mutex_);
        // Until requireCredentials is called, any user and password are accepted.
        return !requireAuth_ || (user == user_ && password == password_);
    };

    SmtpMessage msg;
    // With implicit TLS, the handshake happens before the greeting, and a failed one closes the
    // connection at once.
    if (tls_ == Tls::Implicito && !startTls()) return;
    if (!send("220 fake.smtp.test ESMTP")) return;
    QByteArray line;
    while (readLine(&line)) {
        // The verb is the text before the first space, upper-cased; arg is everything after it,
        // trimmed.
        const QByteArray verb = line.left(line.indexOf(' ') < 0 ? line.size() : line.indexOf(' ')).toUpper();
        const QByteArray arg = line.indexOf(' ') < 0 ? QByteArray() : line.mid(line.indexOf(' ') + 1).trimmed();
        // AUTH is recorded only with its mechanism, so the initial responses, which carry
        // credentials, never appear in commands().
        if (verb == "AUTH")
            record(QStringLiteral("AUTH ") + QString::fromLatin1(arg.split(' ').value(0).toUpper()));
        else
            record(QString::fromLatin1(line));
        if (verb == "EHLO") {
            send("250-fake.smtp.test");
            // STARTTLS is advertised only in StartTls mode and only while the session is still
            // plain.
            if (tls_ == Tls::StartTls && !ssl) send("250-STARTTLS");
            send("250-AUTH LOGIN PLAIN");
            send("250 8BITMIME");
        } else if (verb == "STARTTLS" && tls_ == Tls::StartTls && !ssl) {
            if (!send("220 2.0.0 Ready to start TLS")) return;
            // Clearing buf discards any bytes that arrived before the handshake.
            buf.clear();  // nothing sent before the handshake counts (RFC 3207)
            if (!startTls()) return;
            // Any message state from before TLS is discarded, authentication included.
            msg = SmtpMessage{};
        } else if (verb == "HELO" || verb == "NOOP" || verb == "RSET") {
            send("250 OK");
        } else if (verb == "AUTH") {
            const QList<QByteArray> parts = arg.split(' ');
            const QByteArray mech = parts.value(0).toUpper();
            QString user, password;
            if (mech == "PLAIN") {
                QByteArray initial = parts.value(1);
                if (initial.isEmpty()) {
                    // Without an initial response, an empty 334 challenge asks the client for it
                    // on the next line.
                    send("334 ");
                    if (!readLine(&initial)) return;
                }
                // A PLAIN response decodes to three NUL-separated fields (authorisation identity,
                // user, password); fields 1 and 2 are the ones used.
                const QList<QByteArray> f = QByteArray::fromBase64(initial).split('\0');
                user = QString::fromUtf8(f.value(1));
                password = QString::fromUtf8(f.value(2));
            } else if (mech == "LOGIN") {
                QByteArray u = parts.value(1);
                if (u.isEmpty()) {
                    // LOGIN asks for the user only when it was not given with the command, but
                    // always asks for the password; both answers are base64.
                    send("334 VXNlcm5hbWU6");
                    if (!readLine(&u)) return;
                }
                QByteArray p;
                send("334 UGFzc3dvcmQ6");
                if (!readLine(&p)) return;
                user = QString::fromUtf8(QByteArray::fromBase64(u));
                password = QString::fromUtf8(QByteArray::fromBase64(p));
            } else {
                send("504 Unrecognized authentication type");
                continue;
            }
            // A rejected login leaves msg without credentials and the session carries on.
            if (!accepts(user, password)) {
                send("535 5.7.8 Authentication credentials invalid");
                continue;
            }
            msg.authMechanism = QString::fromLatin1(mech);
            msg.authUser = user;
            msg.authPassword = password;
            send("235 2.7.0 Authentication successful");
        } else if (verb == "MAIL") {
            const qsizetype a = line.indexOf('<'), b = line.indexOf('>');
            // The address is the text between '<' and '>'; without them, the whole argument is
            // used.
            msg.mailFrom = a >= 0 && b > a ? line.mid(a + 1, b - a - 1) : arg;
            send("250 OK");
        } else if (verb == "RCPT") {
            bool reject;
            {
                std::lock_guard lock(mutex_);
                reject = rejectRecipients_;
            }
            // A rejected recipient is not added to the message, and the session goes on.
            if (reject) {
                send("550 5.1.1 Recipient rejected");
                continue;
            }
            const qsizetype a = line.indexOf('<'), b = line.indexOf('>');
            msg.recipients << (a >= 0 && b > a ? line.mid(a + 1, b - a - 1) : arg);
            send("250 OK");
        } else if (verb == "DATA") {
            send("354 End data with <CR><LF>.<CR><LF>");
            QByteArray data;
            QByteArray l;
            bool ended = false;
            while (readLine(&l)) {
                if (l == ".") {
                    ended = true;
                    break;
                }
                // Dot-unstuffing: a client line "..x" is stored as ".x".
                if (l.startsWith("..")) l.remove(0, 1);
                data += l + "\r\n";
            }
            // A connection lost before the lone "." drops the message and ends the session.
            if (!ended) return;
            msg.data = data;
            msg.tls = ssl != nullptr;
            {
                std::lock_guard lock(mutex_);
                messages_.push_back(msg);
            }
            send("250 2.0.0 Ok: queued");
            // Credentials carry over to the next message on the same connection, but sender,
            // recipients, data and the TLS flag are cleared.
            msg = SmtpMessage{msg.authMechanism, msg.authUser, msg.authPassword, {}, {}, {}, false};
        } else if (verb == "QUIT") {
            send("221 Bye");
            return;
        } else {
            // STARTTLS also lands here when it is not offered or TLS is already active.
            send("502 Command not implemented");
        }
    }
}

}  // namespace testsupport
