#pragma once

// Client of ANVISA's SNGPC web service (SOAP 1.1, document/literal, over libcurl).
// A client holds no shared state; make one per round of calls, on any thread.

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>

// Service namespace declared by the service description; also the SOAPAction prefix.
inline constexpr char kSNGPCNamespace[] = "http://tempuri.org/";
inline constexpr char kSNGPCHostPadrao[] = "sngpc.anvisa.gov.br";

// Demonstration values for builds against ANVISA's homologation service (FV_HOMOLOGACAO).
inline constexpr char kSNGPCHomologacaoEmail[] = "homologacao@farmavigil.com.br";
inline constexpr char kSNGPCHomologacaoSenha[] = "12345678";
inline constexpr char kSNGPCHomologacaoCNPJ[] = "11222333000181";
inline constexpr char kSNGPCHomologacaoCPF[] = "11144477735";

// Service address: scheme by ProtocoloHTTP (1: http; absent, 2 or anything else: https),
// host (may carry ":port") from the settings, path "/webservice/sngpc.asmx". A blank host
// means the production host. Homologation builds always use ANVISA's homologation address.
QString EnderecoServicoSNGPC(std::optional<int> protocoloHTTP, const QString& host);

// The password as sent: its first 8 characters, without leading and trailing spaces.
QString SenhaEnviadaSNGPC(const QString& senha);

// Readers of the results.
bool UsuarioValidoSNGPC(const QString& resultado);    // upper-cased result equals "OK"
bool ArquivoRecebidoSNGPC(const QString& resultado);  // upper-cased result contains "COM SUCESSO"
// ANVISA's hash in an upper-cased receipt: the word of 32 hexadecimal digits that follows
// "CALCULADO FOI" past any separators; empty when the phrase or such a word is missing.
QString HashDoReciboSNGPC(const QString& resultado);

// Server text made safe for a terminal or a log: line breaks and tabs become spaces, every
// other control or format character (escape sequences, direction overrides) becomes "?".
QString TextoSemControle(const QString& texto);

// Error of a call. what() holds the Portuguese message and the technical detail.
class ESNGPCErro : public std::runtime_error {
public:
    enum class Tipo { Parametro, Conexao, TempoEsgotado, HTTP, Fault, Resposta };
    ESNGPCErro(Tipo tipo, const QString& mensagem, const QString& detalhe);
    Tipo tipo() const { return tipo_; }
    const QString& mensagem() const { return mensagem_; }
    const QString& detalhe() const { return detalhe_; }

private:
    Tipo tipo_;
    QString mensagem_;
    QString detalhe_;
};

struct OpcoesSNGPC {
    std::chrono::milliseconds conexao{30000};   // establishing the connection
    std::chrono::milliseconds envio{300000};    // whole EnviaArquivoSNGPC call
    std::chrono::milliseconds consulta{60000};  // whole call of the other operations
    qint64 limiteResposta = 1024 * 1024;        // largest reply body accepted, in bytes
    // When set and true, a call in progress ends at once with a Conexao error (program closing).
    const std::atomic<bool>* cancelar = nullptr;
    // File of trusted certificate authorities (PEM) in place of the system's; empty: the system's.
    // The server's certificate and name are always verified.
    QString certificados;
};

// The service interface. Each operation returns the service's result text or throws
// ESNGPCErro. The password is always sent as SenhaEnviadaSNGPC() gives it.
class sngpcSoap {
public:
    explicit sngpcSoap(QString endereco, OpcoesSNGPC opcoes = {});

    const QString& endereco() const { return endereco_; }

    QString ValidarUsuario(const QString& Email, const QString& Senha) const;
    QString EnviaArquivoSNGPC(const QString& Email, const QString& Senha, const QByteArray& Arq,
                              const QString& HashIdentificacao) const;
    QString ConsultaDadosArquivoSNGPC(const QString& Email, const QString& Senha, const QString& CNPJ,
                                      const QString& Hash) const;

private:
    struct Parametro {
        const char* nome;
        QString valor;
    };
    QString chamar(const char* operacao, std::initializer_list<Parametro> parametros,
                   std::chrono::milliseconds tempoTotal) const;

    QString endereco_;
    OpcoesSNGPC opcoes_;
};

// A ready client for the given service address (see EnderecoServicoSNGPC).
sngpcSoap ObterClienteSNGPC(const QString& endereco, OpcoesSNGPC opcoes = {});
