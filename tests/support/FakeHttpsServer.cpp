#include "support/FakeHttpsServer.h"

#include "support/CertificadoTeste.h"
#include "support/EscutaTls.h"

namespace testsupport {

FakeHttpsServer::FakeHttpsServer() : ServidorTlsLocal(certificadoLocal(QStringLiteral("https")), "fake HTTPS server") {
    iniciar();
}

FakeHttpsServer::~FakeHttpsServer() {
    parar();
}

QString FakeHttpsServer::baseUrl() const {
    return QStringLiteral("https://127.0.0.1:%1").arg(port());
}

QString FakeHttpsServer::arquivoCertificado() const {
    return certificadoLocal(QStringLiteral("https")).arquivoCertificado;
}

void FakeHttpsServer::servir(const QByteArray& path, const QByteArray& corpo) {
    std::lock_guard lock(mutex_);
    arquivos_[path] = corpo;
}

std::vector<HttpsRequest> FakeHttpsServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

QByteArray FakeHttpsServer::responder(const HttpRequest& r) {
    HttpsRequest req;
    req.path = r.path;
    // Header names are lower-cased, and a later duplicate overwrites an earlier one.
    for (const auto& [nome, valor] : r.headers) req.headers[nome.toLower()] = valor;
    std::lock_guard lock(mutex_);
    requests_.push_back(req);
    // The path must match exactly, query string included.
    if (!arquivos_.contains(req.path))
        return "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    const QByteArray& corpo = arquivos_[req.path];
    return "HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nContent-Length: " + QByteArray::number(corpo.size()) +
           "\r\nConnection: close\r\n\r\n" + corpo;
}

}  // namespace testsupport
