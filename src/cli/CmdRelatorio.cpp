// farmavigil-cli relatorio NAME [options] --pdf FILE: the reports of the windows, written to PDF
// with the windows' defaults for the options not given.
#include "cli/Comandos.h"
#include "data/UDatacliente.h"
#include "reports/Relatorios.h"

#include <QDate>
#include <QFileInfo>

namespace {

using namespace reports;

// Printed on standard output for --help or a missing report name, and appended to the refusal for
// an unknown name.
const char* const kAjuda =
    "uso: farmavigil-cli [--home PASTA] relatorio NOME [opções] --pdf ARQUIVO\n"
    "Datas no formato AAAA-MM-DD. Opções não informadas usam o padrão da janela.\n"
    "  bspo, bmpo         --ano AAAA  --trimestre 1..4 | --anual\n"
    "  rmnra, rmnrb2      --mes AAAA-MM\n"
    "  livro              --de D --ate D  --tipo M|I  --classe todas|controlados|antimicrobianos\n"
    "                     --lotes (uma linha por lote)  --pagina-por-produto\n"
    "  movimentacao       --de D --ate D  --movimento entradas|saidas|perdas|transferencias\n"
    "                     --tipo M|I|T  --classe todas|controlados|antimicrobianos  --numero N\n"
    "  estoque            --tipo M|I  --data D (ausente: estoque atual)\n"
    "                     --classe todas|controlados|antimicrobianos\n"
    "  vencimento-lotes   --tipo M|I  --de D --ate D  --ordem codigo|produto|vencimento  --sem-zerados\n"
    "  compradores        --ordem codigo|nome\n"
    "  movimento-lote     --tipo M|I  --produto CODIGO  --lote LOTE\n";

// Exit code 2 marks a usage error; [[noreturn]] lets callers use it in a bare if, with nothing
// after it on that path.
[[noreturn]] void recusar(const QString& m) {
    throw cli::ErroComando{m, 2};
}

// Exact, case-sensitive match of the flag anywhere among the arguments; no value is read after it.
bool tem(const cli::Contexto& c, const char* flag) {
    return c.args.contains(QString::fromLatin1(flag));
}

// An absent or empty option gives the default; any other value must be exactly one of the listed
// values. For example, --tipo X is refused with "Valor inválido para --tipo: "X" (use M|I).".
// Every list and default passed in is non-empty, so callers can safely take .at(0).
QString escolha(const cli::Contexto& c, const char* opcao, const QStringList& valores, const QString& padrao) {
    const QString v = c.opcao(QString::fromLatin1(opcao));
    if (v.isEmpty()) return padrao;
    if (!valores.contains(v))
        recusar(QStringLiteral("Valor inválido para %1: \"%2\" (use %3).")
                    .arg(QString::fromLatin1(opcao), v, valores.join(QLatin1Char('|'))));
    return v;
}

// Parses strictly as yyyy-MM-dd, so impossible dates such as 2024-02-30 give an invalid QDate and
// are refused with code 2.
QDate data(const cli::Contexto& c, const char* opcao, const QDate& padrao) {
    const QString v = c.opcao(QString::fromLatin1(opcao));
    if (v.isEmpty()) return padrao;
    const QDate d = QDate::fromString(v, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        recusar(QStringLiteral("Data inválida para %1: \"%2\" (use AAAA-MM-DD).").arg(QString::fromLatin1(opcao), v));
    return d;
}

// Bounds are inclusive; non-numeric text and out-of-range values are refused alike. For example,
// --trimestre 5 with the range 1..4 is refused.
int inteiro(const cli::Contexto& c, const char* opcao, int padrao, int minimo, int maximo) {
    const QString v = c.opcao(QString::fromLatin1(opcao));
    if (v.isEmpty()) return padrao;
    bool ok = false;
    const int n = v.toInt(&ok);
    if (!ok || n < minimo || n > maximo)
        recusar(QStringLiteral("Valor inválido para %1: \"%2\".").arg(QString::fromLatin1(opcao), v));
    return n;
}

// Class to leave out (book, movements) from the option.
QChar classeExcluida(const QString& v) {
    // "controlados" leaves out class A and "antimicrobianos" leaves out class C; "todas", and any
    // other text, gives 'T'.
    if (v == QLatin1String("controlados")) return QLatin1Char('A');
    if (v == QLatin1String("antimicrobianos")) return QLatin1Char('C');
    return QLatin1Char('T');
}

// The same three choices serve livro, movimentacao and estoque.
const QStringList kClasses = {"todas", "controlados", "antimicrobianos"};

// Validates the report name and the --pdf target before opening the database. It then builds a
// Relatorio from the options of the chosen branch, writes it to the PDF and prints the page count.
int relatorio(cli::Contexto& c) {
    const QString nome = c.posicional(0);
    if (nome.isEmpty() || tem(c, "--help")) {
        c.out << kAjuda;
        // Exit 2 when the name is missing and --help was not asked for; --help always exits 0,
        // even when a name is given.
        return nome.isEmpty() && !tem(c, "--help") ? 2 : 0;
    }
    const QString arquivo = c.opcao(QStringLiteral("--pdf"));
    // --pdf is required before the report name is checked, so a missing file is reported even for
    // an unknown name.
    if (arquivo.isEmpty()) recusar(QStringLiteral("Informe o arquivo PDF com --pdf ARQUIVO."));
    const QStringList nomes = {"bspo",        "bmpo",          "rmnra",   "rmnrb2",
                               "livro",       "movimentacao",  "estoque", "vencimento-lotes",
                               "compradores", "movimento-lote"};
    if (!nomes.contains(nome))
        recusar(QStringLiteral("Relatório desconhecido: \"%1\".\n").arg(nome) + QString::fromUtf8(kAjuda));

    // Each default date below is the server's date, not the local clock. The session marker is set
    // once, before any report is prepared.
    auto dm = c.abrirBanco();
    dm->DefinirMarcadorSessao();
    const QDate hoje = dm->DataServidor();
    Relatorio r;
    try {
        if (nome == QLatin1String("bspo") || nome == QLatin1String("bmpo")) {
            const int ano = inteiro(c, "--ano", hoje.year(), 1900, 9999);
            // --anual sends quarter 0 and overrides any --trimestre; without either option, the
            // current quarter from TrimestreDe is used.
            const int trimestre = tem(c, "--anual") ? 0 : inteiro(c, "--trimestre", TrimestreDe(hoje), 1, 4);
            r = nome == QLatin1String("bspo") ? PrepararBSPO(*dm, ano, trimestre) : PrepararBMPO(*dm, ano, trimestre);
        } else if (nome.startsWith(QLatin1String("rmnr"))) {
            QDate mes = hoje;
            const QString m = c.opcao(QStringLiteral("--mes"));
            if (!m.isEmpty()) {
                // "-01" turns AAAA-MM into the first day of that month. For example, "2024-13"
                // gives an invalid date and is refused.
                mes = QDate::fromString(m + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
                if (!mes.isValid()) recusar(QStringLiteral("Mês inválido: \"%1\" (use AAAA-MM).").arg(m));
            }
            // rmnrb2 is passed to PrepararRMNR as "RMNRB"; only the year and month of the date are
            // used.
            r = PrepararRMNR(*dm, nome == QLatin1String("rmnra") ? QStringLiteral("RMNRA") : QStringLiteral("RMNRB"),
                             mes.year(), mes.month());
        } else if (nome == QLatin1String("livro")) {
            OpcoesLivro o;
            o.de = data(c, "--de", hoje);
            o.ate = data(c, "--ate", hoje);
            // .at(0) keeps the single letter M or I.
            o.tipo = escolha(c, "--tipo", {"M", "I"}, QStringLiteral("M")).at(0);
            o.classeExcluida = classeExcluida(escolha(c, "--classe", kClasses, QStringLiteral("todas")));
            o.lotes = tem(c, "--lotes");
            o.paginaPorProduto = tem(c, "--pagina-por-produto");
            r = PrepararLivro(*dm, o);
        } else if (nome == QLatin1String("movimentacao")) {
            OpcoesMovimentacao o;
            o.de = data(c, "--de", hoje);
            o.ate = data(c, "--ate", hoje);
            const QString mov = escolha(c, "--movimento", {"entradas", "saidas", "perdas", "transferencias"},
                                        QStringLiteral("entradas"));
            // Any value other than the last three falls through to Entradas, which is also the
            // default.
            o.movimento = mov == QLatin1String("saidas")           ? Movimento::Saidas
                          : mov == QLatin1String("perdas")         ? Movimento::Perdas
                          : mov == QLatin1String("transferencias") ? Movimento::Transferencias
                                                                   : Movimento::Entradas;
            o.tipo = escolha(c, "--tipo", {"M", "I", "T"}, QStringLiteral("M")).at(0);
            o.classeExcluida = classeExcluida(escolha(c, "--classe", kClasses, QStringLiteral("todas")));
            // o.numero keeps its default unless the --numero flag itself appears among the
            // arguments.
            if (c.args.contains(QStringLiteral("--numero"))) o.numero = c.opcao(QStringLiteral("--numero"));
            r = PrepararMovimentacao(*dm, o);
        } else if (nome == QLatin1String("estoque")) {
            OpcoesEstoque o;
            o.tipo = escolha(c, "--tipo", {"M", "I"}, QStringLiteral("M")).at(0);
            // Without --data, o.data is left unset, which the help text describes as the current
            // stock.
            if (!c.opcao(QStringLiteral("--data")).isEmpty()) o.data = data(c, "--data", hoje);
            const QString cl = escolha(c, "--classe", kClasses, QStringLiteral("todas"));
            // Here the option names the class to keep, not the one to leave out, so the letters
            // are the reverse of classeExcluida: C for controlados and A for antimicrobianos.
            o.classe = cl == QLatin1String("controlados")       ? QLatin1Char('C')
                       : cl == QLatin1String("antimicrobianos") ? QLatin1Char('A')
                                                                : QLatin1Char('T');
            r = PrepararEstoque(*dm, o);
        } else if (nome == QLatin1String("vencimento-lotes")) {
            OpcoesVencimento o;
            o.tipo = escolha(c, "--tipo", {"M", "I"}, QStringLiteral("M")).at(0);
            o.de = data(c, "--de", hoje);
            // The default window runs from today to one month ahead.
            o.ate = data(c, "--ate", hoje.addMonths(1));
            const QString ord = escolha(c, "--ordem", {"codigo", "produto", "vencimento"}, QStringLiteral("codigo"));
            o.ordem = ord == QLatin1String("produto")      ? OrdemVencimento::Produto
                      : ord == QLatin1String("vencimento") ? OrdemVencimento::Vencimento
                                                           : OrdemVencimento::Codigo;
            o.semZerados = tem(c, "--sem-zerados");
            r = PrepararVencimentos(*dm, o);
        } else if (nome == QLatin1String("compradores")) {
            // The boolean is true only for ordering by name.
            r = PrepararCompradores(
                *dm, escolha(c, "--ordem", {"codigo", "nome"}, QStringLiteral("codigo")) == QLatin1String("nome"));
        } else {
            // The only name left at this point is movimento-lote, because the name was checked
            // against the list earlier.
            const QChar tipo = escolha(c, "--tipo", {"M", "I"}, QStringLiteral("M")).at(0);
            const QString produto = c.opcao(QStringLiteral("--produto"));
            const QString lote = c.opcao(QStringLiteral("--lote"));
            // Both the product and the batch are required; there is no default for either.
            if (produto.isEmpty() || lote.isEmpty()) recusar(QStringLiteral("Informe --produto CODIGO e --lote LOTE."));
            r = PrepararMovimentoLote(*dm, tipo, produto, lote);
        }
    } catch (const RecusaRelatorio& e) {
        throw cli::ErroComando{e.mensagem, 1};
    }
    // GerarPdf returns the number of pages, which is printed with the file's absolute path.
    const int paginas = GerarPdf(r, arquivo);
    c.out
        << QStringLiteral("%1: %2 página(s) em %3\n").arg(nome).arg(paginas).arg(QFileInfo(arquivo).absoluteFilePath());
    return 0;
}

const cli::Registro registro("relatorio",
                             "relatorio NOME [opções] --pdf ARQUIVO   grava um relatório em PDF (relatorio --help)",
                             relatorio);

}  // namespace
