// The checks of the inventory pages and of the confirmation date, as tables of cases.
#include "common/Formatos.h"
#include "inventory/URegrasInventario.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

using namespace inventory;

namespace {

// Turns a QString into std::string so gtest can stream it in a failure message.
std::string nome(const QString& s) {
    return s.toStdString();
}

// ------------------------------------------------------------------ barcode page

struct CasoCodigoBarras {
    // Becomes the test's parameter name through the lambda given to INSTANTIATE_TEST_SUITE_P, so
    // it must hold only letters, digits or underscores.
    const char* nome;
    // The page's input as the user would have typed it, masks and comma decimals included.
    EntradaCodigoBarras entrada;
    const char* campo;  // empty: accepted
    // The refusal text expected. It is read with QString::fromUtf8 because it carries accented
    // letters.
    const char* mensagem;
};

// An empty fixture: each case comes from the parameter alone.
class RegrasCodigoBarras : public ::testing::TestWithParam<CasoCodigoBarras> {};

// A baseline that passes every check: a masked 13-digit registration starting with 1, a 13-digit
// barcode, a name, a batch, the quantity "1,000" with a comma decimal, and today's date as the
// expiry. The "Valida" case proves an expiry of today is accepted.
EntradaCodigoBarras valida() {
    return {"1.2345.6789.012-3", "7891234567890", "REMEDIO", "L1", "1,000", DataParaTexto(QDate::currentDate())};
}

template <class F>
EntradaCodigoBarras com(F mudar) {
    EntradaCodigoBarras e = valida();
    mudar(e);
    return e;
}

// ValidarCodigoBarras returns the first refusal as the field to focus and its message, or nothing
// when the entry passes. An empty campo in the case means no refusal is expected.
TEST_P(RegrasCodigoBarras, RefuseInOrderWithTheFieldToFocus) {
    const auto r = ValidarCodigoBarras(GetParam().entrada);
    if (QString(GetParam().campo).isEmpty()) {
        EXPECT_FALSE(r.has_value()) << nome(r->mensagem);
        return;
    }
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->campo, QString(GetParam().campo));
    EXPECT_EQ(r->mensagem, QString::fromUtf8(GetParam().mensagem));
}

// The mask alone ("..-") counts as a blank registration. Twelve digits, or a first digit other
// than 1, is invalid. The barcode is trimmed, so " 789123 " fails on length, not as blank.
// "0,0004", "-2" and "abc" all get the null-or-negative message. 31/02/2030 is refused as an
// impossible date.
INSTANTIATE_TEST_SUITE_P(
    Casos, RegrasCodigoBarras,
    ::testing::Values(CasoCodigoBarras{"Valida", valida(), "", ""},
                      CasoCodigoBarras{"SemMascara", com([](auto& e) { e.registroMS = "1234567890123"; }), "", ""},
                      CasoCodigoBarras{"RegistroVazio", com([](auto& e) { e.registroMS = "..-"; }), "EdtRegistroMS",
                                       "O campo Registro MS não pode estar em branco!!!"},
                      CasoCodigoBarras{"RegistroCurto", com([](auto& e) { e.registroMS = "123456789012"; }),
                                       "EdtRegistroMS", "Registro MS inválido!!!"},
                      CasoCodigoBarras{"RegistroComecaCom2", com([](auto& e) { e.registroMS = "2234567890123"; }),
                                       "EdtRegistroMS", "Registro MS inválido!!!"},
                      CasoCodigoBarras{"SemCodigo", com([](auto& e) { e.codigoBarras = "   "; }), "EdtCodigoBarras",
                                       "O campo código de barras não pode estar em branco!!!"},
                      CasoCodigoBarras{"CodigoCurto", com([](auto& e) { e.codigoBarras = " 789123 "; }),
                                       "EdtCodigoBarras", "Código de Barras inválido!!!"},
                      CasoCodigoBarras{"SemNome", com([](auto& e) { e.nome = " "; }), "EdtNome",
                                       "O nome do medicamento não pode estar em branco!!!"},
                      CasoCodigoBarras{"SemLote", com([](auto& e) { e.lote = ""; }), "EdtLote",
                                       "O lote não pode estar em branco!!!"},
                      CasoCodigoBarras{"QuantidadeZero", com([](auto& e) { e.quantidade = "0,0004"; }), "EdtQuantidade",
                                       "A quantidade não pode ser nula ou negativa!!!"},
                      CasoCodigoBarras{"QuantidadeNegativa", com([](auto& e) { e.quantidade = "-2"; }), "EdtQuantidade",
                                       "A quantidade não pode ser nula ou negativa!!!"},
                      CasoCodigoBarras{"QuantidadeTexto", com([](auto& e) { e.quantidade = "abc"; }), "EdtQuantidade",
                                       "A quantidade não pode ser nula ou negativa!!!"},
                      CasoCodigoBarras{"VencimentoInvalido", com([](auto& e) { e.vencimento = "31/02/2030"; }),
                                       "EdtVencimento", "Data Inválida!!!"},
                      // The first failing check wins.
                      CasoCodigoBarras{"RegistroAntesDoLote", com([](auto& e) {
                                           // Both fields are blank. The registration is checked
                                           // before the batch, so its message is the one expected.
                                           e.registroMS = "";
                                           e.lote = "";
                                       }),
                                       "EdtRegistroMS", "O campo Registro MS não pode estar em branco!!!"}),
    [](const auto& info) { return std::string(info.param.nome); });

