#pragma once

// A small real SMTP server on 127.0.0.1 for tests. It runs on its own thread with plain
// sockets, offers AUTH LOGIN and PLAIN (no STARTTLS), and records every message accepted.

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

    // Header value with RFC 2047 encoded words decoded (first header of that name).
    QString header(const QByteArray& name) const;
    // Body decoded by its Content-Transfer-Encoding (base64, quoted-printable or 7/8bit), as UTF-8.
    QString body() const;
    // Body lines (CRLF or LF separated, the final line break dropped).
    QStringList bodyLines() const;
};

class FakeSmtpServer {
public:
    FakeSmtpServer();  // listens on 127.0.0.1 with a free port
    ~FakeSmtpServer();
    FakeSmtpServer(const FakeSmtpServer&) = delete;
    FakeSmtpServer& operator=(const FakeSmtpServer&) = delete;

    quint16 port() const { return port_; }
    // Only these credentials are accepted when set (otherwise any).
    void requireCredentials(const QString& user, const QString& password);
    // Refuses every recipient with 550.
    void setRejectRecipients(bool reject);

    std::vector<SmtpMessage> messages() const;
    // Commands received, in order (AUTH lines and credentials are recorded as "AUTH <mechanism>").
    QStringList commands() const;

private:
    void run();
    void serve(int fd);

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
