#include "support/FakeHttpsServer.h"

#include "support/CertificadoTeste.h"
#include "support/EscutaTls.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <memory>
#include <stdexcept>

namespace testsupport {

FakeHttpsServer::FakeHttpsServer() {
    const CertificadoTeste& c = certificadoLocal(QStringLiteral("https"));
    ctx_ = ContextoTlsServidor(c, "fake HTTPS server");
    const EscutaLocal e = AbrirEscutaLocal("fake HTTPS server");
    listenFd_ = e.fd;
    wakePipe_[0] = e.acordar[0];
    wakePipe_[1] = e.acordar[1];
    port_ = e.porta;
    thread_ = std::thread([this] { run(); });
}

FakeHttpsServer::~FakeHttpsServer() {
    char c = 'x';
    [[maybe_unused]] auto n = ::write(wakePipe_[1], &c, 1);
    thread_.join();
    FecharEscutaLocal(listenFd_, wakePipe_, ctx_);
}

QString FakeHttpsServer::baseUrl() const {
    return QStringLiteral("https://127.0.0.1:%1").arg(port_);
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

void FakeHttpsServer::run() {
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        serve(fd);
        ::close(fd);
    }
}

void FakeHttpsServer::serve(int fd) {
    std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(static_cast<SSL_CTX*>(ctx_)), &SSL_free);
    SSL_set_fd(ssl.get(), fd);
    if (SSL_accept(ssl.get()) != 1) {
        ERR_clear_error();  // a client that refused the certificate
        return;
    }
    QByteArray buf;
    while (!buf.contains("\r\n\r\n")) {
        if (SSL_pending(ssl.get()) == 0) {
            pollfd fds[2] = {{fd, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
            if (::poll(fds, 2, 10000) <= 0 || fds[1].revents) return;
        }
        char chunk[4096];
        const int n = SSL_read(ssl.get(), chunk, int(sizeof chunk));
        if (n <= 0) return;
        buf.append(chunk, n);
    }
    const QList<QByteArray> linhas = buf.left(buf.indexOf("\r\n\r\n")).split('\n');
    HttpsRequest req;
    const QList<QByteArray> primeira = linhas.value(0).trimmed().split(' ');
    req.path = primeira.value(1);
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        const qsizetype p = linhas[i].indexOf(':');
        if (p > 0) req.headers[linhas[i].left(p).trimmed().toLower()] = linhas[i].mid(p + 1).trimmed();
    }
    QByteArray resposta;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(req);
        if (arquivos_.contains(req.path)) {
            const QByteArray& corpo = arquivos_[req.path];
            resposta = "HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nContent-Length: " +
                       QByteArray::number(corpo.size()) + "\r\nConnection: close\r\n\r\n" + corpo;
        } else {
            resposta = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        }
    }
    qsizetype off = 0;
    while (off < resposta.size()) {
        const int n = SSL_write(ssl.get(), resposta.constData() + off, int(resposta.size() - off));
        if (n <= 0) return;
        off += n;
    }
    SSL_shutdown(ssl.get());
}

}  // namespace testsupport
