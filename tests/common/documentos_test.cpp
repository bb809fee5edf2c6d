/*
 * Checks CNPJ and CPF validation, which give an empty message for a valid number and otherwise a
 * wrong-length or an invalid-number message. It also checks mask formatting and parsing for
 * Registro MS, CNPJ and CPF, ReduzRegistroMS, ExtraiNumero, Preenchezeros, and CEP and phone
 * formatting. Most checks are value-parameterised suites. Their PrintTo overloads make gtest show
 * a failing case by its input.
 */
#include "common/Cnpj.h"
#include "common/Mascaras.h"
#include "common/Texto.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// The messages must match exactly, including the punctuation.
const QString cnpjCurto = QStringLiteral("CNPJ deve ter 14 dígitos. (Apenas números)");
const QString cnpjInvalido = QStringLiteral("CNPJ inválido.");
const QString cpfCurto = QStringLiteral("CPF deve ter 11 dígitos. (Apenas números)");
const QString cpfInvalido = QStringLiteral("CPF inválido.");

struct DocCase {
    const char* input;
    QString expectedMessage;  // empty = valid
};

// Found by argument-dependent lookup because it shares DocCase's namespace.
void PrintTo(const DocCase& c, std::ostream* os) {
    *os << '"' << c.input << '"';
}

class CnpjTest : public testing::TestWithParam<DocCase> {};

TEST_P(CnpjTest, GivesTheValidatorMessage) {
    const DocCase& c = GetParam();
    EXPECT_EQ(ValidaCnpj(QString::fromUtf8(c.input)), c.expectedMessage);
    // The boolean check must agree with an empty message.
    EXPECT_EQ(CnpjValido(QString::fromUtf8(c.input)), c.expectedMessage.isEmpty());
}

// Masked input is accepted. A letter O in place of zeros, or one digit too few after removing the
// mask, gives the length message, not the invalid one. The all-ones masked number and all zeros
// are refused, while 11111111111180 is accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, CnpjTest,
    testing::Values(DocCase{"11222333000181", {}}, DocCase{"33000515000140", {}}, DocCase{"61234567000117", {}},
                    DocCase{"11.222.333/0001-81", {}}, DocCase{"11222333000182", cnpjInvalido},
                    DocCase{"11222333000191", cnpjInvalido}, DocCase{"11.111.111/1111-11", cnpjInvalido},
                    DocCase{"11111111111180", {}}, DocCase{"00000000000000", cnpjInvalido},
                    DocCase{"1122233300018", cnpjCurto}, DocCase{"112223330001811", cnpjCurto}, DocCase{"", cnpjCurto},
                    DocCase{"11222333OOO181", cnpjCurto}, DocCase{"11.222.333/0001-8", cnpjCurto}));

class CpfTest : public testing::TestWithParam<DocCase> {};

TEST_P(CpfTest, GivesTheValidatorMessage) {
    const DocCase& c = GetParam();
    EXPECT_EQ(ValidaCpf(QString::fromUtf8(c.input)), c.expectedMessage);
    EXPECT_EQ(CpfValido(QString::fromUtf8(c.input)), c.expectedMessage.isEmpty());
}

// Same split for CPF: a trailing X counts against the digit count, while all ones or all zeros
// gives the invalid message.
INSTANTIATE_TEST_SUITE_P(Cases, CpfTest,
                         testing::Values(DocCase{"52998224725", {}}, DocCase{"11144477735", {}},
                                         DocCase{"12345678909", {}}, DocCase{"529.982.247-25", {}},
                                         DocCase{"52998224724", cpfInvalido}, DocCase{"52998224735", cpfInvalido},
                                         DocCase{"11111111111", cpfInvalido}, DocCase{"000.000.000-00", cpfInvalido},
                                         DocCase{"5299822472", cpfCurto}, DocCase{"529982247250", cpfCurto},
                                         DocCase{"", cpfCurto}, DocCase{"529.982.247-2X", cpfCurto}));

struct MaskCase {
    const char* mask;
    const char* digits;
    const char* masked;
};

void PrintTo(const MaskCase& c, std::ostream* os) {
    *os << c.mask << " " << c.digits;
}

class MaskRoundTripTest : public testing::TestWithParam<MaskCase> {};

// Formats, parses back, and expects text that already has no mask to come back unchanged.
TEST_P(MaskRoundTripTest, FormatsAndParsesBack) {
    const MaskCase& c = GetParam();
    const QString mask = QString::fromLatin1(c.mask);
    EXPECT_EQ(AplicaMascara(QString::fromLatin1(c.digits), mask), QString::fromLatin1(c.masked));
    EXPECT_EQ(RemoveMascara(QString::fromLatin1(c.masked), mask), QString::fromLatin1(c.digits));
    EXPECT_EQ(RemoveMascara(QString::fromLatin1(c.digits), mask), QString::fromLatin1(c.digits));
}

INSTANTIATE_TEST_SUITE_P(Cases, MaskRoundTripTest,
                         testing::Values(MaskCase{MascaraRegistroMS, "1234567890123", "1.2345.6789.012-3"},
                                         MaskCase{MascaraRegistroMS, "1000000000001", "1.0000.0000.000-1"},
                                         MaskCase{MascaraCnpj, "11222333000181", "11.222.333/0001-81"},
                                         MaskCase{MascaraCpf, "52998224725", "529.982.247-25"}));

