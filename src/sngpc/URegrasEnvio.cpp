/*
 * Pure decision functions of the sending form: the caption of each kind, the period offered from
 * the last VALIDACAOANVISA row, and the send button's checks on dates and company credentials.
 * Each check returns the first refusal it finds, or nothing.
 */
#include "sngpc/URegrasEnvio.h"

namespace sngpc {

QString LegendaTipoEnvio(TTipoEnvio tipo) {
    switch (tipo) {
        case TTipoEnvio::TEInventario:
            return QStringLiteral("Envio de Inventario");
        case TTipoEnvio::TEArquivo:
            return QStringLiteral("Envio de Movimentação");
        case TTipoEnvio::TEValidandoInventario:
            return QStringLiteral("Inventario aguardando validação");
        case TTipoEnvio::TEValidandoArquivo:
            return QStringLiteral("Arquivo xml aguardando validação");
    }
    // Reached only for a value outside the enumeration; gives an empty caption.
    return {};
}

PeriodoEnvio PeriodoOferecido(const std::optional<UltimoEnvio>& ultimo, const QDate& dataInventario,
                              const QDate& hoje) {
    PeriodoEnvio p;
    // Offers a single fixed day, the inventory date, with the period not editable.
    const auto inventario = [&] {
        p.tipo = TTipoEnvio::TEInventario;
        p.dataMinima = p.dataMaxima = p.de = p.ate = dataInventario;
        p.periodoEditavel = false;
        return p;
    };
    if (!ultimo) return inventario();

    // The status is trimmed and upper-cased first, so " a" counts as accepted.
    const QString status = ultimo->statusXml.trimmed().toUpper();
    if (status == QLatin1String("A") || status == QLatin1String("R")) {
        if (status == QLatin1String("R") && ultimo->inventario) return inventario();
        p.tipo = TTipoEnvio::TEArquivo;
        // An accepted file continues on the day after its period; a rejected one restarts at its
        // own first day.
        p.dataMinima = status == QLatin1String("A") ? ultimo->finalPeriodo.addDays(1) : ultimo->inicioPeriodo;
        p.dataMaxima = hoje.addDays(-1);
        // For example, with the minimum on day 1 and hoje on day 20, the maximum would be day 19.
        // daysTo gives 18, which is at least 7, so the maximum becomes day 7: seven days
        // inclusive.
        if (p.dataMinima.daysTo(p.dataMaxima) >= kDiasMaximosPeriodo)
            p.dataMaxima = p.dataMinima.addDays(kDiasMaximosPeriodo - 1);
        p.de = p.dataMinima;
        p.ate = p.dataMaxima;
        // An unreadable date in the row offers nothing rather than a wrong period.
        p.semDiasParaEnviar = !p.dataMinima.isValid() || p.dataMinima > p.dataMaxima;
        p.periodoEditavel = !p.semDiasParaEnviar;
        return p;
    }
    // "V", or a value the program never stores: the last file is taken as still awaiting its
    // verdict, which the status check then replaces.
    p.tipo = ultimo->inventario ? TTipoEnvio::TEValidandoInventario : TTipoEnvio::TEValidandoArquivo;
    // A file awaiting validation shows its own period, with nothing editable.
    p.dataMinima = p.de = ultimo->inicioPeriodo;
    p.dataMaxima = p.ate = ultimo->finalPeriodo;
    p.periodoEditavel = false;
    return p;
}

std::optional<Recusa> ValidarPeriodoEscolhido(const PeriodoEnvio& oferta, const QDate& de, const QDate& ate) {
    // The order of the checks decides which message is shown. An offer that cannot be sent is
    // refused before the dates are looked at.
    if (!oferta.podeEnviar()) return Recusa{QStringLiteral("ate"), QStringLiteral("Período Inválido!!!")};
    if (!de.isValid() || !ate.isValid() || ate < de)
        return Recusa{QStringLiteral("ate"), QStringLiteral("Período Inválido!!!")};
    if (ate > oferta.dataMaxima)
        return Recusa{QStringLiteral("ate"), QStringLiteral("Data Final além da data máxima permitida!!!")};
    // The first day is read-only in the form; a different one (a caller outside the form) would
    // break the chain of periods.
    if (de != oferta.dataMinima) return Recusa{QStringLiteral("de"), QStringLiteral("Período Inválido!!!")};
    return std::nullopt;
}

std::optional<Recusa> ValidarDataLogon(const QDate& hoje, const QDate& datalogon) {
    // Only exact equality of the two dates passes.
    if (hoje == datalogon) return std::nullopt;
    return Recusa{QString(), QStringLiteral("Inconsistência de Data!!! A Data atual do sistema é diferente da data "
                                            "registrada quando você abriu o sistema!!!")};
}

std::optional<RecusaCredencial> ValidarCredenciaisEnvio(const QString& cpfResponsavel, const QString& email,
                                                        const QString& senha) {
    // Values are checked trimmed. Only the missing CPF asks for the form to close; the e-mail and
    // password refusals leave it open.
    if (cpfResponsavel.trimmed().isEmpty())
        return RecusaCredencial{
            {QStringLiteral("CPFRESPONSAVELANVISA"),
             QStringLiteral("O C.P.F. do Responsável Técnico ainda não foi gravado!!! Acesse o menu CONFIGURAÇÕES / "
                            "DADOS DA EMPRESA e grave!!!")},
            true};
    if (email.trimmed().isEmpty())
        return RecusaCredencial{
            {QStringLiteral("EMAILEMPRESA"),
             QStringLiteral("O seu e-mail do resp. técnico da ANVISA ainda não foi cadastrada!!! Acesse o menu "
                            "CONFIGURAÇÕES / DADOS DA EMPRESA e grave!!!")},
            false};
    if (senha.trimmed().isEmpty())
        return RecusaCredencial{
            {QStringLiteral("SENHAANVISA"),
             QStringLiteral("A senha do resp. técnico da ANVISA ainda não foi cadastrada!!!  Acesse o menu "
                            "CONFIGURAÇÕES / DADOS DA EMPRESA e grave!!!")},
            false};
    return std::nullopt;
}

}  // namespace sngpc
