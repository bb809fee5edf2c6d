/*
 * Checks an SNGPC file for the problems ANVISA would refuse, and reports each one as a
 * tab-separated line. The period comes from --de with --ate, or from --inventario; when neither is
 * given, it is today's offer of the sending form. SngpcVerificar validates the option combination
 * and the dates before opening the database. It then runs VerificarEnvio, sends the problems
 * through EscreverProblemas to standard output and a summary to standard error. enviar-periodo
 * reuses EscreverProblemas to list problems on its error stream.
 */
#include "cli/CmdSngpcVerificar.h"

#include "cli/Comandos.h"
#include "data/UDatacliente.h"
#include "sngpc/UEnvio.h"
#include "sngpc/UVerificaEnvio.h"

#include <QDate>
#include <QRegularExpression>

#include <optional>

namespace cli {

namespace {

// A missing option gives empty text, which fails the pattern and is reported as an invalid date
// with exit 2.
QDate dataOpcao(const Contexto& c, const QString& opcao) {
    const QString texto = c.opcao(opcao);
    static const QRegularExpression formato(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QDate d = formato.match(texto).hasMatch() ? QDate::fromString(texto, QStringLiteral("yyyy-MM-dd")) : QDate();
    if (!d.isValid())
        throw ErroComando{QStringLiteral("Data inválida em %1: \"%2\" (use AAAA-MM-DD).").arg(opcao, texto), 2};
    return d;
}

bool temOpcao(const Contexto& c, const QString& opcao) {
    return c.args.contains(opcao);
}

// The file the sending form offers today, or the reason nothing can be sent.
sngpc::PeriodoEnvio periodoOferecido(data::TDatacliente& dm) {
    // Refused when no inventory date has been recorded, when the offer is still being validated,
    // or when today has no sending days.
    if (!sngpc::LerDataInventario(dm).isValid())
        throw ErroComando{QStringLiteral("Rotina não disponível antes de gravar o inventário!!!")};
    const sngpc::PeriodoEnvio oferta = sngpc::OfertaAtual(dm);
    if (oferta.validando()) throw ErroComando{sngpc::LegendaTipoEnvio(oferta.tipo)};
    if (oferta.semDiasParaEnviar) throw ErroComando{QStringLiteral("Não é possível enviar arquivos na data de hoje")};
    return oferta;
}

// Runs of tabs, CRs and LFs become one space, so each problem stays on one line with four fields.
// For example, "a\r\nb" becomes "a b".
QString campoTsv(QString s) {
    static const QRegularExpression controle(QStringLiteral("[\\t\\r\\n]+"));
    return s.replace(controle, QStringLiteral(" "));
}

}  // namespace

void EscreverProblemas(QTextStream& saida, const std::vector<sngpc::ProblemaEnvio>& problemas) {
    for (const auto& p : problemas)
        saida << campoTsv(p.secao) << '\t' << campoTsv(p.documento) << '\t' << campoTsv(p.campo) << '\t'
              << campoTsv(p.mensagem) << '\n';
}

int SngpcVerificar(Contexto& c) {
    // Options are checked before the database is opened.
    const bool de = temOpcao(c, QStringLiteral("--de")), ate = temOpcao(c, QStringLiteral("--ate")),
               inv = temOpcao(c, QStringLiteral("--inventario"));
    // --de and --ate must come together, and --inventario excludes both. For example, --de alone
    // is refused with exit 2.
    if ((de != ate) || (inv && (de || ate)))
        throw ErroComando{QStringLiteral("uso: sngpc verificar [--de D1 --ate D2 | --inventario D]"), 2};
    std::optional<sngpc::PeriodoEnvio> periodo;
    if (inv) periodo = sngpc::PeriodoInventario(dataOpcao(c, QStringLiteral("--inventario")));
    if (de) {
        periodo =
            sngpc::PeriodoMovimentacao(dataOpcao(c, QStringLiteral("--de")), dataOpcao(c, QStringLiteral("--ate")));
        if (periodo->de > periodo->ate)
            throw ErroComando{QStringLiteral("A data inicial (--de) não pode ser posterior à data final (--ate)."), 2};
    }

    auto dm = c.abrirBanco();
    // The offered period is looked up only when no option chose one.
    if (!periodo) periodo = periodoOferecido(*dm);
    const auto problemas = sngpc::VerificarEnvio(*dm, *periodo);
    EscreverProblemas(c.out, problemas);
    c.out.flush();
    const QString arquivo =
        periodo->inventario()
            ? QStringLiteral("Inventário de %1").arg(periodo->de.toString(QStringLiteral("yyyy-MM-dd")))
            : QStringLiteral("Movimentação de %1 a %2")
                  .arg(periodo->de.toString(QStringLiteral("yyyy-MM-dd")),
                       periodo->ate.toString(QStringLiteral("yyyy-MM-dd")));
    // Exit 0 when there are no problems and 1 when there are. The summary goes to standard error,
    // so standard output holds only the tab-separated lines.
    if (problemas.empty()) {
        c.err << arquivo << ": nenhum problema encontrado.\n";
        return 0;
    }
    c.err << arquivo << ": " << problemas.size() << " problema(s); a ANVISA recusaria o arquivo.\n";
    return 1;
}

}  // namespace cli
