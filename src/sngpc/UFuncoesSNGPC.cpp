/*
 * Writes the SNGPC XML documents from the Firebird database, either movement over a date range or
 * inventory on a date, and reads the credentials, service address and certificate file from the
 * configuration. The sngpcxml functions convert single values into ISO-8859-1 text and into the
 * layout's codes. Escritor buffers indented CR LF lines and writes them to a QIODevice in blocks.
 * Movimentacao writes each section from cursors that ConsultaMovimento opens per product type
 * inside one read-only transaction. EscreverMovimentacao and EscreverInventario fix the section
 * order; gravar wraps them in QSaveFile so a file is replaced only when complete, and the
 * Documento functions produce the same bytes in memory.
 */
#include "sngpc/UFuncoesSNGPC.h"

#include "common/Texto.h"
#include "data/Configuracao.h"
#include "data/UDatacliente.h"
#include "data/fb/Firebird.h"
#include "sngpc/SNGPC_WS.h"

#include <QBuffer>
#include <QDir>
#include <QSaveFile>

#include <optional>
#include <stdexcept>

namespace sngpcxml {

namespace {

// Windows-1252 meaning of the C1 codes 0x80..0x9F (0: unassigned).
constexpr char16_t kCp1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Writes a code below 0x100 as one byte, escaping the three characters that XML reserves in text;
// quotes are left as they are.
void anexarLatin1(QByteArray& out, char32_t c) {
    switch (c) {
        case '&':
            out.append("&amp;");
            return;
        case '<':
            out.append("&lt;");
            return;
        case '>':
            out.append("&gt;");
            return;
        default:
            out.append(static_cast<char>(c));
    }
}

// A character outside ISO-8859-1, written with what ISO-8859-1 has.
void anexarSubstituto(QByteArray& out, char32_t c) {
    // An empty replacement means SubstitutoLatin1 has none, and a single '?' is written.
    const QByteArray s = SubstitutoLatin1(c);
    if (s.isEmpty()) {
        out.append('?');
        return;
    }
    // Each replacement byte goes through anexarLatin1, so a replacement containing & or < is still
    // escaped.
    for (const char ch : s) anexarLatin1(out, static_cast<unsigned char>(ch));
}

// Stored code against a code of the layout; the blanks that pad CHAR columns do not count.
bool igual(const QString& valor, const char* codigo, Qt::CaseSensitivity cs) {
    // Only trailing whitespace is dropped; leading blanks still count, so " C" does not equal "C".
    QStringView v(valor);
    while (!v.isEmpty() && v.back().isSpace()) v.chop(1);
    return v.compare(QLatin1String(codigo), cs) == 0;
}

// The first entry that matches, ignoring case, gives the result; no match gives outro. For
// example, "fr  " with the transformation table gives "2", and "XX" gives the fallback "1".
QString mapear(const QString& valor, std::initializer_list<std::pair<const char*, const char*>> tabela,
               const char* outro) {
    for (const auto& [de, para] : tabela)
        if (igual(valor, de, Qt::CaseInsensitive)) return QString::fromLatin1(para);
    return QString::fromLatin1(outro);
}

}  // namespace

// Converts each UTF-16 unit. Controls below 0x20 and DEL become spaces, including tabs and line
// breaks, so a value never breaks the line layout. Codes 0x80..0x9F are read as Windows-1252 and
// replaced, and unassigned ones become spaces. Codes 0xA0..0xFF pass as single bytes. A valid
// surrogate pair is joined and replaced as one character, a lone surrogate becomes '?', and any
// other code above 0xFF is replaced.
void AnexarTexto(QByteArray& destino, QStringView texto) {
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char16_t u = texto[i].unicode();
        if (u < 0x80) {
            if (u < 0x20 || u == 0x7F)
                destino.append(' ');
            else
                anexarLatin1(destino, u);
        } else if (u < 0xA0) {
            const char16_t w = kCp1252[u - 0x80];
            if (w == 0)
                destino.append(' ');
            else
                anexarSubstituto(destino, w);
        } else if (u <= 0xFF) {
            // These codes are identical in ISO-8859-1 and none is reserved by XML, so no escaping
            // is needed.
            destino.append(static_cast<char>(u));
        } else if (QChar::isHighSurrogate(u) && i + 1 < texto.size() && texto[i + 1].isLowSurrogate()) {
            anexarSubstituto(destino, QChar::surrogateToUcs4(u, texto[i + 1].unicode()));
            // Skips the low half that the pair has already consumed.
            ++i;
        } else if (QChar::isSurrogate(u)) {
            destino.append('?');
        } else {
            anexarSubstituto(destino, u);
        }
    }
}

QByteArray Texto(QStringView texto) {
    QByteArray b;
    AnexarTexto(b, texto);
    return b;
}

