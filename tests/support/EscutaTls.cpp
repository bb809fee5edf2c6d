/*
 * Runs an HTTPS server on loopback that reads one request per connection. The constructor builds
 * the TLS context and binds a listening socket, and iniciar starts run on its own thread. run
 * accepts connections one at a time and hands each to serve, which does the handshake, reads one
 * HTTP request and writes what responder returns. A pipe shared by parar, run and serve wakes
 * every wait so the thread can be joined.
 */
#include "support/EscutaTls.h"

#include "support/CertificadoTeste.h"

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
#include <memory>
#include <stdexcept>
#include <string>

namespace testsupport {

// SSL_CTX_use_certificate and SSL_CTX_use_PrivateKey take their own references, so the parsed
// certificate, key and BIOs are freed here whether loading succeeded or not.
SSL_CTX* ContextoTlsServidor(const CertificadoTeste& c, const char* servidor) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    BIO* bc = BIO_new_mem_buf(c.certificadoPem.constData(), int(c.certificadoPem.size()));
    BIO* bk = BIO_new_mem_buf(c.chavePem.constData(), int(c.chavePem.size()));
    X509* x = PEM_read_bio_X509(bc, nullptr, nullptr, nullptr);
    EVP_PKEY* k = PEM_read_bio_PrivateKey(bk, nullptr, nullptr, nullptr);
    const bool ok = ctx && x && k && SSL_CTX_use_certificate(ctx, x) == 1 && SSL_CTX_use_PrivateKey(ctx, k) == 1;
    X509_free(x);
    EVP_PKEY_free(k);
    BIO_free(bc);
    BIO_free(bk);
    if (!ok) {
        SSL_CTX_free(ctx);
        throw std::runtime_error(std::string("TLS context of the ") + servidor + " not created");
    }
    return ctx;
}

ServidorTlsLocal::ServidorTlsLocal(const CertificadoTeste& c, const char* servidor) {
    SSL_CTX* ctx = ContextoTlsServidor(c, servidor);
    // No session tickets: a client that closes right after the handshake never meets a late write.
    SSL_CTX_set_num_tickets(ctx, 0);
    ctx_ = ctx;

    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    // The zeroed address leaves port 0, so the kernel picks a free port, which getsockname reads
    // back. The listen backlog is 8.
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 8) != 0 || ::pipe2(wakePipe_, O_CLOEXEC) != 0) {
        SSL_CTX_free(ctx);
        if (listenFd_ >= 0) ::close(listenFd_);
        throw std::runtime_error(std::string(servidor) + ": listen on 127.0.0.1 failed");
    }
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    porta_ = ntohs(addr.sin_port);
}

ServidorTlsLocal::~ServidorTlsLocal() {
    parar();
    ::close(listenFd_);
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
    SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
}

void ServidorTlsLocal::iniciar() {
    thread_ = std::thread([this] { run(); });
}

// One byte on the pipe wakes run's poll and any wait inside serve. With no thread running this
// returns at once, so the destructor can call it after a subclass already has.
void ServidorTlsLocal::parar() {
    if (!thread_.joinable()) return;
    char c = 'x';
    [[maybe_unused]] auto n = ::write(wakePipe_[1], &c, 1);
    thread_.join();
}

void ServidorTlsLocal::run() {
    // A client that refuses the certificate closes at once: writing to it must fail, not end the test.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    // pthread_sigmask blocks SIGPIPE only on this server thread.
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // A stop request wins over a pending connection.
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        serve(fd);
        ::close(fd);
    }
}

void ServidorTlsLocal::serve(int fd) {
    std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(static_cast<SSL_CTX*>(ctx_)), &SSL_free);
    SSL_set_fd(ssl.get(), fd);
    if (SSL_accept(ssl.get()) != 1) {
        ERR_clear_error();  // the client refused the certificate
        recusado();
        return;
    }
    // Reads until the headers and the Content-Length body are in; false when the client goes.
    QByteArray buf;
    auto ler = [&]() {
        // Bytes OpenSSL has already decrypted do not make the socket readable, so poll runs only
        // when none are pending. A 10-second timeout, an error or a stop ends the read with false.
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
            if (buf.isEmpty()) recusado();
            ERR_clear_error();
            return;
        }
    const qsizetype fimCabecalho = buf.indexOf("\r\n\r\n");
    const QList<QByteArray> linhas = buf.left(fimCabecalho).split('\n');
    HttpRequest req;
    // Lines are split on \n and trimmed, which drops the \r. "POST /v1 HTTP/1.1" gives method,
    // path and version; any missing part comes out empty.
    const QList<QByteArray> primeira = linhas.value(0).trimmed().split(' ');
    req.method = primeira.value(0);
    req.path = primeira.value(1);
    req.version = primeira.value(2);
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        const qsizetype p = linhas[i].indexOf(':');
        if (p > 0) req.headers.emplace_back(linhas[i].left(p).trimmed(), linhas[i].mid(p + 1).trimmed());
    }
    // A missing Content-Length reads as 0, so no body is awaited. With headers ending at 100, 150
    // bytes read and a length of 80, 150-100-4 = 46 < 80 keeps reading; the body is then mid(104,
    // 80).
    const qsizetype tamanho = req.header("Content-Length").toLongLong();
    while (buf.size() - fimCabecalho - 4 < tamanho)
        if (!ler()) return;
    req.body = buf.mid(fimCabecalho + 4, tamanho);

    const QByteArray resposta = responder(req);
    qsizetype off = 0;
    while (off < resposta.size()) {
        // SSL_write can send less than asked, so the loop moves on by what was sent and stops on
        // failure.
        const int n = SSL_write(ssl.get(), resposta.constData() + off, int(resposta.size() - off));
        if (n <= 0) return;
        off += n;
    }
    SSL_shutdown(ssl.get());
}

}  // namespace testsupport
