/*
 * Builds a throwaway certificate authority. The constructor makes a P-256 key and a self-signed CA
 * certificate, and writes the certificate as a PEM trust file. Each emitir call makes a new key
 * and a server certificate signed with the authority's key. novoCertificado fills the fields both
 * kinds share, adicionarExtensoes adds the v3 extensions, pem serializes to memory and gravar
 * writes the files under the test root.
 */
#include "support/AutoridadeTeste.h"

#include "support/TestDirs.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace testsupport {

namespace {

using Chave = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificado = std::unique_ptr<X509, decltype(&X509_free)>;

// Runs the writer on a memory BIO and copies out the bytes it wrote; a BIO that could not be made,
// or a writer result other than 1, throws.
QByteArray pem(const std::function<int(BIO*)>& escrever) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!bio || escrever(bio.get()) != 1) throw std::runtime_error("OpenSSL: PEM not written");
    char* dados = nullptr;
    const long n = BIO_get_mem_data(bio.get(), &dados);
    return QByteArray(dados, static_cast<qsizetype>(n));
}

// Passing the issuer certificate in the context lets keyid:always find the issuer's subject key
// identifier. X509_add_ext stores its own copy, so each extension made here is freed after it is
// added.
void adicionarExtensoes(X509* x, X509* emissor, const std::vector<std::pair<int, QByteArray>>& extensoes) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, emissor, x, nullptr, nullptr, 0);
    for (const auto& [nid, valor] : extensoes) {
        X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor.constData());
        if (!e) throw std::runtime_error("OpenSSL: extension not created");
        X509_add_ext(x, e, -1);
        X509_EXTENSION_free(e);
    }
}

// Version value 2 means X.509 v3. Validity runs from an hour back (-3600 s) to 30 days ahead
// (30*24*3600 = 2,592,000 s). Issuer, extensions and signature are left to the caller.
Certificado novoCertificado(EVP_PKEY* chave, const QByteArray& cn, const QByteArray& organizacao, long serie) {
    Certificado x(X509_new(), &X509_free);
    if (!x) throw std::runtime_error("OpenSSL: certificate not created");
    X509_set_version(x.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x.get()), serie);
    X509_gmtime_adj(X509_getm_notBefore(x.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x.get()), 30L * 24 * 3600);
    X509_set_pubkey(x.get(), chave);
    X509_NAME* sujeito = X509_get_subject_name(x.get());
    X509_NAME_add_entry_by_txt(sujeito, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn.constData()), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(sujeito, "O", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(organizacao.constData()), -1, -1, 0);
    return x;
}

// The process id in the file name keeps test binaries running side by side from sharing a file; a
// failed open or a short write throws.
QString gravar(const QString& nome, const QByteArray& conteudo) {
    const QString arquivo =
        QDir(testRoot())
            .filePath(QStringLiteral("autoridade-%1-%2.pem").arg(nome).arg(QCoreApplication::applicationPid()));
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(conteudo) != conteudo.size())
        throw std::runtime_error("certificate file not written");
    return arquivo;
}

}  // namespace

struct AutoridadeTeste::Chaves {
    Chave chave{nullptr, &EVP_PKEY_free};
    Certificado certificado{nullptr, &X509_free};
};

AutoridadeTeste::AutoridadeTeste(const QString& nome) : chaves_(std::make_unique<Chaves>()), nome_(nome) {
    chaves_->chave = Chave(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    if (!chaves_->chave) throw std::runtime_error("OpenSSL: key not created");
    const QByteArray cn = "Autoridade de teste " + nome.toUtf8();
    chaves_->certificado = novoCertificado(chaves_->chave.get(), cn, "Farmavigil teste", 1);
    X509* x = chaves_->certificado.get();
    // Setting the issuer to the certificate's own subject makes it self-signed. Its hash subject
    // key identifier is what each issued certificate's authority key identifier refers to.
    X509_set_issuer_name(x, X509_get_subject_name(x));
    adicionarExtensoes(x, x,
                       {{NID_basic_constraints, "critical,CA:TRUE"},
                        {NID_key_usage, "critical,keyCertSign,cRLSign"},
                        {NID_subject_key_identifier, "hash"}});
    // Signing comes last because the signature covers every field and extension set above it.
    if (X509_sign(x, chaves_->chave.get(), EVP_sha256()) <= 0) throw std::runtime_error("OpenSSL: signing failed");
    arquivo_ = gravar(nome_, pem([x](BIO* b) { return PEM_write_bio_X509(b, x); }));
}

AutoridadeTeste::~AutoridadeTeste() = default;

CertificadoTeste AutoridadeTeste::emitir(const QString& nomeAlternativo) {
    Chave chave(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    if (!chave) throw std::runtime_error("OpenSSL: key not created");
    QByteArray cn = nomeAlternativo.toUtf8();
    cn = cn.mid(cn.indexOf(':') + 1);
    // Serials run 101, 102, ... for each authority, counted by emitidos_.
    Certificado x = novoCertificado(chave.get(), cn, "Farmavigil teste servidor", 100 + ++emitidos_);
    X509* ca = chaves_->certificado.get();
    X509_set_issuer_name(x.get(), X509_get_subject_name(ca));
    adicionarExtensoes(x.get(), ca,
                       {{NID_subject_alt_name, nomeAlternativo.toUtf8()},
                        {NID_basic_constraints, "critical,CA:FALSE"},
                        {NID_key_usage, "critical,digitalSignature"},
                        {NID_ext_key_usage, "serverAuth"},
                        {NID_authority_key_identifier, "keyid:always"}});
    // Signed with the authority's key, not the server's own key.
    if (X509_sign(x.get(), chaves_->chave.get(), EVP_sha256()) <= 0)
        throw std::runtime_error("OpenSSL: signing failed");
    CertificadoTeste c;
    c.certificadoPem = pem([&](BIO* b) { return PEM_write_bio_X509(b, x.get()); });
    c.chavePem =
        pem([&](BIO* b) { return PEM_write_bio_PrivateKey(b, chave.get(), nullptr, nullptr, 0, nullptr, nullptr); });
    c.arquivoCertificado = gravar(QStringLiteral("%1-servidor-%2").arg(nome_).arg(emitidos_), c.certificadoPem);
    return c;
}

}  // namespace testsupport