// ------------------------------------------------------------------ product-registry page

struct CasoProduto {
    // Case name, used as the parameter name in the same way as in the barcode cases.
    const char* nome;
    EntradaProduto entrada;
    const char* campo;
    const char* mensagem;
};

class RegrasProduto : public ::testing::TestWithParam<CasoProduto> {};

// The defaults give a passing entry: a product selected, a 13-digit registration, a batch,
// quantity "2", and an expiry one year ahead. Each case overrides only the arguments it tests.
EntradaProduto produtoValido(const QString& registro = "1234567890123", bool selecionado = true,
                             const QString& lote = "L1", const QString& qtd = "2") {
    return {selecionado, registro, lote, qtd, DataParaTexto(QDate::currentDate().addYears(1))};
}

// The same pattern as the barcode page. An empty campo means ValidarProduto must accept the entry.
TEST_P(RegrasProduto, RefuseInOrder) {
    const auto r = ValidarProduto(GetParam().entrada);
    if (QString(GetParam().campo).isEmpty()) {
        EXPECT_FALSE(r.has_value()) << nome(r->mensagem);
        return;
    }
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->campo, QString(GetParam().campo));
    EXPECT_EQ(r->mensagem, QString::fromUtf8(GetParam().mensagem));
}

// This page uses other messages for the registration than the barcode page does. A 13-digit value
// starting with 2 gets the "must begin with 1" message. A 12-digit value starting with 1 gets the
// "13 digits" message. A batch of one space counts as blank, and quantity "0" is null.
INSTANTIATE_TEST_SUITE_P(
    Casos, RegrasProduto,
    ::testing::Values(CasoProduto{"Valido", produtoValido(), "", ""},
                      CasoProduto{"SemRegistro", produtoValido(""), "EdtRegistroProduto",
                                  "O número de Registro MS não pode estar em branco!!!"},
                      CasoProduto{"ComecaCom2", produtoValido("2234567890123"), "EdtRegistroProduto",
                                  "O número de Registro MS deve obrigatoriamente começar com o número 1(um)!!!"},
                      CasoProduto{"DozeDigitos", produtoValido("123456789012"), "EdtRegistroProduto",
                                  "O número de Registro MS deve conter 13 dígitos!!!"},
                      CasoProduto{"SemLote", produtoValido("1234567890123", true, " "), "EdtLoteProduto",
                                  "O lote não pode estar em branco!!!"},
                      CasoProduto{"QuantidadeNula", produtoValido("1234567890123", true, "L", "0"),
                                  "EdtQuantidadeProduto", "A quantidade não pode ser nula ou negativa!!!"},
                      CasoProduto{"SemProduto", produtoValido("1234567890123", false), "EdtPesquisaProduto",
                                  "Não há nenhum produto selecionado!!!"}),
    [](const auto& info) { return std::string(info.param.nome); });

