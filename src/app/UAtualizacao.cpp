/*
 * Carries a self-update from the published version to the restart. LerVersaoPublicada reads the
 * maker's VERSOES row. BaixarArquivo fetches the package through the address retries of
 * EnderecosDownload into a file that appears only when complete. ExtrairAtualizacao checks the
 * Ed25519 signature over the version text and the program before writing the program, its .versao
 * and its .sig into the private folder of PastaAtualizacao. At the next start,
 * VerificarAtualizacaoInicio fills an InstalacaoPendente, and InstalarAtualizacaoPendente checks
 * version and signature again, renames the file and starts the helper script, which waits for the
 * process to end, moves the file over the program and restarts it.
 */
#include "app/UAtualizacao.h"

#include "app/Versao.h"
#include "common/Dialogs.h"
#include "data/Configuracao.h"
#include "data/ServicosFabricante.h"
#include "data/fb/Firebird.h"

#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <unistd.h>
#include <zip.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <memory>

namespace app {

// ---------------------------------------------------------------- versions

int CompararVersoes(const QString& a, const QString& b) {
    // Each component is trimmed and read with toLongLong, so a part that is not a number counts as
    // 0; "2.10" against "2.9" compares 10 with 9 and gives 1, unlike a text order.
    const QStringList pa = a.trimmed().split(QLatin1Char('.'));
    const QStringList pb = b.trimmed().split(QLatin1Char('.'));
    for (qsizetype i = 0; i < pa.size() && i < pb.size(); ++i) {
        const qlonglong x = pa[i].trimmed().toLongLong();
        const qlonglong y = pb[i].trimmed().toLongLong();
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// Strictly newer: equal versions give false, so a waiting file with the same version as the
// running one is not installed.
bool VersaoMaisNova(const QString& disponivel, const QString& atual) {
    return CompararVersoes(disponivel, atual) > 0;
}

QString VersaoPublicada::texto() const {
    return QStringLiteral("%1.%2.%3.%4").arg(sngpc[0]).arg(sngpc[1]).arg(sngpc[2]).arg(sngpc[3]);
}

VersaoPublicada LerVersaoPublicada(const data::Configuracao& cfg) {
    fb::ConnectionParams p;
    // The connection comes from the customer-database entries of the configuration; a missing,
    // non-numeric or non-positive port such as "abc" or "0" falls back to 3050, while "3051" is
    // kept.
    p.server = cfg.servico(data::servicos::ClientesServidor).trimmed();
    bool ok = false;
    const int porta = cfg.servico(data::servicos::ClientesPorta).toInt(&ok);
    p.port = ok && porta > 0 ? porta : 3050;
    p.database = cfg.servico(data::servicos::ClientesCaminho).trimmed();
    p.user = cfg.servico(data::servicos::ClientesUsuario);
    p.password = cfg.servico(data::servicos::ClientesSenha);
    fb::Attachment att;
    att.attach(p);
    VersaoPublicada v;
    {
        fb::Transaction t(att, fb::TransactionMode::ReadOnly);
        fb::Statement st(t, QStringLiteral("SELECT FIRST 1 SNGPC1, SNGPC2, SNGPC3, SNGPC4 FROM VERSOES"));
        const std::vector<fb::Row> linhas = st.fetchAll();
        // An empty table and an unreachable server both reach the caller as fb::Error.
        if (linhas.empty()) throw fb::Error(QStringLiteral("A tabela VERSOES não tem nenhuma versão publicada."));
        // Only the first row is used, its four columns SNGPC1 to SNGPC4 in order, each converted
        // with toInt.
        for (int i = 0; i < 4; ++i) v.sngpc[i] = linhas.front().at(i).toInt();
        t.commit();
    }
    att.detach();
    return v;
}

bool SistemaAtualizado(const VersaoPublicada& publicada, int buildAtual) {
    return publicada.sngpc[3] == buildAtual;
}

// ---------------------------------------------------------------- download

QStringList EnderecosDownload(const QString& url) {
    // The given address always comes first, untouched; the lambda adds a candidate only when it is
    // non-empty and not already listed.
    QStringList r{url};
    const auto juntar = [&r](const QString& u) {
        if (!u.isEmpty() && !r.contains(u)) r << u;
    };
    static const QString https = QStringLiteral("https://www.");
    static const QString http = QStringLiteral("http://www.");
    if (url.startsWith(https, Qt::CaseInsensitive))
        juntar(url.mid(https.size()));
    else if (url.startsWith(http, Qt::CaseInsensitive))
        juntar(url.mid(http.size()));
    const qsizetype www = url.indexOf(QLatin1String("://www."), 0, Qt::CaseInsensitive);
    if (www >= 0) juntar(url.left(www + 3) + url.mid(www + 7));
    return r;
}

namespace {

// State shared by the two curl callbacks of one transfer: the target file, the options that hold
// the progress callback, and a flag that tells a write failure apart from a network error.
struct Recepcao {
    QFileDevice* arquivo;
    const OpcoesDownload* opcoes;
    bool falhaGravacao = false;
};

// curl always passes an item size of 1, so n is the byte count; returning anything but n makes
// curl abort with a write error, and the flag lets baixarUm report the file's reason instead.
size_t gravar(char* dados, size_t, size_t n, void* u) {
    auto* r = static_cast<Recepcao*>(u);
    if (r->arquivo->write(dados, static_cast<qint64>(n)) != static_cast<qint64>(n)) {
        r->falhaGravacao = true;
        return 0;
    }
    return n;
}

// Forwards received and expected bytes (expected is 0 while unknown) to the optional callback;
// returning 0 keeps the transfer going.
int progresso(void* u, curl_off_t total, curl_off_t recebidos, curl_off_t, curl_off_t) {
    auto* r = static_cast<Recepcao*>(u);
    if (r->opcoes->progresso) r->opcoes->progresso(recebidos, total);
    return 0;
}

QString baixarUm(const QString& url, QFileDevice& arquivo, const OpcoesDownload& o) {
    // The handle and the header list are freed by their unique_ptr deleters on every return path.
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> h(curl_easy_init(), &curl_easy_cleanup);
    if (!h) return QStringLiteral("curl_easy_init falhou");
    struct curl_slist* cab = nullptr;
    cab = curl_slist_append(cab, "Accept: text/html, image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> cabecalhos(cab, &curl_slist_free_all);
    Recepcao r{&arquivo, &o};
    // curl fills this buffer with a detailed message on failure; when it stays empty, the generic
    // text of curl_easy_strerror is used.
    char erro[CURL_ERROR_SIZE] = {0};
    const QByteArray u = url.toUtf8();
    const QByteArray certificados = QFile::encodeName(o.certificados);
    CURL* c = h.get();
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    // Downloaded code: HTTPS with a verified certificate only, also for the retries without a scheme.
    curl_easy_setopt(c, CURLOPT_DEFAULT_PROTOCOL, "https");
    // Both the first request and any redirect are limited to https, so a redirect to plain http
    // fails instead of being followed.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // An empty path leaves curl's default certificate store in place.
    if (!certificados.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, certificados.constData());
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabecalhos.get());
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Mozilla/4.0");
    // HTTP statuses of 400 and above become errors, so an error page is never saved as the
    // package.
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    // limiteSegundos bounds the whole transfer (600 by default), while the connection phase alone
    // gets 30 seconds.
    curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(o.limiteSegundos));
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, gravar);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &r);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progresso);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &r);
    // curl leaves progress reporting off by default; 0 turns on the transfer-info callback.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    const CURLcode rc = curl_easy_perform(c);
    // Tested before rc, because a write failure also makes curl return an error code whose text
    // would hide the file's reason.
    if (r.falhaGravacao)
        return QStringLiteral("Não foi possível gravar \"%1\": %2").arg(arquivo.fileName(), arquivo.errorString());
    if (rc != CURLE_OK)
        return QStringLiteral("%1: %2").arg(
            url, *erro ? QString::fromUtf8(erro) : QString::fromUtf8(curl_easy_strerror(rc)));
    return QString();
}

}  // namespace

