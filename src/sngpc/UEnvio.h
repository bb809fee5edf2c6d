#pragma once
// Data of the sending workflow: the last file sent, the offer read from the database, and the
// two ways of sending (directly through the web service, or a package saved for ANVISA's site),
// each recording VALIDACAOANVISA, PADRAO and the history as the form does.

#include "sngpc/SNGPC_WS.h"
#include "sngpc/UFuncoesSNGPC.h"
#include "sngpc/UHistoricoEnvios.h"
#include "sngpc/URegrasEnvio.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace data {
class TDatacliente;
}

namespace sngpc {

// The VALIDACAOANVISA row (the latest by DATA, HORA), or none.
std::optional<UltimoEnvio> LerUltimoEnvio(data::TDatacliente& dm);
// GRAVACAOINVENTARIO.DATA (invalid when no inventory is recorded).
QDate LerDataInventario(data::TDatacliente& dm);
// The offer for today's server date.
PeriodoEnvio OfertaAtual(data::TDatacliente& dm);

// The service address read from vordane.ini as it is now (the protocol dialog may have changed it).
QString EnderecoServicoAtual(data::TDatacliente& dm);
// A client of the service as vordane.ini configures it now: address and trusted certificates.
sngpcSoap ClienteServicoAtual(data::TDatacliente& dm, OpcoesSNGPC opcoes = {});

// PADRAO's values the send button checks.
struct DadosEmpresaEnvio {
    QString cpfResponsavel;  // CPFRESPONSAVELANVISA
    QString email;           // EMAILEMPRESA
    QString senha;           // SENHAANVISA as stored
    QString cgc;             // CGC as stored
    QString ultimoHash;      // ULTIMOHASH
};
DadosEmpresaEnvio LerDadosEmpresaEnvio(data::TDatacliente& dm);

// While a sending runs (on the user-interface thread), the status round must not touch the
// row: it asks this and waits.
bool EnvioEmAndamento();
class MarcaEnvio {
public:
    MarcaEnvio();
    ~MarcaEnvio();
    MarcaEnvio(const MarcaEnvio&) = delete;
    MarcaEnvio& operator=(const MarcaEnvio&) = delete;
};

struct ResultadoEnvio {
    QString hashPacote;          // package hash computed here
    QString respostaUsuario;     // reply of ValidarUsuario
    bool usuarioValido = false;  // "OK"
    QString respostaEnvio;       // reply of EnviaArquivoSNGPC (empty when not called)
    bool recebido = false;       // "COM SUCESSO": the row was recorded
    QString hashAnvisa;          // ANVISA's hash from the receipt
    QString pacote;              // site: full path of the package saved
};

struct OpcoesEnvio {
    QString usuario;  // name of the user, for the history
    // Homologation builds show the hash before sending.
    std::function<void(const QString& hash)> aoCalcularHash;
};

// Direct sending of the file of the offer (last day `ate`): builds the file and its package in
// the program folder, checks the credentials, records the hash in PADRAO after "OK", sends, and
// on "COM SUCESSO" replaces the VALIDACAOANVISA row ("V", ANVISA's hash) and records
// DATAULTIMOARQUIVOANVISA. The working files are removed whatever the outcome. A web-service
// error propagates as ESNGPCErro; a database or file error as fb::Error / std::runtime_error.
ResultadoEnvio EnviarDireto(data::TDatacliente& dm, const PeriodoEnvio& oferta, const QDate& ate,
                            const sngpcSoap& cliente, const CredenciaisSNGPC& credenciais,
                            const OpcoesEnvio& opcoes = {});

// Saving for ANVISA's site: the package in `pasta` (an earlier one replaced), the row ("V", the
// package hash) and PADRAO (DATAULTIMOARQUIVOANVISA, ENVIOINVENTARIO, ULTIMOHASH) in one
// transaction.
ResultadoEnvio SalvarParaSite(data::TDatacliente& dm, const PeriodoEnvio& oferta, const QDate& ate,
                              const QString& pasta, const OpcoesEnvio& opcoes = {});

// "Foi criado o arquivo ...!!! Acesse o site do SNGPC e envie este arquivo!!!"
QString MensagemArquivoCriado(const QString& pacote);

// The connection failure text shown after an error's message.
inline constexpr char kFalhaConexao[] =
    "Falha na conexão com a Internet!!! Verifique se sua conexão está ativa. Caso esteje, os servidores da ANVISA "
    "podem estar com problemas. Neste caso, tente mais tarde!!!";

}  // namespace sngpc
