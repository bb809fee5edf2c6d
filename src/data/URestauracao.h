#pragma once
// Restore of a backup over the current database: the engine's restore service writes a working
// file beside the database, which then takes the database's place while the database it replaces
// is kept under NAME_ANTIGO.EXT. Used by the restore window and farmavigil-cli.

#include "data/fb/Firebird.h"

#include <QString>

namespace data {

class Configuracao;

inline constexpr auto NomeBancoRestaurado = "VORDANE.TMP";
inline constexpr auto PaginaRestauracao = 8192;
inline constexpr auto PerguntaRestauracao =
    "A T E N Ç Ã O !!! Após a restauração o banco de dados restaurado substituirá o banco de dados atual!!! "
    "Confirma a restauração?";
inline constexpr auto MensagemRestauracaoSucesso =
    "Restauração efetuada com sucesso!!! O programa deverá ser reiniciado";
inline constexpr auto MensagemRestauracaoFalhaTroca =
    "Não foi possível efetuar a restauração!!! Verifique se existe algum terminal acessando o banco de dados!!!";

struct OpcoesRestauracao {
    bool corrigirDados = false;      // "Fix malformed UNICODE_FSS Data"
    bool corrigirMetadados = false;  // "Fix malformed UNICODE_FSS Metadata"
};

// The working file: VORDANE.TMP in the folder of the configured database.
QString ArquivoRestauracao(const fb::ConnectionParams& conexao);

// Restores `arquivoBackup` into the working file (an earlier one is removed first) with page size
// 8192, every verbose line given to `aoLer`, and refreshes the index statistics of the result.
// The database itself is not touched. Engine errors propagate as fb::Error, and a partly written
// working file is removed. Returns the working file.
QString RestaurarParaTemporario(const fb::ConnectionParams& conexao, const QString& arquivoBackup,
                                const OpcoesRestauracao& opcoes, const fb::LineCallback& aoLer = {});

// Attachments of users to the database other than the caller's (other workstations, another copy
// of the program). The engine's own system attachments do not count.
int OutrasConexoes(const fb::ConnectionParams& conexao);

// Puts the working file in the database's place; the database replaced is kept as
// NAME_ANTIGO.EXT (an earlier one removed). Refused with ErroArquivo, the database untouched and
// the working file kept, while anyone else is attached to the database or when a file operation
// fails. The caller's own connection must be closed.
void ColocarBancoRestaurado(const fb::ConnectionParams& conexao, const QString& temporario);

}  // namespace data