QString Data(const QVariant& valor, const QDate& reserva) {
    // Only a QDate variant counts; a string or null falls back to reserva. For example, a null
    // DATANOTA with a valid DATARECEBIMENTO yields the receipt date as yyyy-MM-dd. With neither
    // date valid, the element is empty.
    QDate d = valor.typeId() == QMetaType::QDate ? valor.toDate() : QDate();
    if (!d.isValid()) d = reserva;
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString QuantidadeMedicamento(const QVariant& valor) {
    if (valor.isNull()) return QString();
    // Scale 6 keeps fractions exactly, and rescaling to 0 gives whole units. If that gives 0 while
    // the value is positive, 1 is sent instead, so a tiny quantity such as raw value 1 at scale 6
    // is never reported as zero.
    const fb::Decimal exato = fb::toDecimal(valor, 6);
    qint64 inteiro = exato.rescaled(0).value;
    if (inteiro == 0 && exato.value > 0) inteiro = 1;
    return QString::number(inteiro);
}

QString QuantidadeInsumo(const QVariant& valor) {
    // A null quantity yields an empty element rather than 0.
    return valor.isNull() ? QString() : fb::toDecimal(valor, 6).toString();
}

QString QuantidadeUnidades(const QVariant& valor) {
    // Counts of pharmaceutical units keep one decimal place.
    return valor.isNull() ? QString() : fb::toDecimal(valor, 1).toString();
}

QString TipoOperacaoEntrada(const QString& origem) {
    // "C" in any case gives "1"; anything else, empty included, gives "2".
    return mapear(origem, {{"C", "1"}}, "2");
}

QString ClasseTerapeutica(const QString& classe) {
    return mapear(classe, {{"A", "1"}}, "2");
}

QString UnidadeMedicamento(const QString& unidade) {
    // Case-sensitive here: "Cx" gives "1" but "CX" gives "2", unlike
    // UnidadeMedicamentoTransformacao, which ignores case.
    return igual(unidade, "Cx", Qt::CaseSensitive) ? QStringLiteral("1") : QStringLiteral("2");
}

QString UnidadeMedicamentoTransformacao(const QString& unidade) {
    // An unknown or empty unit falls back to "1", the same code as CX.
    return mapear(unidade, {{"CX", "1"}, {"FR", "2"}}, "1");
}

QString UnidadeInsumo(const QString& unidade) {
    return mapear(unidade, {{"GR", "1"}, {"ML", "2"}, {"UN", "3"}}, "1");
}

QString UnidadeInsumoInventario(const QString& unidade) {
    // Unlike UnidadeInsumo, no match yields an empty string, and EscreverInventario then leaves
    // tipoUnidade out.
    return mapear(unidade, {{"GR", "1"}, {"ML", "2"}, {"UN", "3"}}, "");
}

QString UnidadeFarmacotecnica(const QString& unidade) {
    return mapear(unidade, {{"GR", "1"}, {"CA", "2"}, {"CO", "3"}, {"ML", "4"}}, "1");
}

QString UsoProlongado(const QString& usoContinuo) {
    // Only an exact "Y" gives "S"; a lowercase "y" gives "N".
    return igual(usoContinuo, "Y", Qt::CaseSensitive) ? QStringLiteral("S") : QStringLiteral("N");
}

QString UnidadeIdade(const QString& unidade) {
    // Only an exact "A" gives "1"; anything else, empty included, gives "2".
    return igual(unidade, "A", Qt::CaseSensitive) ? QStringLiteral("1") : QStringLiteral("2");
}

QString Sexo(const QString& sexo) {
    // Only an exact "M" gives "1"; anything else, empty included, gives "2".
    return igual(sexo, "M", Qt::CaseSensitive) ? QStringLiteral("1") : QStringLiteral("2");
}

}  // namespace sngpcxml

namespace {

using namespace sngpcxml;

// The fixed date of every transformation entry.
constexpr char16_t kDataTransformacaoEntrada[] = u"2012-01-02";
// Indentation of usoProlongado in the transformation sales: six spaces, two tabs, ten spaces.
constexpr char kRecuoUsoProlongadoTransformacao[] = "      \t\t          ";

// The document as lines: every line indented, ended by CR LF, text in ISO-8859-1. Lines
// gather in a buffer that goes to the device in blocks, so memory stays small.
// The destination refused the bytes; the caller that knows the file names it.
class EErroGravacao : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Collects output in out_ and writes it to destino_ whenever it reaches kBloco bytes. The caller
// must call descarregar at the end, or the last partial block never reaches the device. A short
// write throws EErroGravacao, which gravar turns into an error naming the file.
class Escritor {
public:
    // The extra 4096 bytes let the buffer pass kBloco by one line without reallocating.
    explicit Escritor(QIODevice& destino) : destino_(destino) { out_.reserve(kBloco + 4096); }

    void linha(const char* texto) {
        out_.append(texto);
        out_.append("\r\n");
        talvezDescarregar();
    }
    void abre(int recuo, const char* nome) {
        espacos(recuo);
        out_.append('<').append(nome).append(">\r\n");
        talvezDescarregar();
    }
    void fecha(int recuo, const char* nome) {
        espacos(recuo);
        out_.append("</").append(nome).append(">\r\n");
        talvezDescarregar();
    }
    void campo(int recuo, const char* nome, QStringView valor) {
        espacos(recuo);
        conteudo(nome, valor);
    }
    // Writes the indentation string verbatim, for the single line that mixes tabs and spaces.
    void campo(const char* recuo, const char* nome, QStringView valor) {
        out_.append(recuo);
        conteudo(nome, valor);
    }
    void descarregar() {
        if (out_.isEmpty()) return;
        // Any write shorter than the buffer counts as a failure, and the device's error text goes
        // into the message.
        if (destino_.write(out_) != out_.size())
            throw EErroGravacao(
                QStringLiteral("Não foi possível gravar o arquivo: %1").arg(destino_.errorString()).toStdString());
        out_.resize(0);  // keeps the capacity
    }

private:
    static constexpr qsizetype kBloco = 256 * 1024;

    // All indentation comes from one 32-space literal, so n must stay between 0 and 32; the
    // deepest used is 18.
    void espacos(int n) { out_.append(QByteArrayView("                                ", n)); }
    void conteudo(const char* nome, QStringView valor) {
        out_.append('<').append(nome).append('>');
        AnexarTexto(out_, valor);
        out_.append("</").append(nome).append(">\r\n");
        talvezDescarregar();
    }
    void talvezDescarregar() {
        // Checked only after complete lines, so a block may exceed kBloco by up to one line.
        if (out_.size() >= kBloco) descarregar();
    }

