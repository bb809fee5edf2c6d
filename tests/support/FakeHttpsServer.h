#pragma once
// A small real HTTPS/1.1 file server on 127.0.0.1 for tests (a certificate of CertificadoTeste).
// It runs on its own thread, answers each connection's one request from a table of paths, and
// records the request line and headers. Unknown paths answer 404.

#include "support/EscutaTls.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <mutex>
#include <vector>

namespace testsupport {

struct HttpsRequest {
    QByteArray path;
    QMap<QByteArray, QByteArray> headers;  // names in lower case
};

class FakeHttpsServer : public ServidorTlsLocal {
public:
    FakeHttpsServer();
    ~FakeHttpsServer() override;

    QString baseUrl() const;             // "https://127.0.0.1:PORT"
    QString arquivoCertificado() const;  // the certificate to trust (PEM)

    void servir(const QByteArray& path, const QByteArray& corpo);
    std::vector<HttpsRequest> requests() const;

private:
    QByteArray responder(const HttpRequest& req) override;

    mutable std::mutex mutex_;
    QMap<QByteArray, QByteArray> arquivos_;
    std::vector<HttpsRequest> requests_;
};

}  // namespace testsupport
