/*
 * Checks what is typed on the three inventory entry pages and the reference date of the
 * confirmation. Each Validar function tests its fields in a fixed order and stops at the first
 * rule that fails. It returns that failure as a Recusa naming the field to focus and the message
 * to show, so a row with several faults reports only the earliest one. Typed quantities go through
 * QuantidadeDigitada, which rounds them before the minimum is tested.
 */
#include "inventory/URegrasInventario.h"

#include "common/Cnpj.h"
#include "common/Formatos.h"
#include "common/Texto.h"

#include <cmath>

namespace inventory {

namespace {

// Wraps a field's object name and a message into the optional refusal that every check returns.
// The message literals hold accented text, which is why they are read as UTF-8.
std::optional<Recusa> recusa(const char* campo, const char* mensagem) {
    return Recusa{QLatin1String(campo), QString::fromUtf8(mensagem)};
}

constexpr auto kLoteEmBranco = "O lote não pode estar em branco!!!";
constexpr auto kQuantidadeNula = "A quantidade não pode ser nula ou negativa!!!";
constexpr auto kDataInvalida = "Data Inválida!!!";

// A quantity passes only when, after rounding to `decimais`, it is at least 0.001. Text that is
// not a number gives 0 and fails, and so does any negative value. With 3 decimals, "0,0004" rounds
// to 0 and is refused, while "0,002" passes.
bool quantidadeValida(const QString& texto, int decimais) {
    return QuantidadeDigitada(texto, decimais) >= 0.001;
}

}  // namespace

// Parses with TextoParaNumero and rounds half away from zero at the scale 10^decimais. Input that
// does not parse, or is infinite or NaN, yields 0. Example: "2,34567" with 3 decimals gives
// round(2345.67) / 1000 = 2.346.
double QuantidadeDigitada(const QString& texto, int decimais) {
    bool ok = false;
    const double v = TextoParaNumero(texto, &ok);
    if (!ok || !std::isfinite(v)) return 0;
    const double escala = std::pow(10.0, decimais);
    return std::round(v * escala) / escala;
}

// The registration is reduced to its digits first, so an entry typed with the mask is accepted. It
// must then be exactly 13 digits starting with 1. The barcode is measured after trimming and must
// have 13 characters. Name, batch, quantity (3 decimals) and expiry date are checked after that.
std::optional<Recusa> ValidarCodigoBarras(const EntradaCodigoBarras& e) {
    const QString reg = ExtraiNumero(e.registroMS);
    if (reg.isEmpty()) return recusa(campos::RegistroMS, "O campo Registro MS não pode estar em branco!!!");
    if (reg.size() != 13 || !reg.startsWith(QLatin1Char('1')))
        return recusa(campos::RegistroMS, "Registro MS inválido!!!");
    if (e.codigoBarras.trimmed().isEmpty())
        return recusa(campos::CodigoBarras, "O campo código de barras não pode estar em branco!!!");
    if (e.codigoBarras.trimmed().size() != 13) return recusa(campos::CodigoBarras, "Código de Barras inválido!!!");
    if (e.nome.trimmed().isEmpty()) return recusa(campos::Nome, "O nome do medicamento não pode estar em branco!!!");
    if (e.lote.trimmed().isEmpty()) return recusa(campos::Lote, kLoteEmBranco);
    if (!quantidadeValida(e.quantidade, 3)) return recusa(campos::Quantidade, kQuantidadeNula);
    if (!TextoParaData(e.vencimento).isValid()) return recusa(campos::Vencimento, kDataInvalida);
    return std::nullopt;
}

// Uses the same registration rule as the barcode page, but the leading digit is tested before the
// length, each with its own message. So a 12-digit "2..." reports the leading digit. The product
// selection is checked last.
std::optional<Recusa> ValidarProduto(const EntradaProduto& e) {
    const QString reg = ExtraiNumero(e.registroMS);
    if (reg.isEmpty()) return recusa(campos::RegistroProduto, "O número de Registro MS não pode estar em branco!!!");
    if (!reg.startsWith(QLatin1Char('1')))
        return recusa(campos::RegistroProduto,
                      "O número de Registro MS deve obrigatoriamente começar com o número 1(um)!!!");
    if (reg.size() != 13) return recusa(campos::RegistroProduto, "O número de Registro MS deve conter 13 dígitos!!!");
    if (e.lote.trimmed().isEmpty()) return recusa(campos::LoteProduto, kLoteEmBranco);
    if (!quantidadeValida(e.quantidade, 3)) return recusa(campos::QuantidadeProduto, kQuantidadeNula);
    if (!TextoParaData(e.vencimento).isValid()) return recusa(campos::VencimentoProduto, kDataInvalida);
    // A registration typed with no product chosen has no product code to be stored under.
    if (!e.produtoSelecionado) return recusa(campos::PesquisaProduto, "Não há nenhum produto selecionado!!!");
    return std::nullopt;
}

// For raw materials the selection is checked first, and the expiry is checked before the quantity,
// which is rounded to 6 decimals. The supplier CNPJ must have digits and must then pass
// ValidaCnpj; any non-empty text ValidaCnpj returns becomes the message as it is.
std::optional<Recusa> ValidarInsumo(const EntradaInsumo& e) {
    if (!e.insumoSelecionado) return recusa(campos::PesquisaInsumo, "Não há nenhum insumo selecionado!!!");
    if (e.lote.trimmed().isEmpty()) return recusa(campos::LoteInsumo, kLoteEmBranco);
    if (!TextoParaData(e.vencimento).isValid()) return recusa(campos::VencimentoInsumo, kDataInvalida);
    if (!quantidadeValida(e.quantidade, 6)) return recusa(campos::QuantidadeInsumo, kQuantidadeNula);
    if (ExtraiNumero(e.cnpjFornecedor).isEmpty())
        return recusa(campos::CnpjFornecedor, "C.N.P.J. do Fornecedor não pode estar em branco!!!");
    const QString msg = ValidaCnpj(ExtraiNumero(e.cnpjFornecedor));
    if (!msg.isEmpty()) return Recusa{QLatin1String(campos::CnpjFornecedor), msg};
    return std::nullopt;
}

QDate DataMinimaReferencia() {
    return QDate(2013, 4, 16);
}

// The rules, in order: some digit was typed, the date is valid, it is not after the server date,
// it is not before DataMinimaReferencia, and it lies at most DiasMaximosReferencia days before the
// server date. With a server date of 20/05, 13/05 (7 days) is accepted and 12/05 (8 days) is
// refused.
std::optional<Recusa> ValidarDataReferencia(const QString& texto, const QDate& dataServidor) {
    if (ExtraiNumero(texto).isEmpty())
        return recusa(campos::DataReferencia, "Preencha a data de referência do seu estoque no inventário!!!");
    const QDate d = TextoParaData(texto.trimmed());
    if (!d.isValid()) return recusa(campos::DataReferencia, kDataInvalida);
    if (d > dataServidor)
        return recusa(campos::DataReferencia,
                      "A data de referência do inventário não pode ser maior que a data atual!!!");
    if (d < DataMinimaReferencia()) return recusa(campos::DataReferencia, "A data mínima permitida é 16/04/2013!!!");
    if (d.daysTo(dataServidor) > DiasMaximosReferencia)
        return recusa(campos::DataReferencia,
                      "A diferença entra a data atual e a data de referência do inventário "
                      "não pode ser maior que 7 dias!!!");
    return std::nullopt;
}

// A blank line separates the warning from the three steps, and every line ends with CR LF.
QString InstrucoesEnvio() {
    return QStringLiteral(
        "A T E N Ç Ã O !!! Siga o procedimento abaixo: \r\n\r\n"
        "1 - Acesse o menu ENVIO DO ARQUIVO / ENVIAR XML PARA A ANVISA\r\n"
        "2 - Selecione a opção ENVIO DE INVENTÁRIO\r\n"
        "3 - Clique no botão ENVIAR ARQUIVO XML");
}

}  // namespace inventory
