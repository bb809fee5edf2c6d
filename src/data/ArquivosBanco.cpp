/*
 * File-level work around the database: what start-up finds at the configured path, copies and
 * swaps that keep a complete database at a known name, telling engine errors that mean damage, and
 * the texts shown for each case. CopiarArquivo writes under a ".parcial" name and renames only
 * once the data is flushed. TrocarArquivo moves an existing target aside before moving the new
 * file in. RestaurarCopiaSeguranca chains the two. VerificarArquivoBanco fills the SituacaoBanco
 * that the restore functions and the textos read. On non-Windows systems the written data, and the
 * folder after each rename, are synced to disk.
 */
#include "data/ArquivosBanco.h"

#include "data/Configuracao.h"
#include "data/fb/Firebird.h"

#include <ibase.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <filesystem>
#include <system_error>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

namespace data {

namespace {

QString dataHora(const QDateTime& d) {
    return d.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

// Cleaned absolute paths are compared without case, so two spellings of the same path in different
// case count as one file.
bool mesmoArquivo(const QString& a, const QString& b) {
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath())
               .compare(QDir::cleanPath(QFileInfo(b).absoluteFilePath()), Qt::CaseInsensitive) == 0;
}

// Syncing the folder makes a finished rename survive a crash on POSIX systems; on Windows nothing
// is done.
void sincronizarPasta(const QString& pasta) {
#ifndef Q_OS_WIN
    const int fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(pasta);
#endif
}

void renomear(const QString& de, const QString& para) {
    QFile f(de);
    if (!f.rename(para))
        throw ErroArquivo(
            QStringLiteral("Não foi possível renomear \"%1\" para \"%2\": %3").arg(de, para, f.errorString()));
}

// Files that tell an installation in use: databases, safety copies, backups, restore leftovers.
bool temDadosNaPasta(const QString& pasta) {
    // Both the folder and its Backup subfolder are searched, and a single file with any of these
    // suffixes, in any case, is enough.
    static const QStringList sufixos = {QStringLiteral("fdb"), QStringLiteral("fbk"), QStringLiteral("gdb"),
                                        QStringLiteral("tmp"), QStringLiteral("pendente")};
    const auto procurar = [](const QString& p) {
        const QFileInfoList itens = QDir(p).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QFileInfo& i : itens)
            if (sufixos.contains(i.suffix(), Qt::CaseInsensitive)) return true;
        return false;
    };
    return procurar(pasta) || procurar(arquivoNaPasta(pasta, QStringLiteral("Backup")));
}

QString nomeGuardado(const QString& arquivo) {
    const QFileInfo info(arquivo);
    // The name takes the form BASE_DANIFICADO_yyyyMMdd_HHmmss plus the original suffix, e.g.
    // VORDANE_DANIFICADO_<date>_<time>.FDB.
    const QString base = info.completeBaseName() + QStringLiteral("_DANIFICADO_") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    const QString sufixo = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QString nome = info.dir().filePath(base + sufixo);
    // A name already taken gets _2, _3 and so on appended before the suffix until a free one is
    // found.
    for (int n = 2; QFileInfo::exists(nome); ++n)
        nome = info.dir().filePath(base + QStringLiteral("_%1").arg(n) + sufixo);
    return nome;
}

}  // namespace

// The message is also kept as a QString, so callers read it without a round trip through
// std::string.
ErroArquivo::ErroArquivo(const QString& mensagem) : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}