// ------------------------------------------------------------------ raw-material page

struct CasoInsumo {
    // Case name, used as the parameter name.
    const char* nome;
    EntradaInsumo entrada;
    const char* campo;
    const char* mensagem;
};

class RegrasInsumo : public ::testing::TestWithParam<CasoInsumo> {};

// Defaults to a selected raw material, batch L1, quantity "0,5" and the masked CNPJ that the
// "Valido" case accepts. An empty venc stands for today's date, formatted when the entry is built.
EntradaInsumo insumoValido(bool selecionado = true, const QString& lote = "L1", const QString& venc = "",
                           const QString& qtd = "0,5", const QString& cnpj = "11.222.333/0001-81") {
    return {selecionado, lote, qtd, venc.isEmpty() ? DataParaTexto(QDate::currentDate()) : venc, cnpj};
}

// The same pattern again, through ValidarInsumo.
TEST_P(RegrasInsumo, RefuseInOrder) {
    const auto r = ValidarInsumo(GetParam().entrada);
    if (QString(GetParam().campo).isEmpty()) {
        EXPECT_FALSE(r.has_value()) << nome(r->mensagem);
        return;
    }
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->campo, QString(GetParam().campo));
    EXPECT_EQ(r->mensagem, QString::fromUtf8(GetParam().mensagem));
}

// "0,000001" is refused as a null quantity. "DataAntesDaQuantidade" has both an invalid date and
// quantity "0", and the date message wins, so the expiry is checked before the quantity. A CNPJ
// mask with no digits counts as blank. The same digits with a wrong last check digit get "CNPJ
// inválido.".
INSTANTIATE_TEST_SUITE_P(
    Casos, RegrasInsumo,
    ::testing::Values(
        CasoInsumo{"Valido", insumoValido(), "", ""},
        CasoInsumo{"SeisDecimais", insumoValido(true, "L1", "", "0,000001"), "EdtQuantidadeInsumo",
                   "A quantidade não pode ser nula ou negativa!!!"},
        CasoInsumo{"SemInsumo", insumoValido(false), "EdtPesquisaInsumo", "Não há nenhum insumo selecionado!!!"},
        CasoInsumo{"SemLote", insumoValido(true, ""), "EdtLoteInsumo", "O lote não pode estar em branco!!!"},
        CasoInsumo{"DataAntesDaQuantidade", insumoValido(true, "L1", "99/99/9999", "0"), "EdtVencimentoInsumo",
                   "Data Inválida!!!"},
        CasoInsumo{"SemCnpj", insumoValido(true, "L1", "", "1", "  .   .   /    -  "), "EdtCnpjFornecedor",
                   "C.N.P.J. do Fornecedor não pode estar em branco!!!"},
        CasoInsumo{"CnpjDigitoErrado", insumoValido(true, "L1", "", "1", "11222333000182"), "EdtCnpjFornecedor",
                   "CNPJ inválido."}),
    [](const auto& info) { return std::string(info.param.nome); });

// ------------------------------------------------------------------ reference date

struct CasoReferencia {
    // Case name, used as the parameter name.
    const char* nome;
    int dias;              // days from the server's date; ignored when `texto` is set
    const char* texto;     // typed text instead of a date
    const char* mensagem;  // empty: accepted
};

// An empty fixture. The server date is passed to the validator, not read inside it.
class DataReferencia : public ::testing::TestWithParam<CasoReferencia> {};

