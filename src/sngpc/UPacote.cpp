/*
 * Builds the single-file ZIP package with libzip and computes its hash with OpenSSL. CriarPacote
 * checks that the source is readable and is not the package itself, removes leftover libzip
 * temporaries, then adds the XML as a deflated entry carrying the file's modification time; libzip
 * reads and compresses the source during zip_close. HashBase64 feeds the Base64 text of
 * consecutive blocks into one MD5 context. HashPacote and CalculaHashPacote both cut their input
 * into kBlocoHash blocks, so the joined Base64 texts equal the Base64 of the whole data.
 */
#include "sngpc/UPacote.h"

#include <openssl/evp.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <memory>

namespace {

// A multiple of 3, so that the Base64 texts of consecutive blocks join without padding.
constexpr qint64 kBlocoHash = 3 * 64 * 1024;

QString erroLeitura(const QString& caminho, const QString& detalhe) {
    return QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(QDir::toNativeSeparators(caminho), detalhe);
}

QString textoErroZip(zip_t* zip) {
    return QString::fromLocal8Bit(zip_strerror(zip));
}

// Turns a zip_open error code into text through a temporary zip_error_t, released once the message
// is copied.
QString textoCodigoZip(int codigo) {
    zip_error_t erro;
    zip_error_init_with_code(&erro, codigo);
    const QString detalhe = QString::fromLocal8Bit(zip_error_strerror(&erro));
    zip_error_fini(&erro);
    return detalhe;
}

// libzip writes an archive into "<name>.XXXXXX" (six letters or digits) and renames it over
// the archive when complete; a crash in between leaves that file behind.
void removerTemporariosDoPacote(const QString& destino) {
    const QFileInfo info(destino);
    // For "ArquivoXML.zip", a file named "ArquivoXML.zip.a1B2c3" matches, while
    // "ArquivoXML.zip.bak" does not (three characters).
    const QRegularExpression padrao(
        QStringLiteral("^%1\\.[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(info.fileName())));
    const QDir pasta = info.absoluteDir();
    for (const QFileInfo& f : pasta.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        // Symbolic links are never removed, even when their name matches.
        if (f.isSymLink() || !padrao.match(f.fileName()).hasMatch()) continue;
        QFile::remove(f.absoluteFilePath());
    }
}

// Incremental MD5 of the Base64 text of a byte stream fed in blocks of kBlocoHash.
class HashBase64 {
public:
    // A null context or a failed MD5 initialisation throws EPacoteErro.
    HashBase64() : ctx_(EVP_MD_CTX_new(), &EVP_MD_CTX_free) {
        if (!ctx_ || EVP_DigestInit_ex(ctx_.get(), EVP_md5(), nullptr) != 1) indisponivel();
    }
    void adicionar(const char* dados, qint64 n) {
        // Room for 4·ceil(n/3) characters plus the terminating NUL that EVP_EncodeBlock writes. A
        // full block of 196608 bytes gives 262144 characters.
        base64_.resize(4 * ((n + 2) / 3) + 1);
        const int k = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64_.data()),
                                      reinterpret_cast<const unsigned char*>(dados), static_cast<int>(n));
        // Only the k characters are hashed, without the terminator.
        if (EVP_DigestUpdate(ctx_.get(), base64_.constData(), static_cast<size_t>(k)) != 1) indisponivel();
    }
    QString resultado() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int tamanho = 0;
        if (EVP_DigestFinal_ex(ctx_.get(), digest, &tamanho) != 1) indisponivel();
        // MD5 gives 16 bytes, shown as 32 upper-case hexadecimal digits.
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(tamanho)).toHex().toUpper());
    }

private:
    [[noreturn]] static void indisponivel() {
        throw EPacoteErro(QStringLiteral("Não foi possível calcular o hash do pacote (MD5 indisponível)."));
    }
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx_;
    QByteArray base64_;
};

}  // namespace

QString NomePacote(const QString& arquivoXml) {
    return QFileInfo(arquivoXml).completeBaseName() + QStringLiteral(".zip");
}