QString BaixarArquivo(const QString& url, const QString& destino, const OpcoesDownload& opcoes) {
    // Holds the error of the latest attempt, so when every address fails, the last one's text is
    // returned.
    QString ultimo;
    for (const QString& endereco : EnderecosDownload(url)) {
        // A fresh QSaveFile for each address: cancelWriting discarded the previous attempt's
        // partial bytes, and destino only changes on commit.
        QSaveFile arquivo(destino);
        // Failing to open the destination ends all attempts at once, because trying another
        // address cannot change that.
        if (!arquivo.open(QIODevice::WriteOnly))
            return QStringLiteral("Não foi possível gravar \"%1\": %2").arg(destino, arquivo.errorString());
        ultimo = baixarUm(endereco, arquivo, opcoes);
        if (ultimo.isEmpty()) {
            if (arquivo.commit()) return QString();
            return QStringLiteral("Não foi possível gravar \"%1\": %2").arg(destino, arquivo.errorString());
        }
        arquivo.cancelWriting();
    }
    return ultimo;
}

// ---------------------------------------------------------------- package

QString PastaAtualizacao(const QString& pastaTemporaria) {
    // The folder name carries the user name, or the numeric uid when USER is unset, e.g.
    // "farmavigil-atualizacao-1000", so each user gets a separate folder.
    QString usuario = qEnvironmentVariable("USER");
    if (usuario.isEmpty()) usuario = QString::number(::getuid());
    const QString pasta = QDir(pastaTemporaria).filePath(QStringLiteral("farmavigil-atualizacao-") + usuario);
    const QFileInfo info(pasta);
    // A missing folder is created; an existing one must be a real directory, not a symbolic link,
    // and must be owned by the current uid.
    if (!info.exists()) {
        if (!QDir().mkpath(pasta))
            throw ErroAtualizacao(QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(pasta));
    } else if (info.isSymLink() || !info.isDir() || info.ownerId() != ::getuid()) {
        // Anyone may create names in the temporary folder: never trust one made by someone else.
        throw ErroAtualizacao(QStringLiteral("A pasta \"%1\" não pertence a este usuário.").arg(pasta));
    }
    // The mode is set to 0700 on every call, including for a folder that already existed.
    QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return QDir::cleanPath(pasta);
}

