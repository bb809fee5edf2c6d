#pragma once
// Reference files of the program folder: the medicine guide (MEDICAMENTOS.TXT), the raw materials
// (INSUMOS.TXT, SQL inserts checked before any runs) and the prescribers (Prescritores.txt).

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <stdexcept>
#include <vector>

namespace data {
class TDatacliente;
}

namespace registries {

inline constexpr auto ArquivoMedicamentos = "MEDICAMENTOS.TXT";
inline constexpr auto ArquivoInsumos = "INSUMOS.TXT";
inline constexpr auto ArquivoPrescritores = "Prescritores.txt";
inline constexpr auto ArquivoTabela = "TABELA.TXT";

// A reference file that cannot be read or is refused; the message is for the user.
class ErroReferencia : public std::runtime_error {
public:
    explicit ErroReferencia(const QString& mensagem) : std::runtime_error(mensagem.toStdString()), m_(mensagem) {}
    const QString& mensagem() const { return m_; }

private:
    QString m_;
};

// Progress of a long import; the windows show it, the command line ignores it.
class Andamento {
public:
    virtual ~Andamento() = default;
    virtual void iniciar(const QString& /*texto*/, int /*maximo*/) {}
    virtual void avancar() {}
    virtual void terminar() {}
};

// --- reading -------------------------------------------------------------------

// Windows code page of Brazil unless the bytes start with a UTF-8 or UTF-16 byte-order mark.
QString DecodificarReferencia(const QByteArray& bruto);
// The lines of a text (CR LF, LF or CR); the last line may lack its line end.
QStringList DividirLinhas(const QString& texto);
// Reads a reference file; ErroReferencia names the file when it is missing or unreadable.
QStringList LerLinhasReferencia(const QString& caminho);

// --- MEDICAMENTOS.TXT ----------------------------------------------------------

// One line of fixed columns (positions count characters from 1).
struct LinhaMedicamento {
    bool tomada = false;      // both presence tests (243-255 and 489-501) hold text
    int laboratorio = 0;      // 11-16, not a number: 0
    QString nomeLaboratorio;  // 17-46
    QString produto;          // 47-91
    QString apresentacao;     // 92-136
    QString codigoBarras;     // 253-265
    QString registroMS;       // 499-511
};
LinhaMedicamento LerLinhaMedicamento(const QString& linha);

struct ResultadoGuia {
    int linhas = 0;
    int gravadas = 0;      // reference rows stored
    int laboratorios = 0;  // laboratories created
};
// Fills TABELAGUIADAFARMACIA from the file. In a database of the program's own, LABORATORIOS is
// rebuilt from the same file and PRODUTOS is emptied at the end. Duplicate bar codes or
// registrations are skipped. Rows are committed in batches.
ResultadoGuia ImportarGuiaFarmacia(data::TDatacliente& dm, const QString& arquivo, Andamento* andamento = nullptr);

// --- INSUMOS.TXT -----------------------------------------------------------------

// One checked insert, rebuilt with bound values.
struct ComandoInsumo {
    int linha = 0;  // 1-based line where the statement starts
    QString tabela;
    QStringList colunas;  // empty: every column in table order
    QVariantList valores;
};

struct VerificacaoInsumos {
    std::vector<ComandoInsumo> comandos;
    int linhaRecusada = 0;  // 0: every statement accepted
    bool aceita() const { return linhaRecusada == 0; }
};
// Only plain "INSERT INTO INSUMOS" or "INSERT INTO PRINCIPIOSATIVOS" with literal values are
// accepted; the first line holding anything else refuses the file.
VerificacaoInsumos VerificarInsumos(const QStringList& linhas);
// Checks the whole file, then runs every insert in one transaction. A refused file or a failing
// statement raises ErroReferencia naming INSUMOS.TXT and the line; nothing of it is written.
int ImportarInsumos(data::TDatacliente& dm, const QString& arquivo, Andamento* andamento = nullptr);

// --- Prescritores.txt --------------------------------------------------------------

struct LinhaPrescritor {
    QString registro;  // 1-10
    QString estado;    // 11-12
    QString nome;      // 16-115
};
LinhaPrescritor LerLinhaPrescritor(const QString& linha);
// The 27 states in the order of the prescription screen.
const QStringList& Estados();
int ContarPrescritores(const QStringList& linhas, const QString& estado);
// Inserts the CRM prescribers of each state (in the order of Estados()); a line the database
// refuses is skipped. Returns the rows inserted. `aoIniciarEstado` reports each state before it runs.
int ImportarPrescritores(data::TDatacliente& dm, const QStringList& linhas, const QStringList& estados,
                         Andamento* andamento = nullptr);

// --- shipped files ----------------------------------------------------------------

// The reference files shipped with the program (names).
QStringList ArquivosReferencia();
// Copies every shipped reference file missing from the folder; returns the names copied.
QStringList CopiarReferenciasPadrao(const QString& pasta);

}  // namespace registries
