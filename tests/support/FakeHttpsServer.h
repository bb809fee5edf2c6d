#pragma once
// A small real HTTPS/1.1 file server on 127.0.0.1 for tests (a certificate of CertificadoTeste).
// It runs on its own thread, answers each connection's one request from a table of paths, and
// records the request line and headers. Unknown paths answer 404.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <mutex>
#include <thread>
#include <vector>

namespace testsupport {

struct HttpsRequest {
    QByteArray path;
    QMap<QByteArray, QByteArray> headers;  // names in lower case
};

class FakeHttpsServer {
public:
    FakeHttpsServer();
    ~FakeHttpsServer();
    FakeHttpsServer(const FakeHttpsServer&) = delete;
    FakeHttpsServer& operator=(const FakeHttpsServer&) = delete;

    quint16 port() const { return port_; }
    QString baseUrl() const;             // "https://127.0.0.1:PORT"
    QString arquivoCertificado() const;  // the certificate to trust (PEM)

    void servir(const QByteArray& path, const QByteArray& corpo);
    std::vector<HttpsRequest> requests() const;

private:
    void run();
    void serve(int fd);

    int listenFd_ = -1;
    int wakePipe_[2] = {-1, -1};
    quint16 port_ = 0;
    void* ctx_ = nullptr;
    std::thread thread_;
    mutable std::mutex mutex_;
    QMap<QByteArray, QByteArray> arquivos_;
    std::vector<HttpsRequest> requests_;
};

}  // namespace testsupport
