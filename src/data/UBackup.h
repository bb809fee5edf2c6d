#pragma once
// Backups of the database through the engine's backup service: the file name, the target folder,
// the clean-up of old copies and the extra copy to a removable drive. Used by the backup window,
// the automatic backup at closing and farmavigil-cli.

#include "data/fb/Firebird.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace data {

class Configuracao;

namespace servicos {
// Folders under which removable drives are mounted, separated by ';' ("$USER" is replaced by the
// user name). Each writable folder directly below one of them is taken as a drive.
inline constexpr auto UnidadesRemoviveis = "UnidadesRemoviveis";
}  // namespace servicos

inline constexpr auto MensagemBackupSucesso = "Backup realizado com sucesso!!!";
inline constexpr auto MensagemFalhaPendrive = "Falha ao tentar copiar para o PENDRIVE!!!";
inline constexpr auto PastaPendrive = "BACKUPSNGPC";

// "BackupSNGPC_" + DDMMYYYY + "_" + HHmm + ".fbk".
QString NomeArquivoBackup(const QDateTime& momento);

// The program's backup folder ("Backup" in the program folder), created when missing.
QString PastaBackupPrograma(const QString& pastaPrograma);

// The folder the backup goes to: `PastaBackup` when set, otherwise the folder chosen.
QString PastaDestinoBackup(const Configuracao& cfg, const QString& pastaEscolhida);

// Deletes the ".fbk" files of `pasta` whose file date is more than one month before `hoje`.
// Returns the names deleted.
QStringList LimparBackupsAntigos(const QString& pasta, const QDate& hoje);

// The removable drives found under the configured mount roots, in the order found.
QStringList UnidadesRemoviveis(const Configuracao& cfg);

// Copies `arquivoBackup` into BACKUPSNGPC on the last drive of `unidades` (created when missing),
// after deleting the copies there older than one month. Throws std::runtime_error on any failure,
// including no drive at all.
QString CopiarParaPendrive(const QString& arquivoBackup, const QStringList& unidades, const QDate& hoje);

struct OpcoesBackup {
    QString pastaEscolhida;       // folder of the folder list (the program's backup folder by default)
    bool automatico = false;      // clean-up of old copies in `pastaEscolhida`
    bool copiarPendrive = false;  // extra copy to a removable drive
    QDateTime agora;              // the clock (file name and clean-up)
};

struct ResultadoBackup {
    QString arquivo;        // the backup file made
    QStringList removidos;  // old copies deleted by the clean-up
    QString copiaPendrive;  // the copy on the removable drive, when made
    bool falhaPendrive = false;
};

// Runs the engine's backup of the connection's database into the target file, with every verbose
// line given to `aoLer` as it arrives. Engine errors propagate as fb::Error, and a partly written
// file is removed; a failed removable-drive copy only sets `falhaPendrive`.
ResultadoBackup FazerBackup(const Configuracao& cfg, const fb::ConnectionParams& conexao, const OpcoesBackup& opcoes,
                            const fb::LineCallback& aoLer = {});

}  // namespace data
