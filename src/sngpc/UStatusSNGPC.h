#pragma once
// Validation tracking: the status query of the last file sent, its reformatting into readable
// lines, the verdict read from them, and its recording in the VALIDACAOANVISA row.

#include "sngpc/SNGPC_WS.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace data {
class TDatacliente;
}

namespace sngpc {

// The colour of the status light; SemResposta leaves light and sentence as they were.
enum class CorStatus { SemResposta, Verde, Vermelho, Amarelo, Preto };

// Inputs of a status round, as held by the main window.
struct EntradasStatus {
    QString usuario;     // EMAILEMPRESA
    QString senha;       // the password as sent
    QString cnpj;        // CGC (its digits are sent)
    QString hashPadrao;  // PADRAO.ULTIMOHASH
    QString hashEnvio;   // VALIDACAOANVISA.HASH
};

inline constexpr char kSemHash[] = "Não há nenhum hash de envio cadastrado";

// The replacements of a status reply (when it holds "<TRANSMISSAOSNGPC>" in any case), then the
// leading spaces of every line removed; lines joined with CR LF.
QString ReformatarStatus(const QString& resposta);

// The reply of a round. semHash: neither hash is known, nothing was asked.
struct RespostaStatus {
    QString texto;  // reformatted; empty when the service did not answer
    bool semHash = false;
    QString bruta;  // the service's text as received (for the history)
    QString hashConsultado;
};

// Asks ConsultaDadosArquivoSNGPC for HashPadrao, and again for HashEnvio when the first reply
// says "não existe na base de dados". A web-service error gives an empty text.
RespostaStatus ConsultaStatusTransmissao(const EntradasStatus& entradas, const sngpcSoap& cliente);

// The verdict of a reformatted status text (pure).
struct VeredictoStatus {
    CorStatus cor = CorStatus::SemResposta;
    QString frase;                     // the status sentence (empty for SemResposta)
    std::optional<QString> statusXml;  // "A", "R" or "V" when the row must change
    QDate inicio, fim;                 // the period reported
    bool datasIlegiveis = false;       // a first or last day that does not read as a date
};
VeredictoStatus AvaliarStatus(const QString& texto, bool inventario);

// Records a verdict in the row (when it carries a status) and returns it. The row's
// ENVIOINVENTARIO chooses the sentences. Raises the engine's error.
VeredictoStatus InterpretaStatus(data::TDatacliente& dm, const QString& texto);

// The text of the status window: "STATUS DE TRANSMISSÃO:" on the first line, then the reply
// reformatted, the leading spaces removed from the third line on.
QString TextoStatusValidacao(const QString& resposta);

}  // namespace sngpc