TEST_P(DataReferencia, BoundsAgainstTheServerDate) {
    // A server date far enough from the fixed minimum for the day offsets to stay clear of it.
    const QDate servidor = QDate::currentDate();
    // With no typed text, the date under test is the server date moved by `dias`. For example, -8
    // gives the date eight days before the server date.
    const QString texto = QString(GetParam().texto).isEmpty() ? DataParaTexto(servidor.addDays(GetParam().dias))
                                                              : QString::fromUtf8(GetParam().texto);
    // ValidarDataReferencia takes the server date as an argument. That is why every case can be
    // built relative to today without a fixed calendar.
    const auto r = ValidarDataReferencia(texto, servidor);
    if (QString(GetParam().mensagem).isEmpty()) {
        EXPECT_FALSE(r.has_value()) << nome(r->mensagem);
        return;
    }
    ASSERT_TRUE(r.has_value()) << nome(texto);
    EXPECT_EQ(r->campo, QStringLiteral("EdtDataReferencia"));
    EXPECT_EQ(r->mensagem, QString::fromUtf8(GetParam().mensagem));
}

// 0 and -7 days are accepted and -8 is refused, so the window is seven days, counted inclusively.
// +1 is refused as a date after the server date. 15/04/2013 is also far more than seven days back,
// yet it gets the minimum-date message, so the minimum is checked first. A mask with no digits
// asks for the date, and 30/02/2024 is impossible.
INSTANTIATE_TEST_SUITE_P(
    Casos, DataReferencia,
    ::testing::Values(
        CasoReferencia{"Hoje", 0, "", ""}, CasoReferencia{"SeteDiasAtras", -7, "", ""},
        CasoReferencia{"OitoDiasAtras", -8, "",
                       "A diferença entra a data atual e a data de referência do inventário não pode ser maior que 7 "
                       "dias!!!"},
        CasoReferencia{"Amanha", 1, "", "A data de referência do inventário não pode ser maior que a data atual!!!"},
        CasoReferencia{"VesperaDoMinimo", 0, "15/04/2013", "A data mínima permitida é 16/04/2013!!!"},
        CasoReferencia{"SemDigitos", 0, "  /  /    ", "Preencha a data de referência do seu estoque no inventário!!!"},
        CasoReferencia{"Impossivel", 0, "30/02/2024", "Data Inválida!!!"}),
    [](const auto& info) { return std::string(info.param.nome); });

// With the server date set to the minimum itself, the minimum is zero days back and passes. The
// day before is only one day back, so its refusal can only come from the minimum rule.
TEST(DataReferenciaMinima, TheMinimumItselfIsAcceptedWhenWithinTheWeek) {
    // On a server whose date is the minimum's, the minimum passes and the day before does not.
    const QDate minimo = DataMinimaReferencia();
    EXPECT_FALSE(ValidarDataReferencia(DataParaTexto(minimo), minimo).has_value());
    EXPECT_TRUE(ValidarDataReferencia(DataParaTexto(minimo.addDays(-1)), minimo).has_value());
}

// Splitting on CRLF must give exactly five pieces: the warning, a blank line and three numbered
// steps. A trailing CRLF would add a sixth, empty piece, so the text must not end with one.
TEST(Instrucoes, ThreeLinesAfterTheWarningSeparatedByCrLf) {
    const QStringList l = InstrucoesEnvio().split(QStringLiteral("\r\n"));
    ASSERT_EQ(l.size(), 5);
    EXPECT_EQ(l[0], QStringLiteral("A T E N Ç Ã O !!! Siga o procedimento abaixo: "));
    EXPECT_TRUE(l[1].isEmpty());
    EXPECT_EQ(l[2], QStringLiteral("1 - Acesse o menu ENVIO DO ARQUIVO / ENVIAR XML PARA A ANVISA"));
    EXPECT_EQ(l[3], QStringLiteral("2 - Selecione a opção ENVIO DE INVENTÁRIO"));
    EXPECT_EQ(l[4], QStringLiteral("3 - Clique no botão ENVIAR ARQUIVO XML"));
}

}  // namespace
