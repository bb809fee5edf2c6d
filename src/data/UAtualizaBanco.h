#pragma once
// The upgrade runner: brings a database of the program's own to the current schema version
// through the numbered steps, or checks the pharmacy ERP's version in a shared database.

#include "data/ArquivosBanco.h"
#include "data/Esquema.h"
#include "data/fb/Firebird.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace data {

class TDatacliente;
class Configuracao;

// Lowest schema version of the ERP accepted in a shared database.
inline constexpr int VersaoMinimaDrovantis = 206;
inline constexpr auto ModuloDrovantis = "DROVANTIS";

namespace mensagens {
inline constexpr auto DrovantisDefasado =
    "A versão do banco de dados do DROVANTIS está defazada para esta versão do SNGPC!!! Favor atualizar o "
    "DROVANTIS!!!";
inline constexpr auto AvisoAtualizacao =
    "O sistema irá atualizar a estrutura do banco de dados!!! Esse processo pode ser demorado, portanto não "
    "encerre o aplicativo!!!";
inline constexpr auto PerguntaSepararNomes =
    "O nome do medicamento e sua apresentação devem estar descritos em campos separados para emissão de "
    "balancetes da ANVISA!!! Clique em \"YES\" para o sistema fazer a mudança automaticamente ou em \"NO\" caso "
    "você deseje fazer isso manualmente!!!";
inline constexpr auto TituloProgresso = "Aguarde o Processamento...";
inline constexpr auto TextoProgresso = "Atualizando a estrutura...";
inline constexpr auto AguardeFinalizacao = "Aguarde... Finalizando Inventário";
inline constexpr auto UsuarioMigracao = "Migração SNGPC 2.0";
}  // namespace mensagens

// Bar steps of the product-name split.
inline constexpr int PassosSeparacaoNomes = 15004;

struct ResultadoAtualizacao {
    bool falhou = false;         // a step failed, or no step could run (ErroScript)
    bool compartilhado = false;  // the database belongs to the ERP
    bool encerrar = false;       // shared database refused: the program must end
    int versao = -1;             // VERSAO.NUMERO after the run (own database), -1 when unknown
    int etapasExecutadas = 0;    // steps whose script and data work completed in this run
    bool copiaFeita = false;     // the safety copy was made in this run
    // For the caller to show: `erro` as an error (a failed step with the engine's message, a copy
    // that could not be made or put back), `aviso` as a warning (a shared database refused).
    QString erro;
    QString aviso;
};

// A progress window (the product-name split) or a wait window (maximum 0).
class ProgressoAtualizacao {
public:
    virtual ~ProgressoAtualizacao() = default;
    virtual void avancar() = 0;
};

// The runner shows nothing itself: what it tells or asks goes through these callbacks.
struct OpcoesAtualizacao {
    // A notice the user acknowledges before the work goes on (the warning before the safety
    // copy, a missing TABELA.TXT). Default: nothing shown.
    std::function<void(const QString& texto)> avisar;
    // A yes/no question (the product-name split). Default: no.
    std::function<bool(const QString& texto)> perguntar;
    // Opens a progress window. Default: no window.
    std::function<std::unique_ptr<ProgressoAtualizacao>(const QString& titulo, const QString& texto, int maximo)>
        criarProgresso;
    // The inventory finalisation of step 22 (the default runs PROC_FINALIZAINVENTARIO kind 3).
    std::function<void(TDatacliente&)> finalizarInventario;
    // Path of the database file on this machine, empty when it is not reachable as a file.
    std::function<QString(const fb::ConnectionParams&)> arquivoBanco;
    // Text of a script under the SQL root ("steps/09_1.sql"); nullopt when there is none.
    std::function<std::optional<QString>(const QString& caminho)> carregarScript;
    // The run stops after this step (databases of a given version for tests and benchmarks).
    int ultimaEtapa = VersaoAtualEsquema;
};

// Runs the start-up schema check and the upgrade on the connected data module; the
// connection is open again when it returns.
ResultadoAtualizacao AtualizarBanco(TDatacliente& dm, const OpcoesAtualizacao& opcoes = {});

// The database file as a path of this machine: the configured path when the file exists and
// the server (if any) is this machine; empty otherwise.
QString ArquivoBancoLocal(const fb::ConnectionParams& params);

// Script of the program's SQL root (Qt resources ":/sql/"); nullopt when absent.
std::optional<QString> ScriptDoPrograma(const QString& caminho);

// The finalisation of the inventory during the upgrade (data::FinalizarInventario): the safety
// backup in the program folder, then PROC_FINALIZAINVENTARIO with kind 3 and the migration user.
void FinalizarInventarioMigracao(TDatacliente& dm);

// A new installation (see VerificarArquivoBanco): creates the configured database at the current
// version. True when it created one; any other missing database is left to the caller to ask.
bool CriarBancoSeAusente(const Configuracao& cfg, const QString& senha = QString());

// Creates the configured local database at the current version (the user asked for it).
void CriarBancoConfigurado(const Configuracao& cfg, const QString& senha = QString());

// Steps of the upgrade in order (1 to VersaoAtualEsquema without 7).
const std::vector<int>& EtapasAtualizacao();

}  // namespace data