    QIODevice& destino_;
    QByteArray out_;
};

// Column i as text; a null value gives an empty string.
QString texto(const fb::Row& r, int i) {
    return r.at(i).toString();
}

// Walks the rows as documents: consecutive rows with the same key (column 0) form one,
// whose heading and closing come from its first row.
template <class Abertura, class Item, class Fechamento>
void porDocumento(fb::Cursor& c, Abertura abertura, Item item, Fechamento fechamento) {
    // Needs rows ordered by key so that a document's rows are adjacent; a key that reappears later
    // opens a second document. The first row is kept as a copy so that the heading and the closing
    // both use it after the cursor has moved on.
    bool ha = c.next();
    while (ha) {
        const fb::Row primeira = c.row();
        const QVariant chave = primeira.at(0);
        abertura(primeira);
        do {
            item(c.row());
            ha = c.next();
        } while (ha && c.row().at(0) == chave);
        fechamento(primeira);
    }
}

// Unlike porDocumento, each row is handled on its own, with no grouping.
template <class Linha>
void porLinha(fb::Cursor& c, Linha linha) {
    while (c.next()) linha(c.row());
}

// --- the four movement queries (column 0 is always the document key) -------------------------
// The joins compare the header's key plus zero so that the header's date index drives them: a
// database filled after it was created keeps index selectivity 0, and the optimiser would
// otherwise read every item row of the type and look its header up.

const char* const kSqlEntradas =
    "SELECT E.SEQUENCIAL, E.ORIGEM, E.DATANOTA, E.DATARECEBIMENTO, E.NUMERONOTA, E.CNPJFORNECEDOR, "
    "I.REGISTROMS, I.LOTE, I.QUANTIDADE, I.UNIDADEMEDIDA, I.CLASSETERAPEUTICA, "
    "I.QUANTMEDICAMENTOTRANSFORMACAO, I.UNIDADEMEDICAMENTOTRANSFORMACAO "
    "FROM ENTRADACONTROLADOS E JOIN ITENSENTRADACONTROLADOS I ON I.SEQUENCIALENTRADA = E.SEQUENCIAL + 0 "
    "WHERE I.TIPO = :TIPO AND E.DATARECEBIMENTO BETWEEN :DATAINICIAL AND :DATAFINAL "
    "ORDER BY E.DATARECEBIMENTO, E.SEQUENCIAL, I.SEQUENCIAL";
// Positions in kSqlEntradas's SELECT list; the order must match the list.
enum {
    E_SEQ,
    E_ORIGEM,
    E_DATANOTA,
    E_DATAREC,
    E_NUMERONOTA,
    E_CNPJFORN,
    E_REGMS,
    E_LOTE,
    E_QTD,
    E_UNID,
    E_CLASSE,
    E_QTDMEDIC,
    E_UNIDMEDIC
};

const char* const kSqlSaidas =
    "SELECT S.SEQUENCIAL, S.DATAVENDA, S.TIPORECEITUARIO, S.NUMERONOTIFICACAO, S.DATAPRESCRICAO, "
    "S.NOMEPRESCRITOR, S.REGPROFISSIONAL, S.CONSELHOPROFISSIONAL, S.UFCONSELHO, S.NOMECOMPRADOR, "
    "S.TIPODOCUMENTO, S.NUMERODOCUMENTO, S.ORGAOEXPEDIDOR, S.UFDOCUMENTO, S.TIPODEUSO, S.NOMEPACIENTE, "
    "S.IDADEPACIENTE, S.UNIDADEIDADEPACIENTE, S.SEXOPACIENTE, I.REGISTROMS, I.LOTE, I.QUANTIDADE, "
    "I.CNPJFORNECEDOR, I.QUANTUNIDADEINSUMO, I.UNIDADEMEDIDA, I.UNIDADEFARMACOTECNICA, I.USOCONTINUO, I.CID10 "
    "FROM SAIDACONTROLADOS S JOIN ITENSSAIDACONTROLADOS I ON I.SEQUENCIALSAIDA = S.SEQUENCIAL + 0 "
    "WHERE I.TIPOPRODUTO = :TIPO AND S.DATAVENDA BETWEEN :DATAINICIAL AND :DATAFINAL "
    "ORDER BY S.DATAVENDA, S.SEQUENCIAL, I.SEQUENCIAL";
// Positions in kSqlSaidas's SELECT list; header columns first, then the item columns from
// REGISTROMS on.
enum {
    S_SEQ,
    S_DATAVENDA,
    S_TIPORECEITA,
    S_NOTIFICACAO,
    S_DATAPRESCRICAO,
    S_PRESCRITOR,
    S_REGPROF,
    S_CONSELHO,
    S_UFCONSELHO,
    S_COMPRADOR,
    S_TIPODOC,
    S_NUMERODOC,
    S_ORGAO,
    S_UFDOC,
    S_USO,
    S_PACIENTE,
    S_IDADE,
    S_UNIDADEIDADE,
    S_SEXO,
    S_REGMS,
    S_LOTE,
    S_QTD,
    S_CNPJFORN,
    S_QTDUNIDINSUMO,
    S_UNID,
    S_UNIDFARM,
    S_USOCONTINUO,
    S_CID
};

const char* const kSqlPerdas =
    "SELECT SEQUENCIAL, DATAPERDA, REGISTROMS, LOTE, QUANTIDADE, MOTIVO, UNIDADEMEDIDA, CNPJFORNECEDOR "
    "FROM ITENSPERDA WHERE TIPO = :TIPO AND DATAPERDA BETWEEN :DATAINICIAL AND :DATAFINAL "
    "ORDER BY DATAPERDA, SEQUENCIAL";
// Positions in kSqlPerdas's SELECT list; each loss row is handled alone, so SEQUENCIAL serves only
// for ordering.
enum { P_SEQ, P_DATA, P_REGMS, P_LOTE, P_QTD, P_MOTIVO, P_UNID, P_CNPJFORN };

const char* const kSqlTransferencias =
    "SELECT T.SEQUENCIAL, T.DATANOTA, T.DATATRANSFERENCIA, T.NUMERONOTA, T.CNPJDESTINO, "
    "I.REGISTROMS, I.LOTE, I.QUANTIDADE, I.UNIDADEMEDIDA, I.CNPJFORNECEDOR "
    "FROM ITENSTRANSFERENCIAANVISA I JOIN TRANSFERENCIAANVISA T ON I.SEQUENCIALTRANSFERENCIA = T.SEQUENCIAL + 0 "
    "WHERE I.TIPO = :TIPO AND T.DATATRANSFERENCIA BETWEEN :DATAINICIAL AND :DATAFINAL "
    "ORDER BY T.DATATRANSFERENCIA, T.SEQUENCIAL, I.SEQUENCIAL";
// Positions in kSqlTransferencias's SELECT list.
enum { T_SEQ, T_DATANOTA, T_DATA, T_NUMERONOTA, T_CNPJDESTINO, T_REGMS, T_LOTE, T_QTD, T_UNID, T_CNPJFORN };

// The company values of the headers.
struct Emissor {
    QString cnpj;  // digits
    QString cpf;   // as stored
};

// Homologation builds use the fixed demonstration values. Otherwise the TBPadrao cursor is opened
// if needed and its current row is read. Only the CNPJ is reduced to digits here; the inventory
// reduces the CPF itself.
Emissor lerEmissor(data::TDatacliente& dm) {
#ifdef FV_HOMOLOGACAO
    Q_UNUSED(dm);
    return {QString::fromLatin1(kSNGPCHomologacaoCNPJ), QString::fromLatin1(kSNGPCHomologacaoCPF)};
#else
    data::Consulta& padrao = dm.cursor(QStringLiteral("TBPadrao"));
    if (!padrao.aberta()) padrao.abrir();
    return {ExtraiNumero(padrao.valor(QStringLiteral("CGC")).toString()),
            padrao.valor(QStringLiteral("CPFRESPONSAVELANVISA")).toString()};
#endif
}

// One query of the movement file, prepared once and opened per product type.
class ConsultaMovimento {
public:
    // The statement is prepared once with both dates. abrir then changes only TIPO, so each query
    // serves all three product types.
    ConsultaMovimento(fb::Transaction& t, const char* sql, const QDate& inicio, const QDate& fim)
        : st_(t, QString::fromLatin1(sql)) {
        st_.set(QStringLiteral("DATAINICIAL"), inicio);
        st_.set(QStringLiteral("DATAFINAL"), fim);
    }
    // Each caller keeps the returned cursor only while one section is written.
    std::unique_ptr<fb::Cursor> abrir(const char* tipo) {
        st_.set(QStringLiteral("TIPO"), QString::fromLatin1(tipo));
        return st_.open();
    }

private:
    fb::Statement st_;
};

// Sections 2, 6 and 10 share their heading; each has its own names and indentation.
struct LayoutVenda {
    const char* secao;
    // The section's closing tag uses this indentation, while the opening always uses 6; the two
    // differ for transformation (12) and input (9) sales.
    int recuoFimSecao;
    int recuo;            // heading lines, block tags, items and the sale date
    int recuoPrescritor;  // inside the prescriber block
    int recuoPessoa;      // inside the buyer and patient blocks
    const char* tipoReceituario;
    const char* numeroNotificacao;
    const char* dataPrescricao;
    const char* prescritor;
    const char* uso;
    const char* comprador;
    const char* paciente;
    const char* dataVenda;
    // Only medicine sales trim orgaoExpedidor; the other layouts write it as stored.
    bool orgaoAparado;
};

const LayoutVenda kVendaMedicamento{"saidaMedicamentoVendaAoConsumidor",
                                    6,
                                    8,
                                    10,
                                    10,
                                    "tipoReceituarioMedicamento",
                                    "numeroNotificacaoMedicamento",
                                    "dataPrescricaoMedicamento",
                                    "prescritorMedicamento",
                                    "usoMedicamento",
                                    "compradorMedicamento",
                                    "pacienteMedicamento",
                                    "dataVendaMedicamento",
                                    true};
const LayoutVenda kVendaTransformacao{"saidaMedicamentoTransformacaoVendaAoConsumidor",
                                      12,
                                      14,
                                      18,
                                      18,
                                      "tipoReceituarioMedicamento",
                                      "numeroNotificacaoMedicamento",
                                      "dataPrescricaoMedicamento",
                                      "prescritorMedicamento",
                                      "usoMedicamento",
                                      "compradorMedicamento",
                                      "pacienteMedicamento",
                                      "dataVendaMedicamento",
                                      false};
const LayoutVenda kVendaInsumo{"saidaInsumoVendaAoConsumidor",
                               6,
                               9,
                               16,
                               15,
                               "tipoReceituarioInsumo",
                               "numeroNotificacaoInsumo",
                               "dataPrescricaoInsumo",
                               "prescritorInsumo",
                               "usoInsumo",
                               "compradorInsumo",
                               "pacienteInsumo",
                               "dataVendaInsumo",
                               false};

// Writes every section of the movement file through the shared Escritor, with indentation fixed
// per element. cnpj_ holds the company's CNPJ in digits, used as the destination of entries and
// the origin of transfers.
class Movimentacao {
public:
    Movimentacao(Escritor& x, const QString& cnpjEmpresa) : x_(x), cnpj_(cnpjEmpresa) {}

