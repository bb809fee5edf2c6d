#include "sngpc/UPacote.h"

#include <openssl/evp.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

namespace {

QByteArray lerArquivo(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw EPacoteErro(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                              .arg(QDir::toNativeSeparators(caminho), f.errorString()));
    QByteArray dados = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw EPacoteErro(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                              .arg(QDir::toNativeSeparators(caminho), f.errorString()));
    return dados;
}

QString textoErroZip(zip_t* zip) {
    return QString::fromLocal8Bit(zip_strerror(zip));
}

}  // namespace

QString NomePacote(const QString& arquivoXml) {
    return QFileInfo(arquivoXml).completeBaseName() + QStringLiteral(".zip");
}

QString CriarPacote(const QString& arquivoXml, const QString& pasta) {
    const QFileInfo xml(arquivoXml);
    const QByteArray conteudo = lerArquivo(arquivoXml);  // must outlive zip_close
    const QString destino = QDir(pasta).absoluteFilePath(NomePacote(arquivoXml));
    auto falha = [&](const QString& detalhe) {
        return EPacoteErro(QStringLiteral("Não foi possível criar o pacote %1: %2")
                               .arg(QDir::toNativeSeparators(destino), detalhe));
    };

    int codigo = 0;
    zip_t* zip = zip_open(QFile::encodeName(destino).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
    if (!zip) {
        zip_error_t erro;
        zip_error_init_with_code(&erro, codigo);
        const QString detalhe = QString::fromLocal8Bit(zip_error_strerror(&erro));
        zip_error_fini(&erro);
        throw falha(detalhe);
    }
    std::unique_ptr<zip_t, decltype(&zip_discard)> guarda(zip, &zip_discard);

    zip_source_t* fonte = zip_source_buffer(zip, conteudo.constData(), zip_uint64_t(conteudo.size()), 0);
    if (!fonte) throw falha(textoErroZip(zip));
    const zip_int64_t indice =
        zip_file_add(zip, xml.fileName().toUtf8().constData(), fonte, ZIP_FL_ENC_UTF_8);
    if (indice < 0) {
        zip_source_free(fonte);
        throw falha(textoErroZip(zip));
    }
    if (zip_set_file_compression(zip, zip_uint64_t(indice), ZIP_CM_DEFLATE, 0) != 0 ||
        zip_file_set_mtime(zip, zip_uint64_t(indice), time_t(xml.lastModified().toSecsSinceEpoch()), 0) != 0)
        throw falha(textoErroZip(zip));
    // libzip writes to a temporary file and renames it over the destination on success.
    if (zip_close(zip) != 0) throw falha(textoErroZip(zip));
    guarda.release();
    return destino;
}

QString HashPacote(const QByteArray& bytesPacote) {
    const QByteArray base64 = bytesPacote.toBase64();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int tamanho = 0;
    if (EVP_Digest(base64.constData(), size_t(base64.size()), digest, &tamanho, EVP_md5(), nullptr) != 1)
        throw EPacoteErro(QStringLiteral("Não foi possível calcular o hash do pacote (MD5 indisponível)."));
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest), int(tamanho)).toHex().toUpper());
}

QString CalculaHashPacote(const QString& caminhoPacote) {
    return HashPacote(lerArquivo(caminhoPacote));
}
