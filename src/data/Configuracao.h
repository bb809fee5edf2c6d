#pragma once
// The program folder and the settings file vordane.ini.

#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace data {

// --- program folder -------------------------------------------------------

// --home DIR, else FARMAVIGIL_HOME, else the executable's folder. An installed program (its folder
// one of the system's program folders, or not writable) uses pastaProgramaDoUsuario() instead,
// created on first use with the reference files shipped beside the program; unless FIREBIRD_LOCK
// is set, the embedded engine then keeps its lock files in that folder's ".firebird".
QString resolverPastaPrograma(const QStringList& args, const QString& pastaExecutavel);
// Folders under /usr, /bin or /sbin: they hold programs, never a program's data.
bool pastaDeProgramasDoSistema(const QString& pasta);
// $XDG_DATA_HOME/farmavigil, else ~/.local/share/farmavigil.
QString pastaProgramaDoUsuario();
// Reference files of an installed program: <prefix>/share/farmavigil beside <prefix>/bin.
QString pastaReferenciasInstaladas(const QString& pastaExecutavel);
// Creates a missing FOLDER with a copy of every file of REFERENCIAS; an existing folder is left
// alone. False when the folder cannot be created.
bool criarPastaPrograma(const QString& pasta, const QString& referencias);
// The folder chosen at start-up (set once by the program, the CLI or a test).
QString pastaPrograma();
void definirPastaPrograma(const QString& pasta);
// Path of NAME inside FOLDER, matching an existing file without regard to letter case;
// when none exists, FOLDER/NAME as given.
QString arquivoNaPasta(const QString& pasta, const QString& nome);

// --- INI file ---------------------------------------------------------------

// A settings file that cannot be read (unreadable, too large); the message names the file.
class ErroConfiguracao : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A plain INI file; sections and keys compare without regard to case, unknown lines are kept.
// The encoding is detected when reading (UTF-8 with or without BOM, UTF-16 with or without BOM,
// and Latin-1 line by line where a line is not UTF-8) and kept when writing; a new file is UTF-8
// and readable by its owner only. Lines whose value did not change are written back byte for byte,
// and a file with no change is not written at all.
class ArquivoIni {
public:
    static constexpr qint64 TamanhoMaximo = 1024 * 1024;

    // A missing file is empty; an unreadable or larger than TamanhoMaximo one throws ErroConfiguracao.
    explicit ArquivoIni(QString caminho);
    const QString& caminho() const { return caminho_; }
    bool contem(const QString& secao, const QString& chave) const;
    QString ler(const QString& secao, const QString& chave, const QString& padrao = QString()) const;
    // Writing the value a key already has changes nothing.
    void escrever(const QString& secao, const QString& chave, const QString& valor);
    bool alterado() const { return alterado_; }
    void salvar() const;  // throws std::runtime_error with a Portuguese message

private:
    enum class Codificacao { Utf8, Latin1, Utf16LE, Utf16BE };
    struct Linha {
        QString texto;
        QString secao;  // section this line belongs to
        QString chave;  // empty for non key lines
        QString valor;
        QByteArray bruto;       // bytes as read (8-bit encodings), without the line break
        bool original = false;  // unchanged since reading: written back as read
    };
    void interpretar(const QString& texto, QByteArray bruto, bool original, QString& secao);
    int localizar(const QString& secao, const QString& chave) const;
    QByteArray codificar() const;

    QString caminho_;
    std::vector<Linha> linhas_;
    Codificacao codificacao_ = Codificacao::Utf8;
    bool bom_ = false;
    bool crlf_ = true;
    bool alterado_ = false;
};

// --- vordane.ini -------------------------------------------------------------

namespace chaves {
inline constexpr auto Servidor = "Servidor";
inline constexpr auto Caminho = "Caminho";
inline constexpr auto Tema = "Tema";
inline constexpr auto BackupAutomatico = "BackupAutomatico";
inline constexpr auto PesquisaAposENTER = "PesquisaAposENTER";
inline constexpr auto PastaBackup = "PastaBackup";
inline constexpr auto ProtocoloHTTP = "ProtocoloHTTP";
inline constexpr auto FlagMovimentacao = "FlagMovimentacao";
inline constexpr auto FlagPrincipioAtivo = "FlagPrincipioAtivo";
inline constexpr auto FlagClasseTerapeutica = "FlagClasseTerapeutica";
inline constexpr auto LancamentoMiligrama = "LancamentoMiligrama";
}  // namespace chaves

// Keys of the section Servicos: addresses and credentials of outside systems.
namespace servicos {
inline constexpr auto SenhaBanco = "SenhaBanco";                        // first administrator password
inline constexpr auto SenhaBancoAlternativa = "SenhaBancoAlternativa";  // second attempt
inline constexpr auto SNGPCHost = "SNGPCHost";
}  // namespace servicos

class Configuracao {
public:
    static constexpr auto NomeArquivo = "vordane.ini";
    static constexpr auto Secao = "Vordane";
    static constexpr auto SecaoServicos = "Servicos";

    // Reads vordane.ini in the folder (name matched without regard to case); a missing file
    // yields every default, an unreadable one throws ErroConfiguracao.
    explicit Configuracao(const QString& pasta);

    const QString& pasta() const { return pasta_; }
    QString caminhoArquivo() const { return ini_.caminho(); }

    // Vordane section, with the defaults of each key.
    QString servidor() const;
    // Default: program folder + VORDANE.FDB; a relative local path is taken from the program folder.
    QString caminhoBanco() const;
    QString tema() const;  // "E" dark, anything else light
    bool temaEscuro() const { return tema() == QLatin1String("E"); }
    int backupAutomatico() const;
    bool pesquisaAposEnter() const;
    QString pastaBackup() const;
    // Absent: 2. Any value is returned as read (callers decide what an unknown value means).
    int protocoloHttp() const;
    bool protocoloHttpDefinido() const;
    bool flagMovimentacao() const;
    bool flagPrincipioAtivo() const;
    int flagClasseTerapeutica() const;
    bool lancamentoMiligrama() const;

    // Generic access to the Vordane section.
    QString texto(const QString& chave, const QString& padrao = QString()) const;
    int inteiro(const QString& chave, int padrao) const;
    bool booleano(const QString& chave, bool padrao) const;
    void gravarTexto(const QString& chave, const QString& valor);
    void gravarInteiro(const QString& chave, int valor);
    void gravarBooleano(const QString& chave, bool valor);

    // Servicos section; every key has its default in one table.
    QString servico(const QString& chave) const;
    static QString padraoServico(const QString& chave);
    void gravarServico(const QString& chave, const QString& valor);

    void salvar() const { ini_.salvar(); }

private:
    QString pasta_;
    ArquivoIni ini_;
};

}  // namespace data
