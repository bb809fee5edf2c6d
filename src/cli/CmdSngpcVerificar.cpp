#include "cli/CmdSngpcVerificar.h"

#include "cli/Comandos.h"
#include "data/UDatacliente.h"
#include "sngpc/UVerificaEnvio.h"

#include <QDate>
#include <QRegularExpression>

#include <optional>

namespace cli {

namespace {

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

// The file the sending form offers: the inventory until ANVISA accepts one, then the week after
// the last accepted file (or the rejected one again), at most seven days and never today.
sngpc::PeriodoEnvio periodoOferecido(data::TDatacliente& dm) {
    const QVariant inventario = dm.ConsultarValor(QStringLiteral("SELECT FIRST 1 DATA FROM GRAVACAOINVENTARIO"));
    if (!inventario.isValid() || inventario.isNull())
        throw ErroComando{QStringLiteral("Rotina não disponível antes de gravar o inventário!!!")};
    const auto linhas = dm.Consultar(
        QStringLiteral("SELECT FIRST 1 INICIOPERIODO, FINALPERIODO, ENVIOINVENTARIO, STATUSXML FROM VALIDACAOANVISA "
                       "ORDER BY DATA DESC, HORA DESC, SEQUENCIAL DESC"));
    if (linhas.empty()) return sngpc::PeriodoEnvio::Inventario(inventario.toDate());
    const fb::Row& r = linhas.front();
    const QString status = r.at(3).toString().trimmed();
    const bool doInventario = r.at(2).toString().trimmed() == QLatin1String("Y");
    if (status == QLatin1String("V"))
        throw ErroComando{doInventario ? QStringLiteral("Inventario aguardando validação")
                                       : QStringLiteral("Arquivo xml aguardando validação")};
    if (status == QLatin1String("R") && doInventario) return sngpc::PeriodoEnvio::Inventario(inventario.toDate());
    const QDate de = status == QLatin1String("A") ? r.at(1).toDate().addDays(1) : r.at(0).toDate();
    QDate ate = dm.DataServidor().addDays(-1);
    if (de.daysTo(ate) >= 7) ate = de.addDays(6);
    if (!de.isValid() || de > ate) throw ErroComando{QStringLiteral("Não é possível enviar arquivos na data de hoje")};
    return sngpc::PeriodoEnvio::Movimentacao(de, ate);
}

QString campoTsv(QString s) {
    static const QRegularExpression controle(QStringLiteral("[\\t\\r\\n]+"));
    return s.replace(controle, QStringLiteral(" "));
}

}  // namespace

int SngpcVerificar(Contexto& c) {
    // Options are checked before the database is opened.
    const bool de = temOpcao(c, QStringLiteral("--de")), ate = temOpcao(c, QStringLiteral("--ate")),
               inv = temOpcao(c, QStringLiteral("--inventario"));
    if ((de != ate) || (inv && (de || ate)))
        throw ErroComando{QStringLiteral("uso: sngpc verificar [--de D1 --ate D2 | --inventario D]"), 2};
    std::optional<sngpc::PeriodoEnvio> periodo;
    if (inv) periodo = sngpc::PeriodoEnvio::Inventario(dataOpcao(c, QStringLiteral("--inventario")));
    if (de) {
        periodo = sngpc::PeriodoEnvio::Movimentacao(dataOpcao(c, QStringLiteral("--de")),
                                                    dataOpcao(c, QStringLiteral("--ate")));
        if (periodo->de > periodo->ate)
            throw ErroComando{QStringLiteral("A data inicial (--de) não pode ser posterior à data final (--ate)."), 2};
    }

    auto dm = c.abrirBanco();
    if (!periodo) periodo = periodoOferecido(*dm);
    const auto problemas = sngpc::VerificarEnvio(*dm, *periodo);
    for (const auto& p : problemas)
        c.out << campoTsv(p.secao) << '\t' << campoTsv(p.documento) << '\t' << campoTsv(p.campo) << '\t'
              << campoTsv(p.mensagem) << '\n';
    c.out.flush();
    const QString arquivo =
        periodo->inventario ? QStringLiteral("Inventário de %1").arg(periodo->de.toString(QStringLiteral("yyyy-MM-dd")))
                            : QStringLiteral("Movimentação de %1 a %2")
                                  .arg(periodo->de.toString(QStringLiteral("yyyy-MM-dd")),
                                       periodo->ate.toString(QStringLiteral("yyyy-MM-dd")));
    if (problemas.empty()) {
        c.err << arquivo << ": nenhum problema encontrado.\n";
        return 0;
    }
    c.err << arquivo << ": " << problemas.size() << " problema(s); a ANVISA recusaria o arquivo.\n";
    return 1;
}

}  // namespace cli