    // Sections 1 and 9.
    void entradas(fb::Cursor& c, bool insumo) {
        const char* secao = insumo ? "entradaInsumos" : "entradaMedicamentos";
        const char* nota = insumo ? "notaFiscalEntradaInsumo" : "notaFiscalEntradaMedicamento";
        // The invoice block and its fields are indented 8 and 10 for medicines, 11 and 18 for
        // inputs.
        const int rNota = insumo ? 11 : 8;
        const int rCampos = insumo ? 18 : 10;
        porDocumento(
            c,
            [&](const fb::Row& r) {
                x_.abre(6, secao);
                x_.abre(rNota, nota);
                x_.campo(rCampos, "numeroNotaFiscal", texto(r, E_NUMERONOTA));
                x_.campo(rCampos, "tipoOperacaoNotaFiscal", TipoOperacaoEntrada(texto(r, E_ORIGEM)));
                // The invoice date falls back to the receipt date when absent.
                x_.campo(rCampos, "dataNotaFiscal", Data(r.at(E_DATANOTA), r.at(E_DATAREC).toDate()));
                // The supplier CNPJ is reduced to digits in the header, while insumoCNPJFornecedor
                // in the items is written as stored.
                x_.campo(rCampos, "cnpjOrigem", ExtraiNumero(texto(r, E_CNPJFORN)));
                x_.campo(rCampos, "cnpjDestino", cnpj_);
                x_.fecha(rNota, nota);
            },
            [&](const fb::Row& r) {
                if (insumo) {
                    x_.abre(8, "insumoEntrada");
                    x_.campo(15, "classeTerapeutica", ClasseTerapeutica(texto(r, E_CLASSE)));
                    x_.campo(15, "codigoInsumo", texto(r, E_REGMS));
                    x_.campo(15, "numeroLoteInsumo", texto(r, E_LOTE));
                    x_.campo(15, "insumoCNPJFornecedor", texto(r, E_CNPJFORN));
                    x_.campo(15, "quantidadeInsumo", QuantidadeInsumo(r.at(E_QTD)));
                    x_.campo(15, "tipoUnidade", UnidadeInsumo(texto(r, E_UNID)));
                    x_.fecha(8, "insumoEntrada");
                } else {
                    x_.abre(8, "medicamentoEntrada");
                    x_.campo(10, "classeTerapeutica", ClasseTerapeutica(texto(r, E_CLASSE)));
                    x_.campo(10, "registroMSMedicamento", texto(r, E_REGMS));
                    x_.campo(10, "numeroLoteMedicamento", texto(r, E_LOTE));
                    x_.campo(10, "quantidadeMedicamento", QuantidadeMedicamento(r.at(E_QTD)));
                    x_.campo(10, "unidadeMedidaMedicamento", UnidadeMedicamento(texto(r, E_UNID)));
                    x_.fecha(8, "medicamentoEntrada");
                }
            },
            [&](const fb::Row& r) {
                // The receipt date comes from the document's first row and precedes the closing
                // tag.
                if (insumo)
                    x_.campo(11, "dataRecebimentoInsumo", Data(r.at(E_DATAREC)));
                else
                    x_.campo(8, "dataRecebimentoMedicamento", Data(r.at(E_DATAREC)));
                x_.fecha(6, secao);
            });
    }