QString CriarPacote(const QString& arquivoXml, const QString& pasta) {
    const QFileInfo xml(arquivoXml);
    const QString destino = QDir(pasta).absoluteFilePath(NomePacote(arquivoXml));
    auto falha = [&](const QString& detalhe) {
        return EPacoteErro(QStringLiteral("Não foi possível criar o pacote %1: %2")
                               .arg(QDir::toNativeSeparators(destino), detalhe));
    };
    // "dados.zip" packs into "dados.zip": writing it would replace the source with a ZIP of itself.
    if (xml.absoluteFilePath().compare(destino, Qt::CaseInsensitive) == 0 ||
        (QFileInfo::exists(destino) && xml.canonicalFilePath() == QFileInfo(destino).canonicalFilePath()))
        throw EPacoteErro(QStringLiteral("O arquivo %1 já tem o nome do pacote e seria substituído por ele: "
                                         "informe o arquivo XML.")
                              .arg(QDir::toNativeSeparators(xml.absoluteFilePath())));
    {
        // Opened only to test that it can be read; the file closes at the end of the block.
        QFile f(arquivoXml);
        if (!f.open(QIODevice::ReadOnly)) throw EPacoteErro(erroLeitura(arquivoXml, f.errorString()));
    }
    if (!QFileInfo(pasta).isDir()) throw falha(QStringLiteral("a pasta não existe"));
    removerTemporariosDoPacote(destino);

    int codigo = 0;
    // ZIP_TRUNCATE starts an existing archive of that name empty, instead of adding an entry to
    // it.
    zip_t* zip = zip_open(QFile::encodeName(destino).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
    if (!zip) throw falha(textoCodigoZip(codigo));
    // On any throw below, zip_discard abandons the archive without writing it.
    std::unique_ptr<zip_t, decltype(&zip_discard)> guarda(zip, &zip_discard);

    // The source is read from the file in blocks while zip_close compresses it.
    zip_source_t* fonte = zip_source_file(zip, QFile::encodeName(xml.absoluteFilePath()).constData(), 0, 0);
    if (!fonte) throw falha(textoErroZip(zip));
    const zip_int64_t indice =
        zip_file_add(zip, xml.fileName().toUtf8().constData(), fonte, ZIP_FL_ENC_UTF_8);
    // A source that zip_file_add refused is still the caller's and must be freed here. After a
    // successful add, the archive owns it.
    if (indice < 0) {
        zip_source_free(fonte);
        throw falha(textoErroZip(zip));
    }
    if (zip_set_file_compression(zip, zip_uint64_t(indice), ZIP_CM_DEFLATE, 0) != 0 ||
        zip_file_set_mtime(zip, zip_uint64_t(indice), time_t(xml.lastModified().toSecsSinceEpoch()), 0) != 0)
        throw falha(textoErroZip(zip));
    // libzip writes to a temporary file and renames it over the destination on success.
    if (zip_close(zip) != 0) throw falha(textoErroZip(zip));
    // zip_close has already freed the handle, so the guard must let go of it to avoid discarding
    // it a second time.
    guarda.release();
    return destino;
}

QString HashPacote(const QByteArray& bytesPacote) {
    HashBase64 h;
    // For 400000 bytes, the blocks are 196608, 196608 and 6784 bytes. Only the last block is not a
    // multiple of 3, so only its Base64 carries padding.
    for (qsizetype i = 0; i < bytesPacote.size(); i += kBlocoHash)
        h.adicionar(bytesPacote.constData() + i, std::min<qint64>(kBlocoHash, bytesPacote.size() - i));
    return h.resultado();
}

void VerificarPacote(const QString& caminhoPacote) {
    int codigo = 0;
    zip_t* zip = zip_open(QFile::encodeName(caminhoPacote).constData(), ZIP_RDONLY, &codigo);
    bool valido = false;
    if (zip) {
        // An archive that cannot be opened, one without exactly one entry, or one whose entry name
        // is empty or ends in "/" (a directory) is refused with the same message.
        if (zip_get_num_entries(zip, 0) == 1) {
            const char* nome = zip_get_name(zip, 0, 0);
            valido = nome && *nome && QByteArray(nome).back() != '/';
        }
        zip_discard(zip);
    }
    if (!valido)
        throw EPacoteErro(QStringLiteral("O arquivo %1 não é um pacote: um pacote é um arquivo ZIP com um único "
                                         "arquivo dentro.")
                              .arg(QDir::toNativeSeparators(caminhoPacote)));
}

QString CalculaHashPacote(const QString& caminhoPacote) {
    QFile f(caminhoPacote);
    // The file is opened before the check, so an unreadable file reports a read error rather than
    // "not a package".
    if (!f.open(QIODevice::ReadOnly)) throw EPacoteErro(erroLeitura(caminhoPacote, f.errorString()));
    VerificarPacote(caminhoPacote);
    HashBase64 h;
    QByteArray bloco(kBlocoHash, Qt::Uninitialized);
    for (;;) {
        // A full block unless at the end, so that padding appears only in the last one.
        qint64 lidos = 0;
        while (lidos < kBlocoHash) {
            // read may return fewer bytes than asked for, so the loop continues until the block is
            // full or read returns 0.
            const qint64 n = f.read(bloco.data() + lidos, kBlocoHash - lidos);
            if (n < 0) throw EPacoteErro(erroLeitura(caminhoPacote, f.errorString()));
            if (n == 0) break;
            lidos += n;
        }
        if (lidos > 0) h.adicionar(bloco.constData(), lidos);
        // A short block means the end of the file was reached.
        if (lidos < kBlocoHash) break;
    }
    return h.resultado();
}
