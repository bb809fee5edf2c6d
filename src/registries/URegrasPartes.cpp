/*
 * Checks supplier and buyer entries and supplies the fixed choice lists of the parties registries.
 * Each check returns a Recusa with the field to focus and the message, or nothing when accepted.
 * The buyer rule uses the same shared-database message as the product rules.
 */
#include "registries/URegrasPartes.h"

#include "common/Cnpj.h"
#include "registries/URegrasProdutos.h"

namespace registries {

std::optional<Recusa> ValidarFornecedor(const Fornecedor& f) {
    // Checks stop at the first failure, so the legal name is reported before the trade name, and
    // both before the CNPJ.
    if (f.razaoSocial.trimmed().isEmpty())
        return Recusa{QStringLiteral("RAZAOSOCIAL"),
                      QStringLiteral("É obrigatório o preenchimento da Razão Social!!!")};
    if (f.nome.trimmed().isEmpty())
        return Recusa{QStringLiteral("NOME"), QStringLiteral("É obrigatório o preenchimento do Nome Fantasia!!!")};
    // A non-empty text from ValidaCnpj is taken as the refusal message as it stands.
    if (const QString m = ValidaCnpj(f.cgc); !m.isEmpty()) return Recusa{QStringLiteral("CGC"), m};
    return std::nullopt;
}

bool DescartarFornecedorAoFechar(const Fornecedor& f) {
    // Any refusal, not only a CNPJ one, makes closing discard the record.
    return ValidarFornecedor(f).has_value();
}

std::optional<Recusa> PodeCriarOuExcluirComprador(bool bancoCompartilhado) {
    // The field name is empty, so the refusal is not tied to an input to focus.
    if (bancoCompartilhado) return Recusa{QString(), QString::fromUtf8(MensagemSomenteDrovantis)};
    return std::nullopt;
}

Comprador NovoComprador(const QString& estadoFarmacia) {
    Comprador c;
    c.tipoDocumento = QStringLiteral("2 - Carteira de Identidade");
    c.orgaoExpedidor = QStringLiteral("SSP");
    // Only the issuing state follows the pharmacy; document type and issuer are fixed defaults.
    c.ufDocumento = estadoFarmacia;
    return c;
}

const QStringList& Conselhos() {
    static const QStringList l{"CRM", "CRMV", "CRO", "COREN", "CRF", "RMS"};
    return l;
}

const QStringList& TiposDocumento() {
    static const QStringList l{QStringLiteral("1 - Carteira de Registro Profissional"),
                               QStringLiteral("2 - Carteira de Identidade"),
                               QStringLiteral("4 - Pedido de Autorização de Trabalho"),
                               QStringLiteral("5 - Certidão de Nascimento"),
                               QStringLiteral("6 - Certidão de Casamento"),
                               QStringLiteral("7 - Certificado de Reservista"),
                               QStringLiteral("13 - Passaporte"),
                               QStringLiteral("50 - Carteira de Trabalho e Prev. Social")};
    return l;
}

const QStringList& OrgaosExpedidores() {
    static const QStringList l{"ANVISA", "CBM",   "CFE",  "CFN",   "CFP",  "CORECON", "COREN",      "CRA",  "CRB",
                               "CRBM",   "CRC",   "CRCI", "CRE",   "CREA", "CREFITO", "CRF",        "CRFA", "CRM",
                               "CRMV",   "CRN",   "CRO",  "CRP",   "CRQ",  "DGPC",    "DIC-DETRAN", "DPF",  "GOVEST",
                               "IDAMP",  "IFP",   "IN",   "IPF",   "ITB",  "JUNTA",   "MAER",       "MEX",  "MM",
                               "MRE",    "MTE",   "OAB",  "PM",    "PREF", "SEJSP ",  "SJTC ",      "SES",  "SESP",
                               "SJS",    "SSIPT", "SSP",  "VACIV", "VAMEN"};
    return l;
}

QString SexoParaGravar(const QString& legenda) {
    // Exact, case-sensitive match: "masculino" or any other text gives an empty value.
    if (legenda == QLatin1String("MASCULINO")) return QStringLiteral("M");
    if (legenda == QLatin1String("FEMININO")) return QStringLiteral("F");
    return QString();
}

QString LegendaSexo(const QString& sexo) {
    if (sexo == QLatin1String("M")) return QStringLiteral("MASCULINO");
    if (sexo == QLatin1String("F")) return QStringLiteral("FEMININO");
    return QString();
}

}  // namespace registries
