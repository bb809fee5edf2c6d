#pragma once
// The database file and the files beside it: the start-up check of a missing or damaged
// database, the safety copy of the upgrade, and file swaps that always leave one complete
// database at the configured path or beside it under a known name.

#include <QDateTime>
#include <QString>
#include <stdexcept>

namespace fb {
class Error;
}

namespace data {

class Configuracao;

inline constexpr auto NomeBancoPadrao = "VORDANE.FDB";
// Byte copy of the closed database made before an upgrade, beside the database file.
inline constexpr auto NomeCopiaSeguranca = "BKPTEMP.FBK";
// Beside the safety copy while an upgrade run has not finished: the copy then holds the last
// completed version and must not be replaced by a later run.
inline constexpr auto NomeMarcaAtualizacao = "BKPTEMP.PENDENTE";
// Suffix of a database being created; renamed to its name only when complete.
inline constexpr auto SufixoEmCriacao = ".criando";

// A file operation that failed; the message names the files and the system's reason.
class ErroArquivo : public std::runtime_error {
public:
    explicit ErroArquivo(const QString& mensagem);
    QString mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};

// True when the server name is this machine (empty: the embedded engine).
bool ServidorLocal(const QString& servidor);

// Copies a file with its permissions under a temporary name beside the target, flushed to disk,
// then renamed to the target, which must not exist. Throws ErroArquivo.
void CopiarArquivo(const QString& origem, const QString& destino);

// Puts `novo` at `destino`. An existing `destino` is first renamed to `antigo` (an earlier
// `antigo` is removed only while `destino` is still in place); when `novo` cannot be moved in,
// `antigo` goes back. At every moment a complete file is at `destino` or at `antigo`.
// Throws ErroArquivo.
void TrocarArquivo(const QString& novo, const QString& destino, const QString& antigo);

// Moves `novo` over `destino` in one step (the old `destino` is replaced atomically).
void SubstituirArquivo(const QString& novo, const QString& destino);

// Flushes a written file to disk.
void GravarEmDisco(const QString& arquivo);

// What start-up and init-db know of the configured database before connecting.
struct SituacaoBanco {
    QString arquivo;                    // configured path (absolute for a local database)
    bool local = true;                  // no server: the file is reached through the embedded engine
    bool existe = false;                // the file is there
    bool pastaExiste = false;           // its folder is there (a drive not mounted has none)
    bool configuracaoIlegivel = false;  // vordane.ini exists but cannot be read
    bool novaInstalacao = false;        // may be created without asking
    QString copiaSeguranca;             // BKPTEMP.FBK beside the database, empty when none
    QDateTime dataCopia;                // when the safety copy was written
    // NAME_ANTIGO.EXT beside a missing database: the database a restore moved aside before it
    // was cut off. Empty when none, or when the database is there.
    QString bancoAnterior;
};

// A new installation is only the default file in the program folder, missing, with no other
// database, safety copy or backup in that folder and a settings file that could be read.
SituacaoBanco VerificarArquivoBanco(const Configuracao& cfg);

// The engine's error says the file is not a sound database (damaged, half-written, not a
// database at all), as opposed to a file that is busy, unreachable or refused.
bool BancoDanificado(const fb::Error& erro);

// Name under which a restore keeps the database it replaces (VORDANE.FDB: VORDANE_ANTIGO.FDB).
QString NomeBancoAnterior(const QString& arquivo);

// Moves the database kept by an interrupted restore back to the missing database's path.
// Throws ErroArquivo.
void RecolocarBancoAnterior(const SituacaoBanco& s);

// Puts the safety copy back at the database's path; the copy itself stays. A file found at
// the path (a damaged database) is kept beside it under a name with the date and time, which
// is returned (empty when there was none). Throws ErroArquivo.
QString RestaurarCopiaSeguranca(const SituacaoBanco& s);

// User texts of these situations.
namespace textos {
QString BancoNaoEncontrado(const SituacaoBanco& s);     // question: create an empty one?
QString PastaNaoEncontrada(const SituacaoBanco& s);     // error: the folder is missing
QString ConfiguracaoIlegivel(const Configuracao& cfg);  // error: vordane.ini unreadable
QString CopiaEncontrada(const SituacaoBanco& s);        // question: restore the copy?
QString AnteriorEncontrado(const SituacaoBanco& s);     // question: move the old one back?
QString AnteriorRecolocado(const SituacaoBanco& s);
QString BancoDanificado(const SituacaoBanco& s, const QString& erro);  // question: restore?
QString CopiaRestaurada(const SituacaoBanco& s, const QString& guardado);
}  // namespace textos

}  // namespace data
