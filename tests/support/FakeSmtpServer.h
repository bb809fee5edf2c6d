#pragma once

// A small real SMTP server on 127.0.0.1 for tests. It runs on its own thread with plain
// sockets and OpenSSL, offers AUTH LOGIN and PLAIN, and records every message accepted. By
// default it offers STARTTLS with a self-signed certificate for 127.0.0.1 (trust caFile());
// it can also speak TLS from the first byte (as on port 465) or offer no TLS at all.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <mutex>
#include <thread>
#include <vector>

namespace testsupport {

struct SmtpMessage {
    QString authMechanism;  // "LOGIN", "PLAIN" or empty
    QString authUser;
    QString authPassword;
    QByteArray mailFrom;           // address inside <>
    QList<QByteArray> recipients;  // addresses inside <>
    QByteArray data;               // DATA as received, dots unstuffed, without the final "."
    bool tls = false;              // the message travelled encrypted

    // Header value with RFC 2047 encoded words decoded (first header of that name).
    QString header(const QByteArray& name) const;
    // Body decoded by its Content-Transfer-Encoding (base64, quoted-printable or 7/8bit), as UTF-8.
    QString body() const;
    // Body lines (CRLF or LF separated, the final line break dropped).
    QStringList bodyLines() const;
};

class FakeSmtpServer {
public:
    enum class Tls { Nenhum, StartTls, Implicito };
    // Listens on 127.0.0.1 with a free port; `certificado` names the certificate it presents
    // (see certificadoLocal).
    explicit FakeSmtpServer(Tls tls = Tls::StartTls, const QString& certificado = QStringLiteral("local"));
    ~FakeSmtpServer();
    FakeSmtpServer(const FakeSmtpServer&) = delete;
    FakeSmtpServer& operator=(const FakeSmtpServer&) = delete;

    quint16 port() const { return port_; }
    // The certificate file a client must trust to talk to this server.
    QString caFile() const { return caFile_; }
    // Only these credentials are accepted when set (otherwise any).
    void requireCredentials(const QString& user, const QString& password);
    // Refuses every recipient with 550.
    void setRejectRecipients(bool reject);

    std::vector<SmtpMessage> messages() const;
    // Commands received, in order (AUTH lines and credentials are recorded as "AUTH <mechanism>").
    // A connection that failed its TLS handshake is recorded as "TLS FAILED".
    QStringList commands() const;

private:
    void run();
    void serve(int fd);

    Tls tls_;
    void* sslCtx_ = nullptr;  // SSL_CTX
    QString caFile_;
    int listenFd_ = -1;
    int wakePipe_[2] = {-1, -1};
    quint16 port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    QString user_;
    QString password_;
    bool requireAuth_ = false;
    bool rejectRecipients_ = false;
    std::vector<SmtpMessage> messages_;
    QStringList commands_;
};

}  // namespace testsupport