bool ServidorLocal(const QString& servidor) {
    const QString s = servidor.trimmed();
    // An empty name means the embedded engine, which always works on this machine.
    if (s.isEmpty()) return true;
    if (s.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    if (s.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0) return true;
    // The whole 127.x.x.x range and the IPv6 loopback, written with or without brackets, count as
    // local.
    return s.startsWith(QLatin1String("127.")) || s == QLatin1String("::1") || s == QLatin1String("[::1]");
}

void GravarEmDisco(const QString& arquivo) {
#ifndef Q_OS_WIN
    const int fd = ::open(QFile::encodeName(arquivo).constData(), O_RDONLY);
    // A file that cannot be opened is skipped without an error.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
#else
    Q_UNUSED(arquivo);
#endif
}

void CopiarArquivo(const QString& origem, const QString& destino) {
    // The target is checked before anything is written, so an existing file is never overwritten.
    if (QFileInfo::exists(destino)) throw ErroArquivo(QStringLiteral("O arquivo \"%1\" já existe.").arg(destino));
    QFile de(origem);
    if (!de.open(QIODevice::ReadOnly))
        throw ErroArquivo(QStringLiteral("Não foi possível ler \"%1\": %2").arg(origem, de.errorString()));
    const QString parcial = destino + QStringLiteral(".parcial");
    // A partial file left by an interrupted copy is removed before writing starts.
    QFile::remove(parcial);
    QFile para(parcial);
    if (!para.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ErroArquivo(QStringLiteral("Não foi possível gravar \"%1\": %2").arg(parcial, para.errorString()));
    // falhar always throws after closing and deleting the partial file, so no partial file is left
    // behind with the target's name.
    const auto falhar = [&](const QString& motivo) {
        para.close();
        QFile::remove(parcial);
        throw ErroArquivo(
            QStringLiteral("Não foi possível copiar \"%1\" para \"%2\": %3").arg(origem, destino, motivo));
    };
    // The copy goes through a 1 MiB buffer that is reused for every read.
    QByteArray bloco(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = de.read(bloco.data(), bloco.size());
        if (n < 0) falhar(de.errorString());
        if (n == 0) break;
        if (para.write(bloco.constData(), n) != n) falhar(para.errorString());
    }
    if (!para.flush()) falhar(para.errorString());
    // The same access as the original (a database server must still be able to write it).
    para.setPermissions(de.permissions());
    para.close();
    // The data reaches the disk before the rename, so after a crash the target name never points
    // at unwritten data.
    GravarEmDisco(parcial);
    QFile final(parcial);
    if (!final.rename(destino)) falhar(final.errorString());
    // The folder is synced last so that the rename itself is persisted too.
    sincronizarPasta(QFileInfo(destino).absolutePath());
}

void TrocarArquivo(const QString& novo, const QString& destino, const QString& antigo) {
    if (!QFileInfo::exists(novo)) throw ErroArquivo(QStringLiteral("O arquivo \"%1\" não foi encontrado.").arg(novo));
    // afastado records whether destino was moved to antigo; only then is it moved back on failure.
    bool afastado = false;
    if (QFileInfo::exists(destino)) {
        if (antigo.isEmpty()) throw ErroArquivo(QStringLiteral("O arquivo \"%1\" já existe.").arg(destino));
        // An older antigo is removed while destino is still in place, so a complete file stays at
        // one of the two names.
        if (QFileInfo::exists(antigo)) {
            QFile velho(antigo);
            if (!velho.remove())
                throw ErroArquivo(
                    QStringLiteral("Não foi possível remover \"%1\": %2").arg(antigo, velho.errorString()));
        }
        renomear(destino, antigo);
        afastado = true;
    }
    QFile f(novo);
    if (!f.rename(destino)) {
        const QString motivo = f.errorString();
        // When moving in fails, the file moved aside is renamed back to destino before the error
        // is thrown.
        if (afastado) QFile::rename(antigo, destino);
        throw ErroArquivo(
            QStringLiteral("Não foi possível renomear \"%1\" para \"%2\": %3").arg(novo, destino, motivo));
    }
    sincronizarPasta(QFileInfo(destino).absolutePath());
}

void SubstituirArquivo(const QString& novo, const QString& destino) {
    std::error_code ec;
    // std::filesystem::rename replaces an existing target; UTF-16 paths keep non-ASCII names
    // intact.
    std::filesystem::rename(std::filesystem::path(novo.toStdU16String()),
                            std::filesystem::path(destino.toStdU16String()), ec);
    if (ec)
        throw ErroArquivo(QStringLiteral("Não foi possível renomear \"%1\" para \"%2\": %3")
                              .arg(novo, destino, QString::fromLocal8Bit(ec.message())));
    sincronizarPasta(QFileInfo(destino).absolutePath());
}

SituacaoBanco VerificarArquivoBanco(const Configuracao& cfg) {
    SituacaoBanco s;
    s.arquivo = cfg.caminhoBanco();
    // Local only when no server is configured; a server name that points at this machine still
    // counts as not local here.
    s.local = cfg.servidor().isEmpty();
    // The settings are flagged unreadable only when the file exists and cannot be opened; a
    // missing file is not flagged.
    if (const QString ini = cfg.caminhoArquivo(); QFileInfo::exists(ini)) {
        QFile f(ini);
        s.configuracaoIlegivel = !f.open(QIODevice::ReadOnly);
    }
    if (!s.local) return s;  // the path is the server's: nothing to look at here
    const QFileInfo info(s.arquivo);
    s.existe = info.exists();
    s.pastaExiste = QFileInfo(info.absolutePath()).isDir();
    // The safety copy is looked for in the database's folder, whatever name the database itself
    // has.
    const QString copia = arquivoNaPasta(info.absolutePath(), QString::fromLatin1(NomeCopiaSeguranca));
    if (QFileInfo(copia).isFile()) {
        s.copiaSeguranca = copia;
        s.dataCopia = QFileInfo(copia).lastModified();
    }
    // The earlier database is looked for only when the database is missing, as the field promises.
    if (!s.existe) {
        const QFileInfo anterior(NomeBancoAnterior(s.arquivo));
        const QString achado = arquivoNaPasta(anterior.absolutePath(), anterior.fileName());
        if (QFileInfo(achado).isFile()) s.bancoAnterior = achado;
    }
    // padrao requires the configured file to be VORDANE.FDB in the program folder; any other path
    // never counts as a new installation.
    const bool padrao = mesmoArquivo(s.arquivo, QDir(cfg.pasta()).filePath(QString::fromLatin1(NomeBancoPadrao)));
    s.novaInstalacao = !s.existe && s.pastaExiste && padrao && s.copiaSeguranca.isEmpty() &&
                       s.bancoAnterior.isEmpty() && !s.configuracaoIlegivel && !temDadosNaPasta(cfg.pasta());
    return s;
}

bool BancoDanificado(const fb::Error& erro) {
    // Only these format, corruption, on-disk-structure and checksum codes count as damage; a
    // locked, refused or unreachable file is not in the list.
    static const intptr_t codigos[] = {isc_bad_db_format, isc_db_corrupt, isc_wrong_ods, isc_badodsver,
                                       isc_bad_checksum};
    for (auto c : codigos)
        if (erro.hasCode(c)) return true;
    return false;
}

QString NomeBancoAnterior(const QString& arquivo) {
    const QFileInfo info(arquivo);
    const QString sufixo = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // Without a suffix only _ANTIGO is appended, e.g. "VORDANE" becomes "VORDANE_ANTIGO".
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("_ANTIGO") + sufixo);
}

void RecolocarBancoAnterior(const SituacaoBanco& s) {
    if (s.bancoAnterior.isEmpty() || !QFileInfo::exists(s.bancoAnterior))
        throw ErroArquivo(QStringLiteral("O banco de dados anterior de \"%1\" não foi encontrado.").arg(s.arquivo));
    // An empty antigo makes TrocarArquivo refuse when a database has appeared at the path
    // meanwhile, so that file is never moved aside.
    TrocarArquivo(s.bancoAnterior, s.arquivo, QString());
}

QString RestaurarCopiaSeguranca(const SituacaoBanco& s) {
    if (s.copiaSeguranca.isEmpty() || !QFileInfo::exists(s.copiaSeguranca))
        throw ErroArquivo(
            QStringLiteral("A cópia de segurança do banco de dados \"%1\" não foi encontrada.").arg(s.arquivo));
    // The copy is written under a temporary name first, so a failed copy leaves the current
    // database file untouched.
    const QString temporario = s.arquivo + QStringLiteral(".restaurando");
    QFile::remove(temporario);  // left by an interrupted restore
    CopiarArquivo(s.copiaSeguranca, temporario);
    // guardado is empty when no file is at the path; TrocarArquivo then just moves the copy in.
    const QString guardado = QFileInfo::exists(s.arquivo) ? nomeGuardado(s.arquivo) : QString();
    try {
        TrocarArquivo(temporario, s.arquivo, guardado);
    } catch (...) {
        // The temporary copy is removed; TrocarArquivo has already left the old file either at the
        // path or under guardado.
        QFile::remove(temporario);
        throw;
    }
    // The database is the copy again: no upgrade run is pending on it.
    QFile::remove(
        arquivoNaPasta(QFileInfo(s.copiaSeguranca).absolutePath(), QString::fromLatin1(NomeMarcaAtualizacao)));
    return guardado;
}

namespace textos {

// Every path in these texts is shown with the platform's native separators.
QString BancoNaoEncontrado(const SituacaoBanco& s) {
    return QStringLiteral(
               "O banco de dados \"%1\" não foi encontrado!!! Verifique se a unidade onde ele fica está "
               "acessível e se o caminho informado no arquivo vordane.ini está correto.\n\nDeseja criar um "
               "banco de dados novo, sem nenhum registro, neste local?")
        .arg(QDir::toNativeSeparators(s.arquivo));
}

QString PastaNaoEncontrada(const SituacaoBanco& s) {
    return QStringLiteral(
               "O banco de dados \"%1\" não foi encontrado: a pasta \"%2\" não existe ou não está "
               "acessível!!! Verifique se a unidade onde ele fica está conectada e se o caminho informado no "
               "arquivo vordane.ini está correto.")
        .arg(QDir::toNativeSeparators(s.arquivo), QDir::toNativeSeparators(QFileInfo(s.arquivo).absolutePath()));
}

QString ConfiguracaoIlegivel(const Configuracao& cfg) {
    return QStringLiteral("Não foi possível ler o arquivo de configuração \"%1\"!!! O banco de dados não foi aberto.")
        .arg(QDir::toNativeSeparators(cfg.caminhoArquivo()));
}

QString CopiaEncontrada(const SituacaoBanco& s) {
    return QStringLiteral(
               "O banco de dados \"%1\" não foi encontrado, mas existe a cópia de segurança \"%2\" gravada "
               "em %3!!!\n\nDeseja restaurar essa cópia como banco de dados?")
        .arg(QDir::toNativeSeparators(s.arquivo), QDir::toNativeSeparators(s.copiaSeguranca), dataHora(s.dataCopia));
}

QString AnteriorEncontrado(const SituacaoBanco& s) {
    return QStringLiteral(
               "O banco de dados \"%1\" não foi encontrado, mas existe o banco de dados \"%2\", gravado em "
               "%3, guardado por uma restauração que não terminou!!!\n\nDeseja colocá-lo de volta como "
               "banco de dados?")
        .arg(QDir::toNativeSeparators(s.arquivo), QDir::toNativeSeparators(s.bancoAnterior),
             dataHora(QFileInfo(s.bancoAnterior).lastModified()));
}

QString AnteriorRecolocado(const SituacaoBanco& s) {
    return QStringLiteral("O banco de dados \"%1\" foi colocado de volta em \"%2\".")
        .arg(QDir::toNativeSeparators(s.bancoAnterior), QDir::toNativeSeparators(s.arquivo));
}

QString BancoDanificado(const SituacaoBanco& s, const QString& erro) {
    return QStringLiteral(
               "Não foi possível abrir o banco de dados \"%1\":\n%2\n\nExiste a cópia de segurança \"%3\" "
               "gravada em %4. Deseja restaurar essa cópia? O arquivo atual será mantido ao lado dela com "
               "outro nome.")
        .arg(QDir::toNativeSeparators(s.arquivo), erro, QDir::toNativeSeparators(s.copiaSeguranca),
             dataHora(s.dataCopia));
}

QString CopiaRestaurada(const SituacaoBanco& s, const QString& guardado) {
    QString t = QStringLiteral("A cópia de segurança \"%1\" foi restaurada em \"%2\".")
                    .arg(QDir::toNativeSeparators(s.copiaSeguranca), QDir::toNativeSeparators(s.arquivo));
    // The sentence about the kept file is added only when RestaurarCopiaSeguranca moved one aside.
    if (!guardado.isEmpty())
        t += QStringLiteral(" O arquivo anterior foi mantido como \"%1\".").arg(QDir::toNativeSeparators(guardado));
    return t;
}

}  // namespace textos

}  // namespace data
