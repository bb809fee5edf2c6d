#pragma once

#include <QtGlobal>

namespace testsupport {

struct CertificadoTeste;

// A TLS server context presenting the certificate and key of `c` (an SSL_CTX*); throws naming
// `servidor` when it cannot be made.
void* ContextoTlsServidor(const CertificadoTeste& c, const char* servidor);

// A socket listening on 127.0.0.1 at a free port, and the pipe that wakes the serving thread.
struct EscutaLocal {
    int fd = -1;
    int acordar[2] = {-1, -1};
    quint16 porta = 0;
};
EscutaLocal AbrirEscutaLocal(const char* servidor);
// Closes what AbrirEscutaLocal opened and frees the context, after the serving thread ended.
void FecharEscutaLocal(int fd, const int acordar[2], void* contexto);

}  // namespace testsupport
