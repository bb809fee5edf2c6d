/*
 * Holds the rules of the prescription screen as plain functions with no shared state. There are
 * fixed caption lists whose stored code is read back through CodigoDaLegenda, and mappings that
 * keep the council, the use and the enabled fields consistent. ValidarCabecalho checks the header
 * and stops at the first failure. LancarItem then validates one stock row against the typed
 * amounts and builds the ItemSaida to add. Both ask the caller for a confirmation or the stock on
 * a date only after the cheaper checks pass, so these callbacks may hit the database.
 */
#include "movements/URegrasSaidas.h"

#include "common/Formatos.h"
#include "common/Texto.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace movements {

namespace {

// Anchored at both ends with "+", so an empty string, a sign, a space or a decimal separator
// fails.
const QString kDigitos = QStringLiteral("^[0-9]+$");

bool soDigitos(const QString& s) {
    // Compiled once on the first call and reused by every later check.
    static const QRegularExpression re(kDigitos);
    return re.match(s).hasMatch();
}

// A typed decimal (comma or point); nothing when it is not a number.
std::optional<double> numero(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    double v = TextoParaNumero(t, &ok);
    if (!ok) {
        v = t.toDouble(&ok);
        if (!ok) return std::nullopt;
    }
    // Infinities and NaN that a parse can yield are treated as "not a number".
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

// Rounds half away from zero at `decimais` places. For example, arredonda(0.1234567, 6) scales to
// 123456.7, rounds to 123457 and returns 0.123457.
double arredonda(double v, int decimais) {
    const double f = std::pow(10.0, decimais);
    return std::round(v * f) / f;
}

// The widget name is plain ASCII. The message goes through fromUtf8 because the literals carry
// accented text.
Recusa recusa(const char* campo, const char* mensagem) {
    return Recusa{QString::fromLatin1(campo), QString::fromUtf8(mensagem)};
}

}  // namespace

// ------------------------------------------------------------------ choice lists

const QStringList& TiposReceituario() {
    // Each list is built once on first use and returned by reference, so callers share one
    // instance.
    static const QStringList l{QStringLiteral("1 - Receita de Controle Especial em 2 vias (Receita Branca)"),
                               QStringLiteral("2 - Notificação de Receita B (Notificação Azul)"),
                               QStringLiteral("3 - Notificação de Receita Especial (Notificação Branca)"),
                               QStringLiteral("4 - Notificação de Receita A (Notificação Amarela)"),
                               QStringLiteral("5 - Receita Antimicrobiano em 2 vias")};
    return l;
}

const QStringList& ConselhosPrescritor() {
    static const QStringList l{QStringLiteral("CRM - Conselho Regional de Medicina"),
                               QStringLiteral("CRMV - Conselho Regional de Med. Veterinária"),
                               QStringLiteral("CRO - Conselho Regional de Odontologia"),
                               QStringLiteral("COREN - Conselho Regional de Enfermagem"),
                               QStringLiteral("CRF - Conselho Regional de Farmácia "),
                               QStringLiteral("RMS - Programa Mais Médicos")};
    return l;
}

const QStringList& TiposDocumentoComprador() {
    // The codes are not in numeric order, so a stored code must be looked up with IndiceDoCodigo
    // rather than used as a position.
    static const QStringList l{QStringLiteral("1 - CARTEIRA DE REGISTRO PROFISSIONAL"),
                               QStringLiteral("2 - CARTEIRA DE IDENTIDADE"),
                               QStringLiteral("39 - AUTORIZAÇÃO ESPECIAL DE FUNCIONAMENTO"),
                               QStringLiteral("4 - PEDIDO DE AUTORIZAÇÃO DE TRABALHO"),
                               QStringLiteral("5 - CERTIDÃO DE NASCIMENTO"),
                               QStringLiteral("6 - CERTIDÃO DE CASAMENTO"),
                               QStringLiteral("7 - CERTIFICADO DE RESERVISTA"),
                               QStringLiteral("8 - CARTA PATENTE"),
                               QStringLiteral("38 - AUTORIZAÇÃO DE FUNCIONAMENTO DE EMPRESA"),
                               QStringLiteral("10 - CERTIFICADO DE DISPENSA DE INCORPORAÇÃO"),
                               QStringLiteral("11 - CARTEIRA DE IDENTIDADE DO ESTRANGEIRO"),
                               QStringLiteral("40 - AUTORIZAÇÃO ESPECIAL SIMPLIFICADA"),
                               QStringLiteral("13 - PASSAPORTE"),
                               QStringLiteral("14 - PROTOCOLO DA POLÍCIA FEDERAL"),
                               QStringLiteral("19 - INSCRIÇÃO ESTADUAL"),
                               QStringLiteral("20 - INSCRIÇÃO MUNICIPAL"),
                               QStringLiteral("21 - ALVARÁ/LICENÇA SANITÁRIA MUNICIPAL"),
                               QStringLiteral("22 - ALVARÁ/LICENÇA SANITÁRIA ESTADUAL"),
                               QStringLiteral("50 - CARTEIRA DE TRABALHO E PREVIDÊNCIA SOCIAL"),
                               QStringLiteral("62 - CADASTRO NACIONAL DE PESSOA JURIDICA")};
    return l;
}

const QStringList& OrgaosExpedidoresComprador() {
    static const QStringList l{QStringLiteral("ANVISA - AGÊNCIA NACIONAL DE VIGILÂNCIA SANITÁRIA"),
                               QStringLiteral("CBM - CORPO DE BOMBEIROS MILITAR"),
                               QStringLiteral("CFE - CONSELHO FEDERAL DE ENFERMAGEM"),
                               QStringLiteral("CFN - CONSELHO FEDERAL DE NUTRICIONISTAS"),
                               QStringLiteral("CFP - CONSELHO FEDERAL DE PSICOLOGIA"),
                               QStringLiteral("CORECON - CONSELHO REGIONAL DE ECONOMIA"),
                               QStringLiteral("COREN - CONSELHO REGIONAL DE ENFERMARIA"),
                               QStringLiteral("CRA - CONSELHO REGIONAL DE ADMINISTRAÇÃO"),
                               QStringLiteral("CRB - CONSELHO REGIONAL DE BIBLIOTECONOMIA"),
                               QStringLiteral("CRBM - CONSELHO REGIONAL DE BIOMEDICINA"),
                               QStringLiteral("CRC - CONSELHO REGIONAL DE CONTABILIDADE"),
                               QStringLiteral("CRCI - CONSELHO REGIONAL DE CORRETORES DE IMÓVEIS"),
                               QStringLiteral("CRE - CONSELHO REGIONAL DE ESTATÍSTICA"),
                               QStringLiteral("CREA - CONSELHO REGIONAL DE ENGENHARIA E AGRONOMIA"),
                               QStringLiteral("CREFITO - CONSELHO REGIONAL DE FISIOTERAPIA E TERAPIA OCUPACIONAL"),
                               QStringLiteral("CRF - CONSELHO REGIONAL DE FARMÁCIA"),
                               QStringLiteral("CRFA - CONSELHO REGIONAL DE FONOAUDIOLOGIA"),
                               QStringLiteral("CRM - CONSELHO REGIONAL DE MEDICINA"),
                               QStringLiteral("CRMV - CONSELHO REGIONAL DE MEDICINA VETERINÁRIA"),
                               QStringLiteral("CRN - CONSELHO REGIONAL DE NUTRIÇÃO"),
                               QStringLiteral("CRO - CONSELHO REGIONAL DE ODONTOLOGIA"),
                               QStringLiteral("CRP - CONSELHO REGIONAL DE PSICOLOGIA"),
                               QStringLiteral("CRQ - CONSELHO REGIONAL DE QUÍMICA"),
                               QStringLiteral("DGPC - DIRETORIA GERAL DA POLÍCIA CIVIL"),
                               QStringLiteral("DIC - DIRETORIA DE IDENTIFICAÇÃ CIVIL (DETRAN)"),
                               QStringLiteral("DPF - DEPARTAMENTO DE POLÍCIA FEDERAL"),
                               QStringLiteral("GOVEST - GOVERNO DO ESTADO"),
                               QStringLiteral("IDAMP - INSTITUTO DE IDENTIFICAÇÃO DR. AROLDO MENDES PAIVA"),
                               QStringLiteral("IFP - INSTITUTO FÉLIX PACHECO"),
                               QStringLiteral("IN - IMPRENSA NACIONAL"),
                               QStringLiteral("IPF - INSTITUTO PEREIRA FAUSTINO"),
                               QStringLiteral("ITB - INSTITUTO TAVARES BURIL"),
                               QStringLiteral("JUNTA - JUNTA COMERCIAL"),
                               QStringLiteral("MAER - MINISTÉRIO DA AERONÁUTICA"),
                               QStringLiteral("MEX - MINISTÉRIO DO EXÉRCITO"),
                               QStringLiteral("MM - MINISTÉRIO DA MARINHA"),
                               QStringLiteral("MRE - MINISTÉRIO DAS RELAÇÕES EXTERIORES"),
                               QStringLiteral("MTE - MINISTÉRIO DO TRABALHO E EMPREGO"),
                               QStringLiteral("OAB - ORDEM DOS ADVOGADOS DO BRASIL"),
                               QStringLiteral("PM - POLÍCIA MILITAR"),
                               QStringLiteral("PREF - PREFEITURA MUNICIPAL"),
                               QStringLiteral("SDS - SECRETARIA DE DEFESA SOCIAL"),
                               QStringLiteral("SEJSP - SECRETARIA DE ESTADO DA JUSTIÇA E SEGURANÇA PÚBLICA"),
                               QStringLiteral("SES - SECRETARIA DE ESTADO DA SAÚDE"),
                               QStringLiteral("SESP - SECRETARIA DE ESTADO DA SEGURANÇA PÚBLICA"),
                               QStringLiteral("SJS - SECRETARIA DA JUSTIÇA E SEGURANÇA"),
                               QStringLiteral("SJTC - SECRETARIA DA JUSTIÇA DO TRABALHO E CIDADANIA"),
                               QStringLiteral("SRF - SECRETARIA DA RECEITA FEDERAL"),
                               QStringLiteral("SSIPT - SECRETARIA DE SEGURANÇA E INFORMAÇÕES POLICIAIS TÉCNICAS"),
                               QStringLiteral("SSP - SECRETARIA DE SEGURANÇA PÚBLICA"),
                               QStringLiteral("VACIV - VARA CÍVEL"),
                               QStringLiteral("VAMEN - VARA DE MENORES")};
    return l;
}

const QStringList& UFs() {
    static const QStringList l{"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                               "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
    return l;
}

// "CRMV - Conselho Regional de Med. Veterinária" gives "CRMV". Text without " - " is returned
// whole, trimmed.
QString CodigoDaLegenda(const QString& legenda) {
    const int i = legenda.indexOf(QLatin1String(" - "));
    return (i < 0 ? legenda : legenda.left(i)).trimmed();
}

int IndiceDoCodigo(const QStringList& legendas, const QString& codigo) {
    // The argument goes through CodigoDaLegenda too, so a full caption and a bare code find the
    // same entry.
    const QString c = CodigoDaLegenda(codigo);
    // A blank code never matches, even if some caption had an empty code part.
    if (c.isEmpty()) return -1;
    for (int i = 0; i < legendas.size(); ++i)
        if (CodigoDaLegenda(legendas.at(i)).compare(c, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool TipoUsaContador(const QString& tipo) {
    return tipo == QLatin1String("1") || tipo == QLatin1String("5");
}

QString NumeroProposto(std::optional<qint64> contador) {
    // No stored counter proposes "1". A counter of 41 proposes "42".
    return QString::number(contador.value_or(0) + 1);
}

std::optional<qint64> NovoValorContador(const QString& numero) {
    const QString t = numero.trimmed();
    // Checking the length before toLongLong keeps the parse within qint64. Sign, blanks inside and
    // decimals are refused by soDigitos.
    if (t.isEmpty() || !soDigitos(t) || t.size() > 10) return std::nullopt;
    const qint64 v = t.toLongLong();
    // "2147483648" passes the 10-digit length check but exceeds qint32's maximum, so it gives
    // nothing.
    if (v > std::numeric_limits<qint32>::max()) return std::nullopt;
    return v;
}

// ------------------------------------------------------------------ dependent fields

CamposHabilitados Habilitados(const QString& tipo, const QString& tipoUso) {
    // Type "5" gives comprador=false and gives paciente=true only for use "1". Any other type
    // gives comprador=true and paciente=false, whatever the use.
    const bool antimicrobiano = tipo == QLatin1String("5");
    return {!antimicrobiano, antimicrobiano && tipoUso == QLatin1String("1")};
}

QString UsoDoConselho(const QString& conselho) {
    // Empty or unknown councils also map to use "1".
    return CodigoDaLegenda(conselho) == QLatin1String("CRMV") ? QStringLiteral("2") : QStringLiteral("1");
}

std::optional<QString> ConselhoDoUso(const QString& tipoUso, const QString& conselhoAtual) {
    const QString atual = CodigoDaLegenda(conselhoAtual);
    // Use "2" always yields "CRMV", even when it is already selected. The result is a bare code,
    // not a caption.
    if (tipoUso == QLatin1String("2")) return QStringLiteral("CRMV");
    // Leaving veterinary use moves a selected CRMV to CRM. Any other council stays, and nothing is
    // returned.
    if (atual == QLatin1String("CRMV")) return QStringLiteral("CRM");
    return std::nullopt;
}

bool ConselhoCabeNoUso(const QString& conselho, const QString& tipoUso) {
    // Compares the whole trimmed, upper-cased text, so only a bare code such as "crm" matches. A
    // full caption does not.
    const QString c = conselho.trimmed().toUpper();
    if (tipoUso == QLatin1String("2")) return c == QLatin1String("CRMV");
    static const QStringList humanos{"CRM", "CRO", "COREN", "CRF", "RMS"};
    return humanos.contains(c);
}

// ------------------------------------------------------------------ ages

Idade IdadeDoNascimento(const QDate& nascimento, const QDate& hoje) {
    // Subtracting calendar years overcounts by one when this year's birthday is still ahead, which
    // the next line corrects.
    int anos = hoje.year() - nascimento.year();
    if (hoje.month() < nascimento.month() || (hoje.month() == nascimento.month() && hoje.day() < nascimento.day()))
        --anos;
    if (anos >= 1) return {anos, QStringLiteral("A")};
    // Below one year, days are divided by 30.4375. For example, 364 days gives 11.96, floored to
    // 11 "M". A birth date after `hoje` gives negative days, which std::max clamps to 0 months.
    const double meses = static_cast<double>(nascimento.daysTo(hoje)) / 30.4375;
    return {std::max(0, static_cast<int>(std::floor(meses))), QStringLiteral("M")};
}

// ------------------------------------------------------------------ "AVANÇAR"

std::optional<Recusa> ValidarCabecalho(const Receita& r, const ContextoCabecalho& c,
                                       const std::function<bool()>& confirmar30Dias) {
    // The checks run in a fixed order and the first failure wins, so the user fixes one field at a
    // time.
    if (r.numero.trimmed().isEmpty()) return recusa("edtNumero", "O n° da notificação não pode estar em branco!!!");
    if (!r.dataPrescricao.isValid()) return recusa("edtDataPrescricao", "Data da Prescrição Inválida!!!");
    if (!r.dataVenda.isValid()) return recusa("edtDataVenda", "Data da Venda Inválida!!!");
    // Both dates are known to be valid at this point, so the comparisons below are meaningful.
    if (r.dataPrescricao > c.hoje)
        return recusa("edtDataPrescricao", "A data da prescrição não pode ser maior que a data atual!!!");
    if (r.dataVenda > c.hoje) return recusa("edtDataVenda", "A data da venda não pode ser maior que a data atual!!!");
    if (c.dataMinima.isValid() && r.dataVenda < c.dataMinima)
        return recusa("edtDataVenda",
                      "A data da venda tem que ser maior que o período final do último envio do XML!!!");
    // A sale before the prescription is reported on the prescription field, not the sale field.
    if (r.dataVenda < r.dataPrescricao)
        return recusa("edtDataPrescricao", "A data da prescrição não pode ser posterior a data da venda!!!");
    // Type "5" skips this question because LancarItem applies its own 10- and 90-day limits. A gap
    // of exactly 30 days passes silently.
    if (r.tipo != QLatin1String("5") && r.dataPrescricao.daysTo(r.dataVenda) > 30) {
        // A null callback counts as answering No. The refusal carries an empty message, so only
        // the focus moves.
        if (!confirmar30Dias || !confirmar30Dias()) return Recusa{QStringLiteral("edtDataPrescricao"), QString()};
    }
    if (r.nomePrescritor.trimmed().isEmpty())
        return recusa("edtNomePrescritor", "O nome do prescritor não pode estar em branco!!!");
    if (r.registroProfissional.trimmed().isEmpty())
        return recusa("edtRegistro", "O n° do registro profissional não pode estar em branco!!!");
    // The check runs on the trimmed text, so surrounding blanks are allowed but signs, dots or
    // dashes are not.
    if (!soDigitos(r.registroProfissional.trimmed()))
        return recusa("edtRegistro", "Coloque apenas números no n° do registro profissional do prescritor!!!");
    if (r.conselho.trimmed().isEmpty())
        return recusa("cmbConselho", "O Conselho Profissional do Prescritor não pode estar em branco!!!");
    if (r.ufConselho.trimmed().isEmpty())
        return recusa("cmbUfConselho", "A U.F. do Conselho Profissional do Prescritor não pode estar em branco!!!");

    const bool antimicrobiano = r.tipo == QLatin1String("5");
    // For type "5", the buyer block is optional, but once a buyer name is typed every buyer field
    // becomes required. Other types always require it.
    if (!antimicrobiano || !r.nomeComprador.trimmed().isEmpty()) {
        if (r.nomeComprador.trimmed().isEmpty())
            return recusa("edtNomeComprador", "O nome do comprador não pode estar em branco!!!");
        if (r.tipoDocumento.trimmed().isEmpty())
            return recusa("cmbTipoDocumento", "O tipo de documento do comprador não pode estar em branco!!!");
        if (r.orgaoExpedidor.trimmed().isEmpty())
            return recusa("cmbOrgaoExpedidor",
                          "O Órgão Expedidor do documento do comprador não pode estar em branco!!!");
        if (r.numeroDocumento.trimmed().isEmpty())
            return recusa("edtNumeroDocumento", "O n° do documento do comprador não pode estar em branco!!!");
        if (r.ufDocumento.trimmed().isEmpty())
            return recusa("cmbUfDocumento", "A U.F. do documento do comprador não pode estar em branco!!!");
    }

    const bool humano = r.tipoUso == QLatin1String("1");
    // Patient data applies only to human use. It is required for antimicrobials and, for other
    // types, only checked when a patient name is given.
    if (humano && (antimicrobiano || !r.nomePaciente.trimmed().isEmpty())) {
        if (r.nomePaciente.trimmed().isEmpty())
            return recusa("edtNomePaciente", "O nome do paciente não pode estar em branco!!!");
        const QString idade = r.idadePaciente.trimmed();
        if (idade.isEmpty()) return recusa("edtIdade", "A idade do paciente não pode estar em branco!!!");
        // One leading minus is stripped for the digit test, so "-5" reaches the range check and
        // gets the ANVISA range message, while "-" alone is invalid. Nine characters at most keep
        // toInt inside int.
        if (!soDigitos(idade.startsWith(QLatin1Char('-')) ? idade.mid(1) : idade) || idade.size() > 9)
            return recusa("edtIdade", "Idade Inválida!!!");
        const int valor = idade.toInt();
        if (valor < 0 || valor > 999)
            return recusa("edtIdade", "A idade do paciente está fora da faixa permitida pela ANVISA (0-999)!!!");
    }

    const QString conselho = CodigoDaLegenda(r.conselho);
    // The council is matched by its code part, so a full caption works here.
    if ((conselho == QLatin1String("COREN") || conselho == QLatin1String("CRF")) && !antimicrobiano)
        return recusa("cmbConselho",
                      "O Conselho Profissional CRF e COREN só podem ser usados quando a receita for para "
                      "Antimicrobianos!!!");
    return std::nullopt;
}

// ------------------------------------------------------------------ "Lançar Item"

double PorUnidadeConvertida(double digitado, bool miligrama) {
    // Milligrams become grams at six decimals. For example, 250 gives 0.25, while 0.0004 gives
    // 0.0000004, which rounds to 0 and triggers LancarItem's conversion error.
    return miligrama ? arredonda(digitado / 1000.0, 6) : digitado;
}

QString TextoTotalInsumos(const QString& quantidade, const QString& porUnidade, double fator, bool miligrama) {
    const auto q = numero(quantidade);
    const auto p = numero(porUnidade);
    // Either field blank or not a number leaves the label empty rather than showing a partial
    // product.
    if (!q || !p) return QString();
    const double pu = PorUnidadeConvertida(*p, miligrama);
    // With quantity 2, 500 typed in milligrams and factor 1.5, the terms are 2, 0.5 and 1.5 and
    // the total is 1.5.
    return QStringLiteral("Total de Insumos a dispensar: %1 X %2 X %3 = %4")
        .arg(NumeroParaTexto(*q, 3, false), NumeroParaTexto(pu, 6, false), NumeroParaTexto(fator, 2, false),
             NumeroParaTexto(*q * pu * fator, 6, false));
}

std::variant<Recusa, ItemSaida> LancarItem(const EntradaItem& e, const ContextoItem& c) {
    if (!e.linha) return recusa("grdEstoque", "Nenhum medicamento ou insumo foi selecionado!!!");
    const LinhaEstoqueSaida& l = *e.linha;
    const bool medicamento = l.tipo == QLatin1String("M");
    // Medicines go by whole packs.
    const double q = medicamento ? std::trunc(numero(e.quantidade).value_or(0)) : numero(e.quantidade).value_or(0);
    // 0.001 is the smallest quantity accepted for every type.
    if (q < 0.001) return recusa("edtQuantidade", "Quantidade não pode ser menor ou igual a zero!!!");
    if (l.tipo == QLatin1String("I") && q > 5000000)
        return recusa("edtQuantidade",
                      "A quantidade máxima deve ser 5000000 (cinco milhões). Caso deseje dispensar um valor maior, "
                      "grave em mais de uma receita até atingir o valor desejado!!!");
    const QString data = c.dataVendaTexto;
    double p = 0;
    // Transformed products move by quantity x per unit, with no factor: the checks use the same amount.
    const double f = l.tipo == QLatin1String("I") ? l.fator : 1.0;
    if (l.tipo == QLatin1String("M")) {
        // The 0.001 tolerance keeps tiny floating-point excesses from refusing a quantity equal to
        // the lot.
        if (q - l.quantidade >= 0.001)
            return recusa("edtQuantidade", "Quantidade não disponível neste lote do medicamentos!!!");
        // A missing callback counts as zero stock, so any quantity that reaches this check is
        // refused.
        const double naData = c.estoqueNaData ? c.estoqueNaData() : 0;
        if (q - naData >= 0.001)
            return Recusa{QStringLiteral("edtQuantidade"), "Estoque não disponível em " + data + "!!!"};
    } else {
        // Types other than "M" are checked on the converted per-unit amount times factor times
        // quantity, with a six-decimal tolerance.
        const double digitado = numero(e.porUnidade).value_or(0);
        p = PorUnidadeConvertida(digitado, e.miligrama);
        // This is tested before the general zero check so that a milligram value rounded away gets
        // the conversion hint.
        if (e.miligrama && p == 0)
            return recusa("edtPorUnidade",
                          "Erro ao converter a quantidade em miligramas para gramas!!! Verifique se você já não "
                          "colocou a quantidade em gramas!!!");
        if (p <= 0)
            return recusa("edtPorUnidade", "A Quantidade de Insumos por Unidade não pode ser nula ou negativa!!!");
        if (p > 999.9)
            return recusa("edtPorUnidade",
                          "O valor máximo aceito pela ANVISA para Quantidade de Insumos por Unidade é de 999,9!!!");
        const double total = p * f * q;
        if (total - l.quantidade >= 0.000001)
            return recusa("edtQuantidade", "Quantidade não disponível neste lote do insumos!!!");
        const double naData = c.estoqueNaData ? c.estoqueNaData() : 0;
        if (total - naData >= 0.000001)
            return Recusa{QStringLiteral("edtQuantidade"), "Estoque insufiente em " + data + "!!!"};
        // This is reachable only without the milligram conversion, for a positive per-unit value
        // below one millionth.
        if (p < 0.000001) return recusa("edtPorUnidade", "Quantidade não pode ser menor ou igual a zero!!!");
    }
    // The CNPJ counts as blank when ExtraiNumero leaves nothing of the typed text.
    if (l.tipo == QLatin1String("I") && ExtraiNumero(e.cnpjFornecedor).isEmpty())
        return recusa("edtCnpjFornecedor", "É obrigatório o preenchimento do CNPJ do fornecedor!!!");
    if (c.tipoReceita == QLatin1String("5")) {
        // For type "5", the prescription expires after 90 days for continuous use and after 10
        // days otherwise. Exactly 10 or 90 days still pass.
        const qint64 dias = c.dataPrescricao.daysTo(c.dataVenda);
        if (e.usoContinuo && dias > 90)
            return recusa("edtDataPrescricao", "Receita vencida!!! Esta receita não pode ter mais que 90 dias!!!");
        if (!e.usoContinuo && dias > 10)
            return recusa("edtDataPrescricao", "Receita vencida!!! Esta receita não pode ter mais que 10 dias!!!");
    }
    // With no item list, the duplicate check is skipped.
    if (c.itens) {
        for (const ItemSaida& i : *c.itens)
            if (i.tipoProduto == l.tipo && i.codigoProduto == l.codigo && i.numero == l.numero && i.lote == l.lote)
                return recusa("grdEstoque", "Já foi feito um lançamento para este lote!!!");
    }

    ItemSaida item;
    item.tipoProduto = l.tipo;
    item.codigoProduto = l.codigo;
    // The product name is cut to its first 50 characters.
    item.nomeProduto = l.nome.left(50);
    item.lote = l.lote;
    item.numero = l.numero;
    item.quantidade = q;
    item.usoContinuo = e.usoContinuo ? QStringLiteral("Y") : QStringLiteral("N");
    if (l.tipo == QLatin1String("M")) {
        item.registroMS = ExtraiNumero(l.numero);
        // The prescribed quantity is truncated like the sold one. When it is blank or not a
        // number, it defaults to the sold quantity.
        item.quantPrescrita = std::trunc(numero(e.quantPrescrita).value_or(q));
        item.unInsumo = e.unidadeCaixa;
        item.quantidadeTotal = q;
    } else if (l.tipo == QLatin1String("I")) {
        item.registroMS = Preenchezeros(l.codigo, 5);
        item.cnpjFornecedor = ExtraiNumero(e.cnpjFornecedor);
        item.unFarmac = e.unFarmac;
        // For example, q=3, p=0.25 and f=2 give quantUnid 0.5 and quantidadeTotal 1.5, each
        // rounded to six decimals.
        item.quantUnid = arredonda(p * f, 6);
        item.unInsumo = e.unInsumo;
        item.quantidadeTotal = arredonda(q * p * f, 6);
    } else {
        // Other types keep the row's number as registry and store the per-unit amount without the
        // factor, matching the checks above.
        item.registroMS = l.numero;
        item.unFarmac = e.unFarmac;
        item.quantUnid = p;
        item.unInsumo = e.unInsumo;
        item.quantidadeTotal = arredonda(q * p, 6);
    }
    return item;
}

}  // namespace movements
