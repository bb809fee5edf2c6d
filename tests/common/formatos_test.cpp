/*
 * Checks that Formatos always writes and reads the Brazilian forms: dd/MM/yyyy dates, and numbers
 * with a decimal comma and dots between thousands. These must hold even when the process default
 * locale is American. It also checks that AplicarFormatosRegionais makes pt_BR the QLocale
 * default. Tests that change the default create a LocaleGuard first so that later tests see the
 * original default again.
 */
#include "common/Formatos.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Puts back the process default locale after a test changes it.
class LocaleGuard {
public:
    // m_saved copies the default locale when the guard is built, so the guard must be created
    // before any setDefault call.
    ~LocaleGuard() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

TEST(Formatos, DatesAreDayMonthYear) {
    EXPECT_EQ(DataParaTexto(QDate(2024, 3, 5)), "05/03/2024");
    EXPECT_EQ(DataParaTexto(QDate(1999, 12, 31)), "31/12/1999");
    // An invalid date gives empty text.
    EXPECT_EQ(DataParaTexto(QDate()), QString());
    EXPECT_EQ(TextoParaData("05/03/2024"), QDate(2024, 3, 5));
    // Surrounding spaces are accepted, and 29 February is valid in 2024.
    EXPECT_EQ(TextoParaData(" 29/02/2024 "), QDate(2024, 2, 29));
}

class BadDateTest : public testing::TestWithParam<const char*> {};

TEST_P(BadDateTest, IsRefused) {
    EXPECT_FALSE(TextoParaData(QString::fromLatin1(GetParam())).isValid());
}

// Two-digit day and month, a four-digit year and slashes are required. Impossible dates such as
// 31/02, 29/02/2023, month 13 and day 00 are refused, as is trailing text.
INSTANTIATE_TEST_SUITE_P(Cases, BadDateTest,
                         testing::Values("5/3/2024", "2024-03-05", "03/05/24", "31/02/2024", "29/02/2023", "05/13/2024",
                                         "00/01/2024", "05-03-2024", "05/03/2024x", ""));

struct NumberText {
    double value;
    int decimals;
    const char* text;
};

void PrintTo(const NumberText& c, std::ostream* os) {
    *os << c.text;
}

class NumberFormatTest : public testing::TestWithParam<NumberText> {};

TEST_P(NumberFormatTest, UsesDecimalCommaAndDotThousands) {
    EXPECT_EQ(NumeroParaTexto(GetParam().value, GetParam().decimals), QString::fromLatin1(GetParam().text));
}

// Rounding follows the decimals: 1234567.891 becomes "1.234.567,89". -0.001 at two decimals comes
// out as "0,00" with no minus sign.
INSTANTIATE_TEST_SUITE_P(Cases, NumberFormatTest,
                         testing::Values(NumberText{1234.5, 2, "1.234,50"}, NumberText{0.125, 3, "0,125"},
                                         NumberText{1234567.891, 2, "1.234.567,89"}, NumberText{999, 0, "999"},
                                         NumberText{1000, 0, "1.000"}, NumberText{-1234.5, 1, "-1.234,5"},
                                         NumberText{-0.001, 2, "0,00"}, NumberText{12.5, 3, "12,500"}));

TEST(Formatos, NumbersWithoutGroupingOrWithShortestDecimals) {
    EXPECT_EQ(NumeroParaTexto(1234.5, 2, false), "1234,50");
    // FloatingPointShortest uses as many decimals as the value needs, so 7.0 gets none.
    EXPECT_EQ(NumeroParaTexto(1234.125, QLocale::FloatingPointShortest, false), "1234,125");
    EXPECT_EQ(NumeroParaTexto(7.0, QLocale::FloatingPointShortest, false), "7");
}

struct ParseCase {
    const char* text;
    bool ok;
    double value;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class NumberParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(NumberParseTest, ReadsBrazilianNumbers) {
    // Seeded with the opposite of the expected result, so the check proves TextoParaNumero writes
    // the flag.
    bool ok = !GetParam().ok;
    const double value = TextoParaNumero(QString::fromLatin1(GetParam().text), &ok);
    EXPECT_EQ(ok, GetParam().ok);
    if (GetParam().ok) {
        EXPECT_DOUBLE_EQ(value, GetParam().value);
    }
}

// Dots must split groups of exactly three digits, so "1.23,4" is refused. A dot as the decimal
// mark, a second comma or a leading comma is also refused.
INSTANTIATE_TEST_SUITE_P(Cases, NumberParseTest,
                         testing::Values(ParseCase{"1.234,56", true, 1234.56}, ParseCase{"1234,56", true, 1234.56},
                                         ParseCase{"1.234.567", true, 1234567}, ParseCase{" -0,5 ", true, -0.5},
                                         ParseCase{"42", true, 42}, ParseCase{"1.23,4", false, 0},
                                         ParseCase{"1234.56", false, 0}, ParseCase{"1,2,3", false, 0},
                                         ParseCase{"12a", false, 0}, ParseCase{"", false, 0},
                                         ParseCase{",5", false, 0}));

TEST(Formatos, DoNotFollowTheSystemLocale) {
    LocaleGuard guard;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Guards the premise: if the default did not change, the checks below would prove nothing.
    ASSERT_EQ(QLocale().toString(1234.5, 'f', 2), "1,234.50");  // the environment really is American now

    EXPECT_EQ(NumeroParaTexto(1234.5, 2), "1.234,50");
    EXPECT_EQ(TextoParaData("05/03/2024"), QDate(2024, 3, 5));
    EXPECT_EQ(DataParaTexto(QDate(2024, 3, 5)), "05/03/2024");
    bool ok = false;
    EXPECT_DOUBLE_EQ(TextoParaNumero("1.234,56", &ok), 1234.56);
    EXPECT_TRUE(ok);
}

TEST(Formatos, AplicarFormatosRegionaisMakesBrazilTheDefault) {
    LocaleGuard guard;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    AplicarFormatosRegionais();
    EXPECT_EQ(QLocale().language(), QLocale::Portuguese);
    EXPECT_EQ(QLocale().territory(), QLocale::Brazil);
    EXPECT_EQ(QLocale().decimalPoint(), ",");
    // FormatoData, applied through the new default locale, gives the same day/month/year text.
    EXPECT_EQ(QLocale().toString(QDate(2024, 3, 5), QLatin1String(FormatoData)), "05/03/2024");
}

}  // namespace
