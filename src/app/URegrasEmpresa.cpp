/*
 * Validates a company record for saving and returns the first refusal found. Required text fields
 * are checked first, in the table's fixed order. Then the CNPJ is checked with its punctuation
 * removed, and then the CPF. A separate check reports whether the main window's mandatory fields
 * are filled.
 */
#include "app/URegrasEmpresa.h"

#include "common/Cnpj.h"

namespace app {

std::optional<Recusa> ValidarEmpresa(const Empresa& e) {
    // Each entry holds a reference into `e`, so the table is only usable while `e` lives. The
    // messages are UTF-8 literals, converted with fromUtf8 when a refusal is built.
    const struct {
        const char* coluna;
        const QString& valor;
        const char* mensagem;
    } obrigatorios[] = {
        {"RAZAOSOCIAL", e.razaoSocial, "É obrigatório o preenchimento do Nome da Razão Social da Empresa!!!"},
        {"NOME", e.nome, "É obrigatório o preenchimento do Nome Fantasia da Empresa!!!"},
        {"CGC", e.cgc, "É obrigatório o preenchimento do CNPJ da empresa!!!"},
        {"EMAILEMPRESA", e.emailEmpresa, "É obrigatório o preenchimento do E-mail!!!"},
        {"CPFRESPONSAVELANVISA", e.cpfResponsavel, "É obrigatório o preenchimento do C.P.F. do Responsável Técnico!!!"},
        {"SENHAANVISA", e.senhaAnvisa, "É obrigatório o preenchimento da senha da ANVISA!!!"},
    };
    for (const auto& o : obrigatorios)
        if (o.valor.trimmed().isEmpty()) return Recusa{QLatin1String(o.coluna), QString::fromUtf8(o.mensagem)};
    QString cnpj = e.cgc;
    // Dots, slash and hyphen are stripped so that a CNPJ typed with its mask reaches ValidaCnpj as
    // digits only. An empty error string from the validator means the number passed.
    cnpj.remove(QLatin1Char('.')).remove(QLatin1Char('/')).remove(QLatin1Char('-'));
    if (const QString erro = ValidaCnpj(cnpj.trimmed()); !erro.isEmpty()) return Recusa{QStringLiteral("CGC"), erro};
    // The CPF is only trimmed, not stripped of punctuation, before ValidaCpf sees it.
    if (const QString erro = ValidaCpf(e.cpfResponsavel.trimmed()); !erro.isEmpty())
        return Recusa{QStringLiteral("CPFRESPONSAVELANVISA"), erro};
    return std::nullopt;
}

bool DadosObrigatoriosPreenchidos(const Empresa& e, bool completos) {
    // Pointers let one loop check either three or five fields without copying the strings. When
    // `completos` is false, only NOME, CGC and EMAILEMPRESA are looked at.
    QList<const QString*> campos{&e.nome, &e.cgc, &e.emailEmpresa};
    if (completos) campos << &e.cpfResponsavel << &e.senhaAnvisa;
    for (const QString* c : campos)
        if (c->trimmed().isEmpty()) return false;
    return true;
}

}  // namespace app
