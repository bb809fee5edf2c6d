#pragma once
// Finalisation of the inventory: the safety backup in the program folder, then
// PROC_FINALIZAINVENTARIO in a transaction of its own. Used by the finalisation window and, with
// kind 3, by the upgrade runner.

#include <QDateTime>
#include <QString>

namespace data {

class TDatacliente;

enum class TipoFinalizacao { Vazio = 1, EstoqueAtual = 2, Migracao = 3 };

// "BackupFinalizacao_" + DDMMYYYY + "_" + HHmm + ".fbk".
QString NomeArquivoBackupFinalizacao(const QDateTime& momento);

// Backs the connected database up, through the engine's backup service and in the program's own
// connection mode (local without a server, TCP/IP with one), into the program folder. Returns the
// file; throws fb::Error when the backup fails (a partly written file is removed).
QString BackupFinalizacao(TDatacliente& dm, const QDateTime& momento);

// PROC_FINALIZAINVENTARIO in a transaction of its own, committed on success; on failure it is
// rolled back and `erro` gets the message to show.
bool ExecutarFinalizacao(TDatacliente& dm, TipoFinalizacao tipo, const QString& usuario, QString* erro);

// The upgrade-time finalisation: backup, kind 3 with the migration user, then the shared cursors
// reloaded. Throws fb::Error when the backup or the procedure fails; nothing is erased then.
void FinalizarInventario(TDatacliente& dm, const QDateTime& momento = QDateTime::currentDateTime());

}  // namespace data
