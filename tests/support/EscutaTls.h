#pragma once
// The serving half of the tests' HTTPS fakes: a TLS server on 127.0.0.1 at a free port, on its
// own thread, reading each connection's one request (headers and Content-Length body) and
// writing the answer the fake makes of it.

#include "support/FakeHttpServer.h"

#include <QByteArray>
#include <thread>

struct ssl_ctx_st;  // OpenSSL's SSL_CTX

namespace testsupport {

struct CertificadoTeste;

// A TLS server context holding the certificate and its key; `servidor` names the fake in the error
// raised when it cannot be made.
ssl_ctx_st* ContextoTlsServidor(const CertificadoTeste& c, const char* servidor);

class ServidorTlsLocal {
public:
    ServidorTlsLocal(const ServidorTlsLocal&) = delete;
    ServidorTlsLocal& operator=(const ServidorTlsLocal&) = delete;
    quint16 port() const { return porta_; }

protected:
    // Presents the certificate and key of `c`; throws naming `servidor` when it cannot.
    ServidorTlsLocal(const CertificadoTeste& c, const char* servidor);
    virtual ~ServidorTlsLocal();
    // The fake starts serving at the end of its constructor and stops first in its destructor.
    void iniciar();
    void parar();

    // The whole HTTP response to a request.
    virtual QByteArray responder(const HttpRequest& req) = 0;
    // A client that refused the certificate, in the handshake or right after it.
    virtual void recusado() {}

private:
    void run();
    void serve(int fd);

    int listenFd_ = -1;
    int wakePipe_[2] = {-1, -1};
    quint16 porta_ = 0;
    void* ctx_ = nullptr;
    std::thread thread_;
};

}  // namespace testsupport
