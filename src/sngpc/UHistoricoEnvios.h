#pragma once
// History of what was sent: every package sent, or saved for the site, is kept under
// Enviados/ in the program folder, one folder per sending, with a text record (registro.txt)
// of the period, the hashes, the time, the user and every reply of ANVISA as received.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <vector>

namespace sngpc {

inline constexpr char kPastaEnviados[] = "Enviados";
inline constexpr char kArquivoRegistro[] = "registro.txt";

struct EnvioHistorico {
    QString pasta;  // folder of this sending
    QDateTime quando;
    bool inventario = false;
    QDate de, ate;
    QString modo;  // "direto" or "site"
    QString usuario;
    QString hash;        // package hash computed here
    QString hashAnvisa;  // ANVISA's hash from the receipt (direct sending)
    QString pacote;      // copy of the package kept in the folder
    QString registro;    // full path of registro.txt
};

// Path of Enviados/ in the program folder.
QString PastaEnviados(const QString& pastaPrograma);

// Creates the folder of a new sending, copies the package into it and writes the record's
// header. Returns the entry; throws std::runtime_error when the folder cannot be written.
EnvioHistorico NovoEnvioHistorico(const QString& pastaPrograma, const QString& pacote, EnvioHistorico dados);

// Appends a reply, titled and time-stamped, to the record of the sending.
void AnexarResposta(const EnvioHistorico& envio, const QString& titulo, const QString& resposta);
// Records ANVISA's hash in the record (a header line appended after the replies so far).
void RegistrarHashAnvisa(EnvioHistorico& envio, const QString& hashAnvisa);

// Appends a status reply to the record of the sending whose hash or ANVISA hash is one of
// those given (the most recent matching one). Returns false when no record matches.
bool AnexarStatus(const QString& pastaPrograma, const QStringList& hashes, const QString& resposta);

// Every sending kept, most recent first.
std::vector<EnvioHistorico> ListarHistorico(const QString& pastaPrograma);

// Text of the record.
QString TextoRegistro(const EnvioHistorico& envio);

}  // namespace sngpc
