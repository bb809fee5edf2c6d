#pragma once
// Self-signed certificates for the TLS fakes on 127.0.0.1, made at run time (nothing is stored
// in the repository). The PEM file of the certificate is what a client is told to trust.

#include <QByteArray>
#include <QString>

namespace testsupport {

struct CertificadoTeste {
    QByteArray certificadoPem;
    QByteArray chavePem;
    QString arquivoCertificado;  // the certificate alone, as a trust file for clients
};

// A certificate for 127.0.0.1 (subject and IP alternative name), valid from an hour ago for a
// month; each name gives a certificate and key of its own, made once per process.
const CertificadoTeste& certificadoLocal(const QString& nome = QStringLiteral("local"));

}  // namespace testsupport