    // Section 5: one element per item row.
    void entradasTransformacao(fb::Cursor& c) {
        // Section 5 has no invoice header. The medicine quantity comes from
        // QUANTMEDICAMENTOTRANSFORMACAO and the input quantity from QUANTIDADE.
        porLinha(c, [&](const fb::Row& r) {
            x_.abre(6, "entradaMedicamentoTransformacao");
            x_.abre(11, "medicamentoTransformacaoEntrada");
            x_.campo(18, "registroMSMedicamento", texto(r, E_REGMS));
            x_.campo(18, "numeroLoteMedicamento", texto(r, E_LOTE));
            x_.campo(18, "quantidadeMedicamento", QuantidadeMedicamento(r.at(E_QTDMEDIC)));
            x_.campo(18, "unidadeMedidaMedicamento", UnidadeMedicamentoTransformacao(texto(r, E_UNIDMEDIC)));
            x_.campo(18, "quantidadeInsumo", QuantidadeInsumo(r.at(E_QTD)));
            x_.campo(18, "unidadeDeMedidaDoInsumo", UnidadeInsumo(texto(r, E_UNID)));
            x_.fecha(11, "medicamentoTransformacaoEntrada");
            // Always the fixed date, never a date from the row.
            x_.campo(11, "dataTransformacaoEntrada", kDataTransformacaoEntrada);
            x_.fecha(6, "entradaMedicamentoTransformacao");
        });
    }

    // Sections 2, 6 and 10.
    void vendas(fb::Cursor& c, const LayoutVenda& l, char tipo) {
        // tipo 'M' is medicines, 'T' is transformation, and any other value is treated as input.
        porDocumento(
            c, [&](const fb::Row& r) { cabecalhoVenda(r, l); },
            [&](const fb::Row& r) {
                if (tipo == 'M')
                    itemVendaMedicamento(r);
                else if (tipo == 'T')
                    itemVendaTransformacao(r);
                else
                    itemVendaInsumo(r);
            },
            [&](const fb::Row& r) {
                // The sale date from the document's first row closes the document.
                x_.campo(l.recuo, l.dataVenda, Data(r.at(S_DATAVENDA)));
                x_.fecha(l.recuoFimSecao, l.secao);
            });
    }

    // Sections 3, 7 and 11.
    void transferencias(fb::Cursor& c, char tipo) {
        const bool insumo = tipo == 'I';
        // The section name depends on tipo, but the invoice and date names only distinguish inputs
        // from the rest.
        const char* secao = tipo == 'M'   ? "saidaMedicamentoTransferencia"
                            : tipo == 'T' ? "saidaMedicamentoTransformacaoTransferencia"
                                          : "saidaInsumoTransferencia";
        const char* nota = insumo ? "notaFiscalTransferenciaInsumo" : "notaFiscalTransferenciaMedicamento";
        // Invoice block at 8 for inputs and 9 otherwise; its fields at 10 and 16.
        const int rNota = insumo ? 8 : 9;
        const int rCampos = insumo ? 10 : 16;
        porDocumento(
            c,
            [&](const fb::Row& r) {
                const QString destino = texto(r, T_CNPJDESTINO);
                x_.abre(6, secao);
                x_.abre(rNota, nota);
                x_.campo(rCampos, "numeroNotaFiscal", texto(r, T_NUMERONOTA));
                // Every transfer is sent with operation type "2".
                x_.campo(rCampos, "tipoOperacaoNotaFiscal", u"2");
                x_.campo(rCampos, "dataNotaFiscal", Data(r.at(T_DATANOTA), r.at(T_DATA).toDate()));
                x_.campo(rCampos, "cnpjOrigem", cnpj_);
                // Only medicine transfers reduce the destination CNPJ to digits; transformation
                // and input transfers write it as stored.
                x_.campo(rCampos, "cnpjDestino", tipo == 'M' ? ExtraiNumero(destino) : destino);
                x_.fecha(rNota, nota);
            },
            [&](const fb::Row& r) {
                if (tipo == 'M') {
                    x_.abre(9, "medicamentoTransferencia");
                    x_.campo(15, "registroMSMedicamento", texto(r, T_REGMS));
                    x_.campo(15, "numeroLoteMedicamento", texto(r, T_LOTE));
                    x_.campo(15, "quantidadeMedicamento", QuantidadeMedicamento(r.at(T_QTD)));
                    x_.campo(15, "unidadeMedidaMedicamento", UnidadeMedicamento(texto(r, T_UNID)));
                    x_.fecha(9, "medicamentoTransferencia");
                } else if (tipo == 'T') {
                    x_.abre(9, "medicamentoTransferencia");
                    x_.campo(16, "registroMSMedicamento", texto(r, T_REGMS));
                    x_.campo(16, "numeroLoteMedicamento", texto(r, T_LOTE));
                    x_.campo(16, "quantidadeInsumo", QuantidadeInsumo(r.at(T_QTD)));
                    x_.campo(16, "unidadeDeMedidaDoInsumo", UnidadeInsumo(texto(r, T_UNID)));
                    x_.fecha(9, "medicamentoTransferencia");
                } else {
                    x_.abre(8, "insumoTransferencia");
                    x_.campo(10, "codigoInsumo", texto(r, T_REGMS));
                    x_.campo(10, "numeroLoteInsumo", texto(r, T_LOTE));
                    x_.campo(10, "insumoCNPJFornecedor", texto(r, T_CNPJFORN));
                    x_.campo(10, "quantidadeInsumo", QuantidadeInsumo(r.at(T_QTD)));
                    x_.campo(10, "tipoUnidade", UnidadeInsumo(texto(r, T_UNID)));
                    x_.fecha(8, "insumoTransferencia");
                }
            },
            [&](const fb::Row& r) {
                // The transfer date of the first row closes the document, at the invoice block's
                // indentation.
                x_.campo(insumo ? 8 : 9, insumo ? "dataTransferenciaInsumo" : "dataTransferenciaMedicamento",
                         Data(r.at(T_DATA)));
                x_.fecha(6, secao);
            });
    }

