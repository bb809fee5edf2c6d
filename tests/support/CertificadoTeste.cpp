#include "support/CertificadoTeste.h"

#include "support/TestDirs.h"

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace testsupport {

namespace {

// Copies the bytes held in a memory BIO into a QByteArray before the BIO is freed.
QByteArray lerBio(BIO* bio) {
    char* dados = nullptr;
    const long n = BIO_get_mem_data(bio, &dados);
    return QByteArray(dados, static_cast<qsizetype>(n));
}

CertificadoTeste gerar(const QString& nome) {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> chave(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> x(X509_new(), &X509_free);
    if (!chave || !x) throw std::runtime_error("OpenSSL: key or certificate not created");
    X509_set_version(x.get(), 2);
    // Serials start at 1 and rise with each certificate. gerar is called only under
    // certificadoLocal's lock, so this counter is not raced.
    static long serie = 1;
    ASN1_INTEGER_set(X509_get_serialNumber(x.get()), serie++);
    X509_gmtime_adj(X509_getm_notBefore(x.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x.get()), 30L * 24 * 3600);
    X509_set_pubkey(x.get(), chave.get());
    X509_NAME* sujeito = X509_get_subject_name(x.get());
    X509_NAME_add_entry_by_txt(sujeito, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    const QByteArray org = "Farmavigil teste " + nome.toUtf8();
    X509_NAME_add_entry_by_txt(sujeito, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(org.constData()), -1,
                               -1, 0);
    X509_set_issuer_name(x.get(), sujeito);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, x.get(), x.get(), nullptr, nullptr, 0);
    const std::pair<int, const char*> extensoes[] = {{NID_subject_alt_name, "IP:127.0.0.1"},
                                                     {NID_basic_constraints, "critical,CA:TRUE"}};
    for (const auto& [nid, valor] : extensoes) {
        X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor);
        if (!e) throw std::runtime_error("OpenSSL: extension not created");
        X509_add_ext(x.get(), e, -1);
        X509_EXTENSION_free(e);
    }
    if (X509_sign(x.get(), chave.get(), EVP_sha256()) <= 0) throw std::runtime_error("OpenSSL: signing failed");

    CertificadoTeste c;
    std::unique_ptr<BIO, decltype(&BIO_free)> bc(BIO_new(BIO_s_mem()), &BIO_free);
    std::unique_ptr<BIO, decltype(&BIO_free)> bk(BIO_new(BIO_s_mem()), &BIO_free);
    PEM_write_bio_X509(bc.get(), x.get());
    PEM_write_bio_PrivateKey(bk.get(), chave.get(), nullptr, nullptr, 0, nullptr, nullptr);
    c.certificadoPem = lerBio(bc.get());
    c.chavePem = lerBio(bk.get());
    c.arquivoCertificado =
        QDir(testRoot())
            .filePath(QStringLiteral("certificado-%1-%2.pem").arg(nome).arg(QCoreApplication::applicationPid()));
    QFile f(c.arquivoCertificado);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(c.certificadoPem) != c.certificadoPem.size())
        throw std::runtime_error("certificate file not written");
    return c;
}

}  // namespace

const CertificadoTeste& certificadoLocal(const QString& nome) {
    static std::mutex m;
    // std::map keeps element addresses stable across later inserts, so the returned reference
    // stays valid for the whole process. If gerar throws, nothing is stored and the next call
    // tries again.
    static std::map<QString, CertificadoTeste> feitos;
    std::lock_guard lock(m);
    auto it = feitos.find(nome);
    if (it == feitos.end()) it = feitos.emplace(nome, gerar(nome)).first;
    return it->second;
}

}  // namespace testsupport
