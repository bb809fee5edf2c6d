#pragma once
// Update packages for tests: an Ed25519 key made at run time, signatures, and the ZIP with the
// program file, its version and its signature.

#include "app/UAtualizacao.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <zip.h>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>

namespace testes {

class ChaveTeste {
public:
    ChaveTeste() : chave_(nullptr, &EVP_PKEY_free) {
        std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr),
                                                                        &EVP_PKEY_CTX_free);
        EVP_PKEY* k = nullptr;
        if (ctx && EVP_PKEY_keygen_init(ctx.get()) == 1 && EVP_PKEY_keygen(ctx.get(), &k) == 1) chave_.reset(k);
    }
    // The public key as the setting holds it: the 32 raw bytes in base64.
    QString publica() const {
        unsigned char b[32];
        size_t n = sizeof b;
        EVP_PKEY_get_raw_public_key(chave_.get(), b, &n);
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(b), static_cast<int>(n)).toBase64());
    }
    QByteArray assinar(const QByteArray& msg) const {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        unsigned char sig[64];
        size_t n = sizeof sig;
        EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, chave_.get());
        EVP_DigestSign(ctx.get(), sig, &n, reinterpret_cast<const unsigned char*>(msg.constData()),
                       static_cast<size_t>(msg.size()));
        return QByteArray(reinterpret_cast<const char*>(sig), static_cast<int>(n));
    }

private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> chave_;
};

// A ZIP with the given entries (name, contents).
inline QByteArray criarZip(const QString& caminho, const QList<QPair<QString, QByteArray>>& entradas) {
    int erro = 0;
    zip_t* z = zip_open(QFile::encodeName(caminho).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    EXPECT_NE(z, nullptr);
    std::vector<QByteArray> guarda;
    for (const auto& [nome, dados] : entradas) {
        guarda.push_back(dados);
        zip_source_t* s = zip_source_buffer(z, guarda.back().constData(), static_cast<zip_uint64_t>(dados.size()), 0);
        zip_file_add(z, nome.toUtf8().constData(), s, ZIP_FL_OVERWRITE);
    }
    EXPECT_EQ(zip_close(z), 0);
    QFile f(caminho);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// A package for `programa` signed by `chave`; `adulterar` changes the program after signing.
inline QByteArray criarPacote(const QString& caminho, const ChaveTeste& chave, const QString& programa,
                              const QByteArray& binario, const QByteArray& versao, bool adulterar = false) {
    const QByteArray sig = chave.assinar(app::ConteudoAssinado(versao, binario)).toBase64();
    QByteArray enviado = binario;
    if (adulterar) enviado[enviado.size() / 2] = static_cast<char>(enviado[enviado.size() / 2] ^ 0x01);
    return criarZip(caminho, {{programa, enviado},
                              {programa + QLatin1String(app::SufixoVersao), versao},
                              {programa + QLatin1String(app::SufixoAssinatura), sig}});
}

}  // namespace testes
