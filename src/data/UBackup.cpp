/*
 * Writes a dated ".fbk" backup of the connected database through the engine's backup service, then
 * tidies up around it. FazerBackup is the entry point: it picks the target folder (the configured
 * fixed folder, otherwise the chosen one), checks that it can write there, and only then runs
 * fb::backupDatabase. After a successful backup it may delete copies older than one month and copy
 * the new file to a removable drive. The drive copy uses UnidadesRemoviveis to find drives and
 * CopiarParaPendrive to place the file.
 */
#include "data/UBackup.h"

#include "data/Configuracao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace data {

// The name only goes down to the minute, so a second backup in the same minute gets the same file
// name and replaces the first.
QString NomeArquivoBackup(const QDateTime& momento) {
    return QStringLiteral("BackupSNGPC_") + momento.toString(QStringLiteral("ddMMyyyy_HHmm")) + QStringLiteral(".fbk");
}

QString PastaBackupPrograma(const QString& pastaPrograma) {
    const QString pasta = QDir(pastaPrograma).filePath(QStringLiteral("Backup"));
    QDir().mkpath(pasta);
    return QDir::cleanPath(pasta);
}

QString PastaDestinoBackup(const Configuracao& cfg, const QString& pastaEscolhida) {
    const QString fixa = cfg.pastaBackup();
    return QDir::cleanPath(fixa.isEmpty() ? pastaEscolhida : fixa);
}

QStringList LimparBackupsAntigos(const QString& pasta, const QDate& hoje) {
    QStringList removidos;
    // A file is deleted only when its date is strictly before this limit, so a file dated exactly
    // one month back is kept.
    const QDate limite = hoje.addMonths(-1);
    const QFileInfoList arquivos =
        QDir(pasta).entryInfoList({QStringLiteral("*.fbk"), QStringLiteral("*.FBK")}, QDir::Files, QDir::Name);
    for (const QFileInfo& f : arquivos) {
        // A name is reported only when the removal actually succeeded.
        if (f.lastModified().date() < limite && QFile::remove(f.absoluteFilePath())) removidos << f.fileName();
    }
    removidos.removeDuplicates();  // a case-insensitive file system lists a name under both patterns
    return removidos;
}

QStringList UnidadesRemoviveis(const Configuracao& cfg) {
    // If neither USER nor LOGNAME is set, any root containing "$USER" is skipped rather than
    // searched with the placeholder left in.
    QString usuario = qEnvironmentVariable("USER");
    if (usuario.isEmpty()) usuario = qEnvironmentVariable("LOGNAME");
    QStringList unidades;
    for (QString raiz :
         cfg.servico(QLatin1String(servicos::UnidadesRemoviveis)).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        raiz = raiz.trimmed();
        if (raiz.contains(QLatin1String("$USER"))) {
            if (usuario.isEmpty()) continue;
            raiz.replace(QLatin1String("$USER"), usuario);
        }
        const QFileInfoList filhos = QDir(raiz).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& f : filhos)
            if (f.isWritable()) unidades << QDir::cleanPath(f.absoluteFilePath());
    }
    return unidades;
}

QString CopiarParaPendrive(const QString& arquivoBackup, const QStringList& unidades, const QDate& hoje) {
    if (unidades.isEmpty()) throw std::runtime_error("nenhuma unidade removível encontrada");
    // The last entry is used, which is the last writable folder found under the last configured
    // root.
    const QString pasta = QDir(unidades.last()).filePath(QLatin1String(PastaPendrive));
    if (!QDir().mkpath(pasta)) throw std::runtime_error("não foi possível criar a pasta na unidade removível");
    // Old copies are cleared before copying, which frees space on the drive for the new file.
    LimparBackupsAntigos(pasta, hoje);
    const QString destino = QDir(pasta).filePath(QFileInfo(arquivoBackup).fileName());
    // Written beside the target first, so that a full drive never leaves a truncated copy.
    const QString temporario = destino + QStringLiteral(".part");
    QFile::remove(temporario);
    if (!QFile::copy(arquivoBackup, temporario)) {
        QFile::remove(temporario);
        throw std::runtime_error("não foi possível copiar o arquivo para a unidade removível");
    }
    // QFile::rename does not overwrite an existing file, so the old copy must go first.
    QFile::remove(destino);
    if (!QFile::rename(temporario, destino)) {
        QFile::remove(temporario);
        throw std::runtime_error("não foi possível copiar o arquivo para a unidade removível");
    }
    return destino;
}

ResultadoBackup FazerBackup(const Configuracao& cfg, const fb::ConnectionParams& conexao, const OpcoesBackup& opcoes,
                            const fb::LineCallback& aoLer) {
    // An invalid `agora` means "now"; callers such as tests can fix the clock through this field.
    const QDateTime agora = opcoes.agora.isValid() ? opcoes.agora : QDateTime::currentDateTime();
    const QString pasta = PastaDestinoBackup(cfg, opcoes.pastaEscolhida);
    if (pasta.isEmpty()) throw std::runtime_error("Selecione o destino do Backup");
    // Checked before the engine runs: a service that fails to open its file leaves an engine
    // thread behind that can crash a short-lived process at exit.
    QDir().mkpath(pasta);
    {
        QFile teste(QDir(pasta).filePath(QStringLiteral(".farmavigil-teste")));
        if (!teste.open(QIODevice::WriteOnly))
            throw std::runtime_error(QStringLiteral("Não foi possível gravar na pasta do backup: %1")
                                         .arg(QDir::toNativeSeparators(pasta))
                                         .toStdString());
        teste.close();
        teste.remove();
    }

    ResultadoBackup r;
    r.arquivo = QDir(pasta).filePath(NomeArquivoBackup(agora));
    // This is recorded before the engine runs so that a failure can tell a fresh partial file
    // apart from an earlier backup made in the same minute.
    const bool existia = QFileInfo::exists(r.arquivo);
    try {
        fb::backupDatabase(conexao, QDir::toNativeSeparators(r.arquivo), aoLer);
    } catch (...) {
        // A half-written file must not pass for a backup (one of the same minute is replaced anyway).
        if (!existia || QFileInfo(r.arquivo).size() == 0) QFile::remove(r.arquivo);
        throw;
    }

    // The clean-up runs only after a successful backup, so a failed run never deletes older
    // copies.
    if (opcoes.automatico) r.removidos = LimparBackupsAntigos(opcoes.pastaEscolhida, agora.date());
    if (opcoes.copiarPendrive) {
        try {
            r.copiaPendrive = CopiarParaPendrive(r.arquivo, UnidadesRemoviveis(cfg), agora.date());
        } catch (const std::exception&) {
            r.falhaPendrive = true;
        }
    }
    return r;
}

}  // namespace data