namespace {

using Chave = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// A text containing "BEGIN" is parsed as a PEM public key of any type, and AssinaturaValida later
// rejects non-Ed25519 keys; any other text must be base64 of exactly 32 bytes, the raw Ed25519
// key. Every failure yields an empty pointer.
Chave lerChave(const QString& texto) {
    const QByteArray t = texto.trimmed().toLatin1();
    if (t.contains("BEGIN")) {
        std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(t.constData(), static_cast<int>(t.size())),
                                                      &BIO_free);
        return Chave(bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr, &EVP_PKEY_free);
    }
    const QByteArray bruta = QByteArray::fromBase64(t);
    if (bruta.size() != 32) return Chave(nullptr, &EVP_PKEY_free);
    return Chave(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                             reinterpret_cast<const unsigned char*>(bruta.constData()), 32),
                 &EVP_PKEY_free);
}

}  // namespace

bool AssinaturaValida(const QByteArray& mensagem, const QByteArray& assinatura, const QString& chavePublica) {
    Chave chave = lerChave(chavePublica);
    // Ed25519 takes no digest: the context is set up with a null digest and verified in one call,
    // as OpenSSL requires for this algorithm.
    if (!chave || EVP_PKEY_id(chave.get()) != EVP_PKEY_ED25519 || assinatura.size() != 64) return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, chave.get()) != 1) return false;
    // Only a return of 1 counts; 0 for a bad signature and negative values for errors both give
    // false.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(assinatura.constData()),
                            static_cast<size_t>(assinatura.size()),
                            reinterpret_cast<const unsigned char*>(mensagem.constData()),
                            static_cast<size_t>(mensagem.size())) == 1;
}

