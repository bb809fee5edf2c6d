#pragma once
// Self-update: the published version in the maker's database, the download of the signed update
// package over HTTPS, its check and extraction, and the replacement of the program file at the
// next start by a helper script that runs after the program has ended.

#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace data {
class Configuracao;
}

namespace app {

inline constexpr auto NomePacoteAtualizacao = "SNGPC.ZIP";
inline constexpr auto CaminhoPacoteAtualizacao = "/trevalissystem/SNGPC.ZIP";
inline constexpr auto SufixoVersao = ".versao";
inline constexpr auto SufixoAssinatura = ".sig";

// An update refused or failed; the message says why. Nothing was installed.
class ErroAtualizacao : public std::runtime_error {
public:
    explicit ErroAtualizacao(const QString& mensagem) : std::runtime_error(mensagem.toStdString()), m_(mensagem) {}
    const QString& mensagem() const { return m_; }

private:
    QString m_;
};

// --- versions -------------------------------------------------------------------------------

// Compares dot-separated integer versions from the left; missing components end the comparison
// as equal. Negative, zero or positive as a is older, equal or newer than b.
int CompararVersoes(const QString& a, const QString& b);
bool VersaoMaisNova(const QString& disponivel, const QString& atual);

struct VersaoPublicada {
    int sngpc[4] = {0, 0, 0, 0};
    QString texto() const;  // "SNGPC1.SNGPC2.SNGPC3.SNGPC4"
};
// The row of VERSOES in the maker's database (the customer database connection of Servicos).
// Raises fb::Error when it cannot be reached.
VersaoPublicada LerVersaoPublicada(const data::Configuracao& cfg);
// Only the build number decides: equal builds are up to date whatever the other components.
bool SistemaAtualizado(const VersaoPublicada& publicada, int buildAtual);

// --- download --------------------------------------------------------------------------------

// The address and its two retries: without the scheme and the host's "www." label (HTTPS stays
// the protocol), then without the "www." label alone. Duplicates are left out.
QStringList EnderecosDownload(const QString& url);

struct OpcoesDownload {
    QString certificados;  // trusted certificates (PEM file); empty: the system's
    // Bytes received and expected (0 when unknown), as they arrive.
    std::function<void(qint64 recebidos, qint64 total)> progresso;
    int limiteSegundos = 600;
};

// Fetches `url` into `destino` over HTTPS with a verified certificate, trying the addresses of
// EnderecosDownload in order. The file appears only when complete. Returns the last error text,
// empty on success.
QString BaixarArquivo(const QString& url, const QString& destino, const OpcoesDownload& opcoes);

// --- package ---------------------------------------------------------------------------------

// Private folder of the updates in the system's temporary folder (created 0700 when missing).
// Raises ErroAtualizacao when it belongs to another user.
QString PastaAtualizacao(const QString& pastaTemporaria);

// True when `assinatura` (Ed25519, 64 bytes) signs `mensagem` for `chavePublica` (PEM, or the 32
// raw bytes in base64).
bool AssinaturaValida(const QByteArray& mensagem, const QByteArray& assinatura, const QString& chavePublica);
// What the signature covers: the version text, a line break, the program file.
QByteArray ConteudoAssinado(const QByteArray& versao, const QByteArray& programa);

// Takes `programa`, `programa.versao` and `programa.sig` out of the package, checks the signature
// before writing anything, writes the three files into `pasta` (the program executable) and
// deletes the package. Raises ErroAtualizacao, leaving no new file, when the package is not a
// ZIP, lacks an entry or is not signed by `chavePublica`. Returns the new program file.
QString ExtrairAtualizacao(const QString& pacote, const QString& pasta, const QString& programa,
                           const QString& chavePublica);

// The version of the program file waiting in `pasta` ("1.0.0" when it has none readable).
QString AUPNeedVersion(const QString& pasta, const QString& programa);

// --- installation at start-up ------------------------------------------------------------------

// Writes the helper script into `pasta`: kill the process `pid`, wait for its end, move `novo`
// over `programa`, start `programa` with `argumentos` in `pastaTrabalho`, delete itself.
QString EscreverScriptSubstituicao(const QString& pasta, qint64 pid, const QString& programa, const QString& novo,
                                   const QStringList& argumentos, const QString& pastaTrabalho);

struct InstalacaoPendente {
    QString pasta;                                             // PastaAtualizacao
    QString programa;                                          // the running program file
    QString versaoAtual;                                       // "1.0.0.0" when empty
    QString chavePublica;                                      // ChaveAtualizacao
    QStringList argumentos;                                    // the running program's arguments, for the restart
    qint64 pid = 0;                                            // the running process
    std::function<void(const QString& pergunta)> avisar;       // the OK-only notice
    std::function<bool(const QString& script)> iniciarScript;  // starts the helper, detached
};

inline constexpr auto AvisoNovaVersao =
    "Há uma nova versão do aplicativo disponível.\nA atualização automática será iniciada.";

// A newer, correctly signed program file waiting in the folder is announced and its replacement
// started; true when the program must now end. A file that is not newer is left alone (false).
// Raises ErroAtualizacao for an unsigned file or a failure before the helper starts.
bool InstalarAtualizacaoPendente(const InstalacaoPendente& i);

// The start-up check of the running program (settings of `cfg`).
bool VerificarAtualizacaoInicio(const data::Configuracao& cfg);

}  // namespace app