    // Sections 4, 8 and 12: one element per loss row.
    void perdas(fb::Cursor& c, char tipo) {
        // Each loss row becomes a complete section element; the input branch ends early with
        // return, and the code after it handles 'M' and 'T'.
        porLinha(c, [&](const fb::Row& r) {
            if (tipo == 'I') {
                x_.abre(6, "saidaInsumoPerda");
                x_.campo(8, "motivoPerdaInsumo", texto(r, P_MOTIVO));
                x_.abre(8, "substanciaInsumoPerda");
                x_.abre(10, "insumoPerda");
                x_.campo(12, "codigoInsumo", texto(r, P_REGMS));
                x_.campo(12, "numeroLoteInsumo", texto(r, P_LOTE));
                x_.campo(12, "insumoCNPJFornecedor", texto(r, P_CNPJFORN));
                x_.fecha(10, "insumoPerda");
                x_.campo(10, "quantidadeInsumoPerda", QuantidadeInsumo(r.at(P_QTD)));
                x_.campo(10, "tipoUnidadePerda", UnidadeInsumo(texto(r, P_UNID)));
                x_.fecha(8, "substanciaInsumoPerda");
                x_.campo(8, "dataPerdaInsumo", Data(r.at(P_DATA)));
                // The supplier CNPJ is written a second time at section level, after the loss
                // date.
                x_.campo(8, "insumoCNPJFornecedor", texto(r, P_CNPJFORN));
                x_.fecha(6, "saidaInsumoPerda");
                return;
            }
            const bool transformacao = tipo == 'T';
            const char* secao = transformacao ? "saidaMedicamentoTransformacaoPerda" : "saidaMedicamentoPerda";
            // Medicine loss fields are indented 10 and transformation loss fields 12, inside the
            // same medicamentoPerda block.
            const int rItem = transformacao ? 12 : 10;
            x_.abre(6, secao);
            x_.campo(8, "motivoPerdaMedicamento", texto(r, P_MOTIVO));
            x_.abre(8, "medicamentoPerda");
            x_.campo(rItem, "registroMSMedicamento", texto(r, P_REGMS));
            x_.campo(rItem, "numeroLoteMedicamento", texto(r, P_LOTE));
            if (transformacao) {
                x_.campo(rItem, "quantidadeInsumo", QuantidadeInsumo(r.at(P_QTD)));
                x_.campo(rItem, "unidadeDeMedidaDoInsumo", UnidadeInsumo(texto(r, P_UNID)));
            } else {
                x_.campo(rItem, "quantidadeMedicamento", QuantidadeMedicamento(r.at(P_QTD)));
                x_.campo(rItem, "unidadeMedidaMedicamento", UnidadeMedicamento(texto(r, P_UNID)));
            }
            x_.fecha(8, "medicamentoPerda");
            x_.campo(8, "dataPerdaMedicamento", Data(r.at(P_DATA)));
            x_.fecha(6, secao);
        });
    }

private:
    // The prescription date falls back to the sale date. The buyer and patient blocks appear only
    // when their names are not blank.
    void cabecalhoVenda(const fb::Row& r, const LayoutVenda& l) {
        const int c = l.recuo;
        x_.abre(6, l.secao);
        x_.campo(c, l.tipoReceituario, texto(r, S_TIPORECEITA));
        x_.campo(c, l.numeroNotificacao, texto(r, S_NOTIFICACAO));
        x_.campo(c, l.dataPrescricao, Data(r.at(S_DATAPRESCRICAO), r.at(S_DATAVENDA).toDate()));
        x_.abre(c, l.prescritor);
        x_.campo(l.recuoPrescritor, "nomePrescritor", texto(r, S_PRESCRITOR));
        x_.campo(l.recuoPrescritor, "numeroRegistroProfissional", texto(r, S_REGPROF));
        x_.campo(l.recuoPrescritor, "conselhoProfissional", texto(r, S_CONSELHO));
        x_.campo(l.recuoPrescritor, "UFConselho", texto(r, S_UFCONSELHO));
        x_.fecha(c, l.prescritor);
        x_.campo(c, l.uso, texto(r, S_USO));
        const int p = l.recuoPessoa;
        // A blank buyer name leaves out the whole block, including the document fields.
        if (!texto(r, S_COMPRADOR).trimmed().isEmpty()) {
            const QString orgao = texto(r, S_ORGAO);
            x_.abre(c, l.comprador);
            x_.campo(p, "nomeComprador", texto(r, S_COMPRADOR));
            x_.campo(p, "tipoDocumento", texto(r, S_TIPODOC));
            x_.campo(p, "numeroDocumento", texto(r, S_NUMERODOC));
            x_.campo(p, "orgaoExpedidor", l.orgaoAparado ? orgao.trimmed() : orgao);
            x_.campo(p, "UFEmissaoDocumento", texto(r, S_UFDOC));
            x_.fecha(c, l.comprador);
        }
        if (!texto(r, S_PACIENTE).trimmed().isEmpty()) {
            x_.abre(c, l.paciente);
            x_.campo(p, "nome", texto(r, S_PACIENTE));
            x_.campo(p, "idade", texto(r, S_IDADE));
            x_.campo(p, "unidadeIdade", UnidadeIdade(texto(r, S_UNIDADEIDADE)));
            x_.campo(p, "sexo", Sexo(texto(r, S_SEXO)));
            // CID10 is an item column, so the patient's cid comes from the document's first item
            // row.
            x_.campo(p, "cid", texto(r, S_CID));
            x_.fecha(c, l.paciente);
        }
    }

    void itemVendaMedicamento(const fb::Row& r) {
        x_.abre(8, "medicamentoVenda");
        x_.campo(10, "usoProlongado", UsoProlongado(texto(r, S_USOCONTINUO)));
        x_.campo(10, "registroMSMedicamento", texto(r, S_REGMS));
        x_.campo(10, "numeroLoteMedicamento", texto(r, S_LOTE));
        x_.campo(10, "quantidadeMedicamento", QuantidadeMedicamento(r.at(S_QTD)));
        x_.campo(10, "unidadeMedidaMedicamento", UnidadeMedicamento(texto(r, S_UNID)));
        x_.fecha(8, "medicamentoVenda");
    }

    void itemVendaTransformacao(const fb::Row& r) {
        x_.abre(14, "medicamentoVenda");
        // The only line indented with tabs, through the string overload of campo.
        x_.campo(kRecuoUsoProlongadoTransformacao, "usoProlongado", UsoProlongado(texto(r, S_USOCONTINUO)));
        x_.campo(18, "registroMSMedicamento", texto(r, S_REGMS));
        x_.campo(18, "numeroLoteMedicamento", texto(r, S_LOTE));
        x_.campo(18, "quantidadeDeInsumoPorUnidadeFarmacotecnica", QuantidadeInsumo(r.at(S_QTDUNIDINSUMO)));
        x_.campo(18, "unidadeDeMedidaDoInsumo", UnidadeInsumo(texto(r, S_UNID)));
        x_.campo(18, "unidadeFarmacotecnica", UnidadeFarmacotecnica(texto(r, S_UNIDFARM)));
        // QUANTIDADE here is the count of pharmaceutical units, at scale 1, not a medicine
        // quantity.
        x_.campo(18, "quantidadeDeUnidadesFarmacotecnicas", QuantidadeUnidades(r.at(S_QTD)));
        x_.fecha(14, "medicamentoVenda");
    }