QByteArray ConteudoAssinado(const QByteArray& versao, const QByteArray& programa) {
    return versao.trimmed() + '\n' + programa;
}

namespace {

// The signature file holds the 64 bytes, raw or in base64.
QByteArray lerAssinatura(const QByteArray& conteudo) {
    // Exactly 64 bytes are taken as raw; any other content is decoded from base64, and
    // AssinaturaValida rejects a decoded length other than 64.
    if (conteudo.size() == 64) return conteudo;
    return QByteArray::fromBase64(conteudo.trimmed());
}

bool lerEntrada(zip_t* zip, const QString& nome, QByteArray* dados) {
    const QByteArray n = nome.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    // The entry must exist and report its size.
    if (zip_stat(zip, n.constData(), ZIP_FL_ENC_GUESS, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return false;
    // Entries declared larger than 2^31 bytes are refused before the buffer is sized.
    if (st.size > (quint64(1) << 31)) return false;
    zip_file_t* f = zip_fopen(zip, n.constData(), 0);
    if (!f) return false;
    dados->resize(static_cast<qsizetype>(st.size));
    const zip_int64_t lidos = zip_fread(f, dados->data(), st.size);
    zip_fclose(f);
    // A short read counts as a failure.
    return lidos == static_cast<zip_int64_t>(st.size);
}

// QSaveFile replaces the file only after a complete write; the permissions are applied after the
// commit.
void gravarArquivo(const QString& caminho, const QByteArray& dados, QFile::Permissions permissoes) {
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.commit())
        throw ErroAtualizacao(QStringLiteral("Não foi possível gravar \"%1\": %2").arg(caminho, f.errorString()));
    QFile::setPermissions(caminho, permissoes);
}

// kLeitura is 0600 for the version and signature files; kPrograma adds read and execute for group
// and others, 0755 like the chmod in the helper script.
const QFile::Permissions kLeitura = QFile::ReadOwner | QFile::WriteOwner;
const QFile::Permissions kPrograma =
    kLeitura | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

}  // namespace

QString ExtrairAtualizacao(const QString& pacote, const QString& pasta, const QString& programa,
                           const QString& chavePublica) {
    QByteArray binario, versao, assinatura;
    bool lido = false;
    {
        int codigo = 0;
        zip_t* zip = zip_open(QFile::encodeName(pacote).constData(), ZIP_RDONLY, &codigo);
        if (zip) {
            lido = lerEntrada(zip, programa, &binario) &&
                   lerEntrada(zip, programa + QLatin1String(SufixoVersao), &versao) &&
                   lerEntrada(zip, programa + QLatin1String(SufixoAssinatura), &assinatura);
            // zip_discard closes the archive without writing anything back.
            zip_discard(zip);
        }
    }
    // The package is deleted whether or not it could be read, so a later attempt needs a new
    // download.
    QFile::remove(pacote);
    if (!lido)
        throw ErroAtualizacao(QStringLiteral("O pacote de atualização %1 não contém o programa %2 com a sua versão e "
                                             "assinatura. Nenhuma alteração foi feita.")
                                  .arg(QLatin1String(NomePacoteAtualizacao), programa));
    if (chavePublica.trimmed().isEmpty())
        throw ErroAtualizacao(
            QStringLiteral("A chave pública das atualizações (ChaveAtualizacao) não está "
                           "configurada: a atualização foi recusada. Nenhuma alteração foi feita."));
    // The signature is checked on the in-memory entries before anything is written into pasta.
    if (!AssinaturaValida(ConteudoAssinado(versao, binario), lerAssinatura(assinatura), chavePublica))
        throw ErroAtualizacao(QStringLiteral("A assinatura do pacote de atualização %1 não confere: a atualização "
                                             "foi recusada. Nenhuma alteração foi feita.")
                                  .arg(QLatin1String(NomePacoteAtualizacao)));
    const QString destino = QDir(pasta).filePath(programa);
    // The version and signature first: a program file never lies there without them.
    gravarArquivo(destino + QLatin1String(SufixoVersao), versao.trimmed() + '\n', kLeitura);
    gravarArquivo(destino + QLatin1String(SufixoAssinatura), assinatura, kLeitura);
    // Only the program gets execute bits; its version was written trimmed with one line break, and
    // ConteudoAssinado trims it again when the install step verifies it.
    gravarArquivo(destino, binario, kPrograma);
    return destino;
}

QString AUPNeedVersion(const QString& pasta, const QString& programa) {
    QFile f(QDir(pasta).filePath(programa + QLatin1String(SufixoVersao)));
    if (!QFileInfo::exists(QDir(pasta).filePath(programa)) || !f.open(QIODevice::ReadOnly))
        return QStringLiteral("1.0.0");
    const QString v = QString::fromUtf8(f.readLine(64)).trimmed();
    static const QRegularExpression formato(QStringLiteral("^\\d+(\\.\\d+){0,3}$"));
    return formato.match(v).hasMatch() ? v : QStringLiteral("1.0.0");
}

// ---------------------------------------------------------------- installation

namespace {

QString aspas(const QString& s) {
    QString r = s;
    // Each embedded quote becomes '\'' (close, escaped quote, reopen): it's becomes 'it'\''s'.
    r.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

}  // namespace

QString EscreverScriptSubstituicao(const QString& pasta, qint64 pid, const QString& programa, const QString& novo,
                                   const QStringList& argumentos, const QString& pastaTrabalho) {
    QStringList args;
    // Every argument, path and folder goes through aspas, so sh does not interpret spaces or
    // special characters in them.
    for (const QString& a : argumentos) args << aspas(a);
    const QString p = QString::number(pid);
    QString s;
    s += QStringLiteral("#!/bin/sh\n");
    s += QStringLiteral("# Replaces the program file once the program has ended, then starts the new version.\n");
    // The loop below waits at most 300 rounds of 0.1 s, about 30 s, and then goes on to the move
    // either way.
    s += QStringLiteral("kill -KILL %1 2>/dev/null\n").arg(p);
    // Gone, or a zombie waiting for its parent: either way no longer running.
    s += QStringLiteral(
             "n=0\nwhile [ -d /proc/%1 ] && ! grep -q '^State:[[:space:]]*Z' /proc/%1/status 2>/dev/null "
             "&& [ $n -lt 300 ]; do\n  sleep 0.1\n  n=$((n+1))\ndone\n")
             .arg(p);
    // If mv fails, the script exits before starting anything, and the old program file stays in
    // place.
    s += QStringLiteral("mv -f %1 %2 || exit 1\n").arg(aspas(novo), aspas(programa));
    s += QStringLiteral("chmod 0755 %1\n").arg(aspas(programa));
    s += QStringLiteral("cd %1 || cd /\n").arg(aspas(pastaTrabalho));
    s += QStringLiteral("%1 %2 </dev/null >/dev/null 2>&1 &\n").arg(aspas(programa), args.join(QLatin1Char(' ')));
    // $0 is the script's own path, so the script removes itself after launching the program in the
    // background.
    s += QStringLiteral("rm -f \"$0\"\n");

    QString caminho;
    // The name combines this process's pid with a counter i, raised until a free name turns up;
    // starting from an empty path forces at least one round.
    for (int i = 0; caminho.isEmpty() || QFileInfo::exists(caminho); ++i)
        caminho = QDir(pasta).filePath(QStringLiteral("EZC%1-%2.sh").arg(QCoreApplication::applicationPid()).arg(i));
    // 0700: only the owner can read, write and execute the script.
    gravarArquivo(caminho, s.toUtf8(), kLeitura | QFile::ExeOwner);
    return caminho;
}

bool InstalarAtualizacaoPendente(const InstalacaoPendente& i) {
    // Only the file name of the running program is looked up in the folder.
    const QString nome = QFileInfo(i.programa).fileName();
    const QString disponivel = AUPNeedVersion(i.pasta, nome);
    if (disponivel.isEmpty()) throw ErroAtualizacao(QStringLiteral("Versão disponível inválida (vazia)."));
    const QString atual = i.versaoAtual.isEmpty() ? QStringLiteral("1.0.0.0") : i.versaoAtual;
    if (!VersaoMaisNova(disponivel, atual)) return false;

    // Checked again here: the file waited in the temporary folder since the download.
    const QString novo = QDir(i.pasta).filePath(nome);
    // All three files must open; a missing version or signature file is an error, not a skip.
    QFile fp(novo), fv(novo + QLatin1String(SufixoVersao)), fs(novo + QLatin1String(SufixoAssinatura));
    if (!fp.open(QIODevice::ReadOnly) || !fv.open(QIODevice::ReadOnly) || !fs.open(QIODevice::ReadOnly))
        throw ErroAtualizacao(QStringLiteral("Não foi possível ler a atualização em \"%1\".").arg(i.pasta));
    const QByteArray binario = fp.readAll();
    // The version file is read raw here; ConteudoAssinado trims it, matching the content that was
    // signed.
    if (!AssinaturaValida(ConteudoAssinado(fv.readAll(), binario), lerAssinatura(fs.readAll()), i.chavePublica))
        throw ErroAtualizacao(QStringLiteral("A assinatura da atualização em \"%1\" não confere.").arg(i.pasta));
    fp.close();

    // The notice comes only after the signature check has passed.
    if (i.avisar) i.avisar(QString::fromUtf8(AvisoNovaVersao));
    const QString tmp = novo + QStringLiteral(".tmp");
    // QFile::rename does not overwrite, so a leftover .tmp from an earlier run is removed first.
    QFile::remove(tmp);
    if (!QFile::rename(novo, tmp)) throw ErroAtualizacao(QStringLiteral("Não foi possível renomear \"%1\".").arg(novo));
    // With the program renamed and these removed, the folder no longer offers the file as a
    // pending update.
    QFile::remove(novo + QLatin1String(SufixoVersao));
    QFile::remove(novo + QLatin1String(SufixoAssinatura));
    const QString script =
        EscreverScriptSubstituicao(i.pasta, i.pid, i.programa, tmp, i.argumentos, QFileInfo(i.programa).absolutePath());
    // If the helper cannot be started, the script is deleted and the program file gets its name
    // back before the error is raised.
    if (!i.iniciarScript || !i.iniciarScript(script)) {
        QFile::remove(script);
        QFile::rename(tmp, novo);
        throw ErroAtualizacao(QStringLiteral("Não foi possível iniciar a atualização."));
    }
    return true;
}

bool VerificarAtualizacaoInicio(const data::Configuracao& cfg) {
    InstalacaoPendente i;
    // Fills the request from the real process: the user's folder in the system temporary folder,
    // this executable, its version and pid, and its arguments without the program name.
    i.pasta = PastaAtualizacao(QDir::tempPath());
    i.programa = QCoreApplication::applicationFilePath();
    i.versaoAtual = versaoPrograma();
    i.chavePublica = cfg.servico(data::servicos::ChaveAtualizacao);
    i.argumentos = QCoreApplication::arguments().mid(1);
    i.pid = QCoreApplication::applicationPid();
    // avisar shows an OK-only information box with no parent window.
    i.avisar = [](const QString& texto) {
        Dialogs::instance().information(nullptr, QStringLiteral("Farmavigil"), texto);
    };
    i.iniciarScript = [](const QString& script) {
        // The script runs under /bin/sh, detached from this process and with its own folder as
        // working directory, so it survives the kill it performs.
        return QProcess::startDetached(QStringLiteral("/bin/sh"), {script}, QFileInfo(script).absolutePath());
    };
    return InstalarAtualizacaoPendente(i);
}

}  // namespace app
