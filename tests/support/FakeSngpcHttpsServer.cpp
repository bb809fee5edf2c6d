/*
 * Serves the fake SNGPC SOAP endpoint over TLS on the local server base, which calls responder for
 * each request and recusado for each refused handshake. Queued reply bodies are handed out first
 * in, first out, with every request recorded under mutex_; a refusal count plus a condition
 * variable lets tests wait for refusals that arrive after the client has already given up.
 */
#include "support/FakeSngpcHttpsServer.h"

#include "support/EscutaTls.h"
#include "support/FakeSngpcServer.h"

#include <chrono>

namespace testsupport {

FakeSngpcHttpsServer::FakeSngpcHttpsServer(const CertificadoTeste& c) : ServidorTlsLocal(c, "fake SNGPC HTTPS server") {
    // Listening starts only once the base holds the certificate.
    iniciar();
}

FakeSngpcHttpsServer::~FakeSngpcHttpsServer() {
    // Stopping here, while this class's members still exist, matters because responder and
    // recusado use them.
    parar();
}

QString FakeSngpcHttpsServer::host() const {
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

QString FakeSngpcHttpsServer::url() const {
    return QStringLiteral("https://%1/webservice/sngpc.asmx").arg(host());
}

void FakeSngpcHttpsServer::replyResult(const QString& operation, const QString& text) {
    std::lock_guard lock(mutex_);
    script_.push_back(FakeSngpcServer::resultEnvelope(operation, text));
}

std::vector<HttpRequest> FakeSngpcHttpsServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

int FakeSngpcHttpsServer::handshakesRefused() const {
    std::lock_guard lock(mutex_);
    return refused_;
}

int FakeSngpcHttpsServer::waitHandshakesRefused(int n) const {
    std::unique_lock lock(mutex_);
    // The predicate is checked again on every wake-up; after a timeout the count at that moment is
    // returned, which may be below n.
    refusedCv_.wait_for(lock, std::chrono::seconds(10), [&] { return refused_ >= n; });
    return refused_;
}

void FakeSngpcHttpsServer::recusado() {
    {
        std::lock_guard lock(mutex_);
        ++refused_;
    }
    // Waiters are notified after the lock is released.
    refusedCv_.notify_all();
}

QByteArray FakeSngpcHttpsServer::responder(const HttpRequest& req) {
    std::lock_guard lock(mutex_);
    requests_.push_back(req);
    // Queued bodies are used in the order replyResult queued them, one per request.
    if (!script_.empty()) {
        const QByteArray corpo = script_.front();
        script_.pop_front();
        return "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
               QByteArray::number(corpo.size()) + "\r\nConnection: close\r\n\r\n" + corpo;
    }
    // With the script empty, a 500 carrying a SOAP fault answers instead.
    const QByteArray corpo =
        FakeSngpcServer::faultEnvelope(QStringLiteral("soap:Server"), QStringLiteral("no reply scripted"));
    return "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml; charset=utf-8\r\n"
           "Content-Length: " +
           QByteArray::number(corpo.size()) + "\r\nConnection: close\r\n\r\n" + corpo;
}

}  // namespace testsupport
