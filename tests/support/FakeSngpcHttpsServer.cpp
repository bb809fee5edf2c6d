#include "support/FakeSngpcHttpsServer.h"

#include "support/EscutaTls.h"
#include "support/FakeSngpcServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#include <chrono>
#include <memory>
#include <stdexcept>

namespace testsupport {

FakeSngpcHttpsServer::FakeSngpcHttpsServer(const CertificadoTeste& c) {
    ctx_ = ContextoTlsServidor(c, "fake SNGPC HTTPS server");
    const EscutaLocal e = AbrirEscutaLocal("fake SNGPC HTTPS server");
    listenFd_ = e.fd;
    wakePipe_[0] = e.acordar[0];
    wakePipe_[1] = e.acordar[1];
    port_ = e.porta;
    thread_ = std::thread([this] { run(); });
}

FakeSngpcHttpsServer::~FakeSngpcHttpsServer() {
    char c = 'x';
    [[maybe_unused]] auto n = ::write(wakePipe_[1], &c, 1);
    thread_.join();
    FecharEscutaLocal(listenFd_, wakePipe_, ctx_);
}

QString FakeSngpcHttpsServer::host() const {
    return QStringLiteral("127.0.0.1:%1").arg(port_);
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
    refusedCv_.wait_for(lock, std::chrono::seconds(10), [&] { return refused_ >= n; });
    return refused_;
}

void FakeSngpcHttpsServer::run() {
    // A client that refuses the certificate closes at once: writing to it must fail, not end the test.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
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

void FakeSngpcHttpsServer::serve(int fd) {
    std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(static_cast<SSL_CTX*>(ctx_)), &SSL_free);
    SSL_set_fd(ssl.get(), fd);
    if (SSL_accept(ssl.get()) != 1) {
        ERR_clear_error();  // the client refused the certificate
        {
            std::lock_guard lock(mutex_);
            ++refused_;
        }
        refusedCv_.notify_all();
        return;
    }
    // Reads until the headers and the Content-Length body are in; false when the client goes.
    QByteArray buf;
    auto ler = [&]() {
        if (SSL_pending(ssl.get()) == 0) {
            pollfd fds[2] = {{fd, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
            if (::poll(fds, 2, 10000) <= 0 || fds[1].revents) return false;
        }
        char chunk[16384];
        const int n = SSL_read(ssl.get(), chunk, int(sizeof chunk));
        if (n <= 0) return false;
        buf.append(chunk, n);
        return true;
    };
    while (!buf.contains("\r\n\r\n"))
        if (!ler()) {
            // A client that completed the handshake and then refused the certificate (TLS 1.3).
            if (buf.isEmpty()) {
                {
                    std::lock_guard lock(mutex_);
                    ++refused_;
                }
                refusedCv_.notify_all();
            }
            ERR_clear_error();
            return;
        }
    const qsizetype fimCabecalho = buf.indexOf("\r\n\r\n");
    const QList<QByteArray> linhas = buf.left(fimCabecalho).split('\n');
    HttpRequest req;
    const QList<QByteArray> primeira = linhas.value(0).trimmed().split(' ');
    req.method = primeira.value(0);
    req.path = primeira.value(1);
    req.version = primeira.value(2);
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        const qsizetype p = linhas[i].indexOf(':');
        if (p > 0) req.headers.emplace_back(linhas[i].left(p).trimmed(), linhas[i].mid(p + 1).trimmed());
    }
    const qsizetype tamanho = req.header("Content-Length").toLongLong();
    while (buf.size() - fimCabecalho - 4 < tamanho)
        if (!ler()) return;
    req.body = buf.mid(fimCabecalho + 4, tamanho);

    QByteArray resposta;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(req);
        if (!script_.empty()) {
            const QByteArray corpo = script_.front();
            script_.pop_front();
            resposta = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
                       QByteArray::number(corpo.size()) + "\r\nConnection: close\r\n\r\n" + corpo;
        } else {
            const QByteArray corpo =
                FakeSngpcServer::faultEnvelope(QStringLiteral("soap:Server"), QStringLiteral("no reply scripted"));
            resposta =
                "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml; charset=utf-8\r\n"
                "Content-Length: " +
                QByteArray::number(corpo.size()) + "\r\nConnection: close\r\n\r\n" + corpo;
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
