#pragma once
// A certificate authority made at run time for the TLS fakes on 127.0.0.1, and server
// certificates it signs (nothing is stored in the repository). A client told to trust the
// authority's file accepts the servers it signed for the name they present, and nothing else.

#include "support/CertificadoTeste.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace testsupport {

class AutoridadeTeste {
public:
    explicit AutoridadeTeste(const QString& nome);
    ~AutoridadeTeste();
    AutoridadeTeste(const AutoridadeTeste&) = delete;
    AutoridadeTeste& operator=(const AutoridadeTeste&) = delete;

    // The authority's own certificate (PEM) as a trust file for clients.
    const QString& arquivoCertificado() const { return arquivo_; }

    // A server certificate signed by this authority, valid from an hour ago for a month, for the
    // given subject alternative name ("IP:127.0.0.1", "DNS:outro.exemplo.invalid").
    CertificadoTeste emitir(const QString& nomeAlternativo = QStringLiteral("IP:127.0.0.1"));

private:
    struct Chaves;
    std::unique_ptr<Chaves> chaves_;
    QString nome_;
    QString arquivo_;
    int emitidos_ = 0;
};

}  // namespace testsupport
