#include "support/EscutaTls.h"

#include "support/CertificadoTeste.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <stdexcept>
#include <string>

namespace testsupport {

void* ContextoTlsServidor(const CertificadoTeste& c, const char* servidor) {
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
    // No session tickets: a client that closes right after the handshake never meets a late write.
    SSL_CTX_set_num_tickets(ctx, 0);
    return ctx;
}

EscutaLocal AbrirEscutaLocal(const char* servidor) {
    EscutaLocal e;
    e.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (e.fd < 0 || ::bind(e.fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(e.fd, 8) != 0 ||
        ::pipe2(e.acordar, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string(servidor) + ": listen on 127.0.0.1 failed");
    socklen_t len = sizeof addr;
    ::getsockname(e.fd, reinterpret_cast<sockaddr*>(&addr), &len);
    e.porta = ntohs(addr.sin_port);
    return e;
}

void FecharEscutaLocal(int fd, const int acordar[2], void* contexto) {
    ::close(fd);
    ::close(acordar[0]);
    ::close(acordar[1]);
    SSL_CTX_free(static_cast<SSL_CTX*>(contexto));
}

}  // namespace testsupport
