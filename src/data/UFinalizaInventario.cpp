/*
 * Runs the inventory finalisation. First a backup file named after the moment is written into the
 * program folder. Then PROC_FINALIZAINVENTARIO runs in its own read-write transaction. On the
 * upgrade path, the shared cursors are reloaded afterwards. FinalizarInventario stops at the first
 * failure, so the procedure runs only after a backup has succeeded.
 */
#include "data/UFinalizaInventario.h"

#include "data/UAtualizaBanco.h"
#include "data/UDatacliente.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

namespace data {

QString NomeArquivoBackupFinalizacao(const QDateTime& momento) {
    // Only hours and minutes are in the name: two backups within one minute, e.g. at 09:05:01 and
    // 09:05:59, both get _0905.
    return QStringLiteral("BackupFinalizacao_%1_%2.fbk")
        .arg(momento.date().toString(QStringLiteral("ddMMyyyy")), momento.time().toString(QStringLiteral("HHmm")));
}

QString BackupFinalizacao(TDatacliente& dm, const QDateTime& momento) {
    const QString arquivo = QDir(dm.configuracao().pasta()).filePath(NomeArquivoBackupFinalizacao(momento));
    // Checked before the backup, so a failure removes only a file this call created or one left
    // empty.
    const bool existia = QFileInfo::exists(arquivo);
    try {
        fb::backupDatabase(dm.parametrosConexao(), QDir::toNativeSeparators(arquivo));
    } catch (...) {
        // A half-written file must not pass for a backup.
        if (QFileInfo(arquivo).isFile() && (!existia || QFileInfo(arquivo).size() == 0)) QFile::remove(arquivo);
        throw;
    }
    return arquivo;
}

bool ExecutarFinalizacao(TDatacliente& dm, TipoFinalizacao tipo, const QString& usuario, QString* erro) {
    auto transacao = std::make_shared<fb::Transaction>(dm.IBVordane(), fb::TransactionMode::ReadWrite, false);
    Procedimento proc(dm, QStringLiteral("PROC_FINALIZAINVENTARIO"), transacao);
    try {
        dm.IniciarTransacao(proc);
    } catch (const fb::Error& e) {
        if (erro) *erro = e.message();
        return false;
    }
    proc.setParametro(QStringLiteral("TIPOFINALIZACAO"), static_cast<int>(tipo));
    proc.setParametro(QStringLiteral("USUARIO"), usuario);
    // Parameters are set only after IniciarTransacao succeeded; FinalizarTransacao reports failure
    // through its result and erro.
    return dm.FinalizarTransacao(proc, true, true, erro);
}

void FinalizarInventario(TDatacliente& dm, const QDateTime& momento) {
    BackupFinalizacao(dm, momento);
    QString erro;
    if (!ExecutarFinalizacao(dm, TipoFinalizacao::Migracao, QString::fromUtf8(mensagens::UsuarioMigracao), &erro))
        throw fb::Error(erro);
    for (const char* nome : {"TBPadrao", "TBValidacao", "TBInventario"}) {
        const QString n = QLatin1String(nome);
        // Only cursors already open are reopened, so they show the finalised data; closed ones
        // stay closed.
        if (dm.temCursor(n) && dm.cursor(n).aberta()) dm.cursor(n).abrir();
    }
}

}  // namespace data