    // Sales of inputs nest the input data one level deeper, with quantity and units after the
    // inner block.
    void itemVendaInsumo(const fb::Row& r) {
        x_.abre(9, "substanciaInsumoVendaAoConsumidor");
        x_.campo(12, "usoProlongado", UsoProlongado(texto(r, S_USOCONTINUO)));
        x_.abre(12, "insumoVendaAoConsumidor");
        x_.campo(15, "codigoInsumo", texto(r, S_REGMS));
        x_.campo(15, "numeroLoteInsumo", texto(r, S_LOTE));
        x_.campo(15, "insumoCNPJFornecedor", texto(r, S_CNPJFORN));
        x_.fecha(12, "insumoVendaAoConsumidor");
        x_.campo(12, "quantidadeDeInsumoPorUnidadeFarmacotecnica", QuantidadeInsumo(r.at(S_QTDUNIDINSUMO)));
        x_.campo(12, "unidadeDeMedidaDoInsumo", UnidadeInsumo(texto(r, S_UNID)));
        x_.campo(12, "unidadeFarmacotecnica", UnidadeFarmacotecnica(texto(r, S_UNIDFARM)));
        x_.campo(12, "quantidadeDeUnidadesFarmacotecnicas", QuantidadeUnidades(r.at(S_QTD)));
        x_.fecha(9, "substanciaInsumoVendaAoConsumidor");
    }

    Escritor& x_;
    QString cnpj_;
};

// Writes the document into a temporary file that replaces the file only when complete: an
// error on the way leaves the earlier file as it was and no new one.
template <class Escrever>
QString gravar(const QString& pasta, const char* nome, Escrever escrever) {
    // The file goes into the given folder under the fixed name.
    const QString caminho = data::arquivoNaPasta(pasta, QString::fromLatin1(nome));
    QSaveFile f(caminho);
    auto falha = [&] {
        return std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                      .arg(QDir::toNativeSeparators(caminho), f.errorString())
                                      .toStdString());
    };
    // Unbuffered: a write the disk refuses fails at once. A refusal found only when QSaveFile
    // flushes its buffer at commit is not reported, and an empty file would replace the earlier one.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) throw falha();
    try {
        escrever(f);
    } catch (const EErroGravacao&) {
        // Only EErroGravacao is converted here; database errors from escrever propagate unchanged,
        // and the earlier file stays untouched because commit never runs.
        throw falha();  // the file's name and the system's reason (a full disk, ...)
    }
    // commit puts the temporary in place of the file; if it fails, the earlier file stays.
    if (!f.commit()) throw falha();
    return caminho;
}

}  // namespace