TEST(Mascaras, NamedFormattersUseTheirMasks) {
    EXPECT_EQ(FormataRegistroMS("1012345670019"), "1.0123.4567.001-9");
    EXPECT_EQ(FormataCnpj("61234567000117"), "61.234.567/0001-17");
    EXPECT_EQ(FormataCpf("12345678909"), "123.456.789-09");
}

TEST(Mascaras, TextsThatDoNotFitAreLeftOrRefused) {
    // Wrong digit count: formatting leaves the text as it is.
    EXPECT_EQ(FormataRegistroMS("123456789012"), "123456789012");
    EXPECT_EQ(FormataCnpj("12AB5678000117"), "12AB5678000117");
    // Parsing refuses what does not match the mask.
    EXPECT_EQ(RemoveMascara("1.2345.6789.012/3", QLatin1String(MascaraRegistroMS)), QString());
    EXPECT_EQ(RemoveMascara("1.2345.6789.01A-3", QLatin1String(MascaraRegistroMS)), QString());
    EXPECT_EQ(RemoveMascara("12345678901", QLatin1String(MascaraCnpj)), QString());
    EXPECT_EQ(RemoveMascara(" 529.982.247-25 ", QLatin1String(MascaraCpf)), "52998224725");
}

struct ReduzCase {
    const char* input;
    const char* expected;
};

void PrintTo(const ReduzCase& c, std::ostream* os) {
    *os << '"' << c.input << '"';
}

class ReduzRegistroMSTest : public testing::TestWithParam<ReduzCase> {};

TEST_P(ReduzRegistroMSTest, KeepsTheDigitPositionsOfSeventeenCharacters) {
    EXPECT_EQ(ReduzRegistroMS(QString::fromUtf8(GetParam().input)), QString::fromUtf8(GetParam().expected));
}

// Surrounding spaces are trimmed, and then only a 17-character text loses characters 2, 7, 12 and
// 16. For example, "DIPIRONA SODICA 1" loses I, N, D and the second space, giving "DPIROA SOICA1".
// A 16-character text is returned as it is.
INSTANTIATE_TEST_SUITE_P(Cases, ReduzRegistroMSTest,
                         testing::Values(ReduzCase{"1.2345.6789.012-3", "1234567890123"},
                                         ReduzCase{"  1.0573.0412.001-7  ", "1057304120017"},
                                         // positions, not punctuation, decide: characters 2, 7, 12 and 16 are dropped
                                         ReduzCase{"1x2345y6789z012w3", "1234567890123"},
                                         ReduzCase{"1234567890123", "1234567890123"},
                                         ReduzCase{"1.2345.6789.012-", "1.2345.6789.012-"},
                                         // any text of 17 characters is taken as a masked registration
                                         ReduzCase{"DIPIRONA SODICA 1", "DPIROA SOICA1"},
                                         ReduzCase{"rivotril 2mg", "rivotril 2mg"}, ReduzCase{"", ""}));

TEST(Texto, ExtraiNumeroKeepsOnlyDigits) {
    EXPECT_EQ(ExtraiNumero("11.222.333/0001-81"), "11222333000181");
    EXPECT_EQ(ExtraiNumero(" 1.2345.6789.012-3 "), "1234567890123");
    EXPECT_EQ(ExtraiNumero("CPF: 529.982.247-25!"), "52998224725");
    EXPECT_EQ(ExtraiNumero("sem número"), QString());
    EXPECT_EQ(ExtraiNumero(""), QString());
}

TEST(Texto, PreenchezerosPadsOnTheLeft) {
    // Spaces are trimmed and zeros are added on the left up to the width. Longer text is never
    // cut, and empty text becomes all zeros.
    EXPECT_EQ(Preenchezeros("123", 5), "00123");
    EXPECT_EQ(Preenchezeros("1", 5), "00001");
    EXPECT_EQ(Preenchezeros(" 4587 ", 5), "04587");
    EXPECT_EQ(Preenchezeros("12345", 5), "12345");
    EXPECT_EQ(Preenchezeros("123456", 5), "123456");
    EXPECT_EQ(Preenchezeros("", 5), "00000");
}

}  // namespace

// Only the digits count. Eight CEP digits become 5-3, and 10, 11, 8 or 9 phone digits become
// (2)4-4, (2)5-4, 4-4 or 5-4. With no digits the result is empty, and any other count leaves the
// text as typed.
TEST(Mascaras, CepAndPhoneKeepTheirPunctuation) {
    const std::pair<const char*, const char*> ceps[] = {
        {"50030230", "50030-230"}, {"50030-230", "50030-230"}, {" 50.030-230 ", "50030-230"}, {"-", ""}, {"", ""},
        {"5003023", "5003023"},
    };
    for (const auto& [entrada, esperado] : ceps) EXPECT_EQ(FormataCep(entrada), esperado) << entrada;
    const std::pair<const char*, const char*> telefones[] = {
        {"8132224444", "(81)3222-4444"},
        {"81999998888", "(81)99999-8888"},
        {"(81) 3222-4444", "(81)3222-4444"},
        {"32224444", "3222-4444"},
        {"999998888", "99999-8888"},
        {"() -", ""},
        {"", ""},
        {"0800 123", "0800 123"},
    };
    for (const auto& [entrada, esperado] : telefones) EXPECT_EQ(FormataTelefone(entrada), esperado) << entrada;
}