// The header and the opening tags are buffered before any query runs. The sections follow in a
// fixed order inside one read-only transaction, and the closing tags and the final flush come
// after its commit.
void EscreverMovimentacao(data::TDatacliente& dm, const QDate& dataInicial, const QDate& dataFinal,
                          QIODevice& destino) {
    dm.GarantirConexao();
    // Read before any output, so a failure here writes nothing.
    const Emissor emissor = lerEmissor(dm);

    Escritor x(destino);
    x.linha("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
    x.linha("<mensagemSNGPC xmlns=\"urn:sngpc-schema\">");
    x.abre(2, "cabecalho");
    x.campo(4, "cnpjEmissor", emissor.cnpj);
    x.campo(4, "cpfTransmissor", emissor.cpf);
    // An invalid range date produces an empty element.
    x.campo(4, "dataInicio", Data(dataInicial));
    x.campo(4, "dataFim", Data(dataFinal));
    x.fecha(2, "cabecalho");
    x.abre(2, "corpo");
    x.abre(4, "medicamentos");

    // A single read-only transaction feeds all twelve cursors, so every section sees the same
    // database state.
    fb::Transaction t(dm.IBVordane(), fb::TransactionMode::ReadOnly);
    ConsultaMovimento entradas(t, kSqlEntradas, dataInicial, dataFinal);
    ConsultaMovimento saidas(t, kSqlSaidas, dataInicial, dataFinal);
    ConsultaMovimento perdas(t, kSqlPerdas, dataInicial, dataFinal);
    ConsultaMovimento transferencias(t, kSqlTransferencias, dataInicial, dataFinal);
    Movimentacao m(x, emissor.cnpj);

    // Medicines come first, then transformation, both inside medicamentos, then inputs inside
    // insumos. Within each type the order is entries, sales, transfers and losses.
    m.entradas(*entradas.abrir("M"), false);
    m.vendas(*saidas.abrir("M"), kVendaMedicamento, 'M');
    m.transferencias(*transferencias.abrir("M"), 'M');
    m.perdas(*perdas.abrir("M"), 'M');
    m.entradasTransformacao(*entradas.abrir("T"));
    m.vendas(*saidas.abrir("T"), kVendaTransformacao, 'T');
    m.transferencias(*transferencias.abrir("T"), 'T');
    m.perdas(*perdas.abrir("T"), 'T');
    x.fecha(4, "medicamentos");
    x.abre(4, "insumos");
    m.entradas(*entradas.abrir("I"), true);
    m.vendas(*saidas.abrir("I"), kVendaInsumo, 'I');
    m.transferencias(*transferencias.abrir("I"), 'I');
    m.perdas(*perdas.abrir("I"), 'I');
    // Committed after the last cursor is read; only closing tags remain after it.
    t.commit();

    x.fecha(4, "insumos");
    x.fecha(2, "corpo");
    x.linha("</mensagemSNGPC>");
    // The final flush; without it, the tail below kBloco would never reach destino.
    x.descarregar();
}

// Same writing scheme as the movement file, with one query over INVENTARIOANVISA run once for
// medicines and once for inputs.
void EscreverInventario(data::TDatacliente& dm, const QDate& dataInventario, QIODevice& destino) {
    dm.GarantirConexao();
    const Emissor emissor = lerEmissor(dm);

    Escritor x(destino);
    x.linha("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>");
    x.linha("<mensagemSNGPCInventario xmlns = \"urn:sngpc-schema\">");
    x.abre(2, "cabecalho");
    x.campo(4, "cnpjEmissor", emissor.cnpj);
    // The CPF is reduced to digits here, while the movement header writes it as stored.
    x.campo(4, "cpfTransmissor", ExtraiNumero(emissor.cpf));
    x.campo(4, "data", Data(dataInventario));
    x.fecha(2, "cabecalho");
    x.abre(2, "corpo");

    fb::Transaction t(dm.IBVordane(), fb::TransactionMode::ReadOnly);
    fb::Statement st(t, QStringLiteral("SELECT CODIGO, LOTE, QUANTIDADE, REGISTROMS, CNPJFORNECEDOR, UNIDADEMEDIDA, "
                                       "CLASSETERAPEUTICA FROM INVENTARIOANVISA WHERE TIPO = :TIPO "
                                       "ORDER BY NOME, CODIGO, REGISTROMS, LOTE"));
    // Positions in the SELECT list above; the order must match it.
    enum { CODIGO, LOTE, QTD, REGMS, CNPJFORN, UNID, CLASSE };

    x.abre(4, "medicamentos");
    st.set(QStringLiteral("TIPO"), QStringLiteral("M"));
    porLinha(*st.open(), [&](const fb::Row& r) {
        x.abre(6, "entradaMedicamentos");
        x.abre(8, "medicamentoEntrada");
        x.campo(10, "classeTerapeutica", ClasseTerapeutica(texto(r, CLASSE)));
        x.campo(10, "registroMSMedicamento", texto(r, REGMS));
        x.campo(10, "numeroLoteMedicamento", texto(r, LOTE));
        x.campo(10, "quantidadeMedicamento", QuantidadeMedicamento(r.at(QTD)));
        x.campo(10, "unidadeMedidaMedicamento", UnidadeMedicamento(texto(r, UNID)));
        x.fecha(8, "medicamentoEntrada");
        x.fecha(6, "entradaMedicamentos");
    });
    x.fecha(4, "medicamentos");

    x.abre(4, "insumos");
    // The same statement is reopened with TIPO "I" for inputs.
    st.set(QStringLiteral("TIPO"), QStringLiteral("I"));
    porLinha(*st.open(), [&](const fb::Row& r) {
        x.abre(6, "entradaInsumos");
        x.abre(8, "insumoEntrada");
        x.campo(10, "classeTerapeutica", ClasseTerapeutica(texto(r, CLASSE)));
        // The input code comes from CODIGO through Preenchezeros with 5, while medicines use
        // REGISTROMS.
        x.campo(10, "codigoInsumo", Preenchezeros(texto(r, CODIGO), 5));
        x.campo(10, "numeroLoteInsumo", texto(r, LOTE));
        x.campo(10, "insumoCNPJFornecedor", ExtraiNumero(texto(r, CNPJFORN)));
        x.campo(10, "quantidadeInsumo", QuantidadeInsumo(r.at(QTD)));
        const QString unidade = UnidadeInsumoInventario(texto(r, UNID));
        // An unrecognised unit leaves the element out rather than falling back.
        if (!unidade.isEmpty()) x.campo(10, "tipoUnidade", unidade);
        x.fecha(8, "insumoEntrada");
        x.fecha(6, "entradaInsumos");
    });
    t.commit();
    x.fecha(4, "insumos");
    x.fecha(2, "corpo");
    x.linha("</mensagemSNGPCInventario>");
    x.descarregar();
}

QByteArray DocumentoMovimentacao(data::TDatacliente& dm, const QDate& dataInicial, const QDate& dataFinal) {
    // The same writer into memory, yielding the bytes the file would hold.
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    EscreverMovimentacao(dm, dataInicial, dataFinal, b);
    return b.data();
}

QByteArray DocumentoInventario(data::TDatacliente& dm, const QDate& dataInventario) {
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    EscreverInventario(dm, dataInventario, b);
    return b.data();
}

QString GerarArquivoMovimentacao(data::TDatacliente& dm, const QDate& dataInicial, const QDate& dataFinal) {
    // Written in the program folder under NomeArquivoMovimentacao; the returned path is the file's
    // full path.
    return gravar(dm.configuracao().pasta(), NomeArquivoMovimentacao,
                  [&](QIODevice& f) { EscreverMovimentacao(dm, dataInicial, dataFinal, f); });
}

QString GerarArquivoInventario(data::TDatacliente& dm, const QDate& dataInventario) {
    return gravar(dm.configuracao().pasta(), NomeArquivoInventario,
                  [&](QIODevice& f) { EscreverInventario(dm, dataInventario, f); });
}

// Homologation builds return the fixed demonstration credentials. Otherwise, the e-mail and
// password come as stored and the CNPJ is reduced to digits.
CredenciaisSNGPC ObterCredenciaisSNGPC(data::TDatacliente& dm) {
#ifdef FV_HOMOLOGACAO
    Q_UNUSED(dm);
    return {QString::fromLatin1(kSNGPCHomologacaoEmail), QString::fromLatin1(kSNGPCHomologacaoSenha),
            QString::fromLatin1(kSNGPCHomologacaoCNPJ)};
#else
    data::Consulta& padrao = dm.cursor(QStringLiteral("TBPadrao"));
    if (!padrao.aberta()) padrao.abrir();
    return {padrao.valor(QStringLiteral("EMAILEMPRESA")).toString(),
            padrao.valor(QStringLiteral("SENHAANVISA")).toString(),
            ExtraiNumero(padrao.valor(QStringLiteral("CGC")).toString())};
#endif
}

// The protocol is passed only when the key is set, so an absent key reaches EnderecoServicoSNGPC
// as no value, which selects https.
QString EnderecoServicoConfigurado(const data::Configuracao& configuracao) {
    std::optional<int> protocolo;
    if (configuracao.protocoloHttpDefinido()) protocolo = configuracao.protocoloHttp();
    return EnderecoServicoSNGPC(protocolo, configuracao.servico(QString::fromLatin1(data::servicos::SNGPCHost)));
}

// A blank setting gives an empty path, which means the system's certificates. A relative path is
// resolved against the program folder and cleaned, so "certs/../ca.pem" in folder P becomes
// "P/ca.pem".
QString CertificadosServicoConfigurado(const data::Configuracao& configuracao) {
    const QString arquivo = configuracao.servico(QString::fromLatin1(data::servicos::CertificadosSNGPC)).trimmed();
    if (arquivo.isEmpty()) return {};
    return QDir::cleanPath(QDir(configuracao.pasta()).absoluteFilePath(arquivo));
}
