// The correction rules, as tables of cases.
#include "movements/URegrasCorrecoes.h"

#include <gtest/gtest.h>

using namespace movements;

namespace {

// Checks the pure correction rules through tables of cases, where each row of a parameterized
// suite is fed to one rule and compared with the expected field or message. Inventory rows go
// through LerQuantidade first, so the rule sees whatever the parse gives, including an empty
// result. Registration rows build the optional class of the new registration before calling
// ValidarNovoRegistroMS. Plain tests pin the exact fixed-point values of LerQuantidade, the limit
// date that DataLimiteCorrecao picks for each kind of last submission, and the class-change check
// with its text-to-code mappings.
struct CasoLinha {
    const char* lote;
    const char* quantidade;
    int escala;
    const char* campo;  // "" when accepted
};

// Fixture with no state of its own; it only binds the CasoLinha table to TestWithParam.
class LinhaInventario : public ::testing::TestWithParam<CasoLinha> {};

TEST_P(LinhaInventario, LoteEQuantidade) {
    const CasoLinha c = GetParam();
    const auto r =
        ValidarLinhaInventario(QString::fromUtf8(c.lote), LerQuantidade(QString::fromUtf8(c.quantidade), c.escala));
    // An empty campo means the row must be accepted. The streamed text after EXPECT_FALSE is only
    // built when the check fails, which is exactly when r holds a value, so r is only dereferenced
    // in that case.
    if (QString::fromLatin1(c.campo).isEmpty()) {
        EXPECT_FALSE(r.has_value()) << r->mensagem.toStdString();
        return;
    }
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->campo, QString::fromLatin1(c.campo));
    // The message follows the field: edtLote always gets the blank-batch text, and any other field
    // gets the null-or-negative quantity text.
    EXPECT_EQ(r->mensagem, r->campo == QLatin1String("edtLote")
                               ? QStringLiteral("O número do lote não pode estar em branco!!!")
                               : QStringLiteral("A quantidade não pode ser nula ou negativa!!!"));
}

// The cases show the order and edges of the rules. A blank or whitespace-only batch fails before
// the quantity is checked, even when the quantity is 0. A quantity fails when it is zero,
// negative, empty, not a number, has more decimals than the scale (0,0009 at scale 3), or is under
// 0,001 (0,0009 at scale 4). Commas mark decimals and dots group thousands, so 12.5 is refused.
// Spaces around the batch are accepted.
INSTANTIATE_TEST_SUITE_P(
    Casos, LinhaInventario,
    ::testing::Values(CasoLinha{"", "1", 3, "edtLote"}, CasoLinha{"   ", "1", 3, "edtLote"},
                      CasoLinha{"", "0", 3, "edtLote"},  // the batch is checked first
                      CasoLinha{"L1", "0", 3, "edtQuantidade"}, CasoLinha{"L1", "0,000", 3, "edtQuantidade"},
                      CasoLinha{"L1", "-1", 3, "edtQuantidade"}, CasoLinha{"L1", "-0,001", 3, "edtQuantidade"},
                      CasoLinha{"L1", "", 3, "edtQuantidade"}, CasoLinha{"L1", "abc", 3, "edtQuantidade"},
                      CasoLinha{"L1", "0,0009", 3, "edtQuantidade"},  // beyond the scale
                      CasoLinha{"L1", "0,0009", 4, "edtQuantidade"},  // below 0.001
                      CasoLinha{"L1", "0,001", 3, ""}, CasoLinha{"L1", "0,0010", 4, ""},
                      CasoLinha{"L1", "12.5", 3, "edtQuantidade"},  // dots group thousands
                      CasoLinha{" L1 ", "1.234,5", 3, ""}, CasoLinha{"L1", "12", 4, ""}));

// The stored value is the number times ten to the scale: 1.234,5 at scale 3 gives 1234.5 × 1000 =
// 1234500, and 12,5 at scale 4 gives 125000. A negative text such as -0,5 still parses (to -500);
// only the line rule refuses it.
TEST(LerQuantidade, ValoresExatos) {
    struct {
        const char* texto;
        int escala;
        qint64 valor;
    } casos[] = {{"1.234,5", 3, 1234500}, {"0,001", 3, 1},   {"12,5", 4, 125000},
                 {"12.500", 3, 12500000}, {"-0,5", 3, -500}, {"7", 3, 7000}};
    for (const auto& c : casos) {
        const auto d = LerQuantidade(QString::fromLatin1(c.texto), c.escala);
        ASSERT_TRUE(d.has_value()) << c.texto;
        EXPECT_EQ(d->scale, c.escala) << c.texto;
        EXPECT_EQ(d->value, c.valor) << c.texto;
    }
}

struct CasoRegistro {
    const char* novo;
    const char* classeSelecionada;
    const char* classeDoNovo;  // nullptr: no class row
    const char* mensagem;      // nullptr: accepted
};

class NovoRegistro : public ::testing::TestWithParam<CasoRegistro> {};

// A null classeDoNovo leaves doNovo empty, which stands for a new registration that has no class
// row.
TEST_P(NovoRegistro, Verificacoes) {
    const CasoRegistro c = GetParam();
    std::optional<QString> doNovo;
    if (c.classeDoNovo) doNovo = QString::fromLatin1(c.classeDoNovo);
    const auto r = ValidarNovoRegistroMS(QString::fromLatin1(c.novo), QString::fromLatin1(c.classeSelecionada), doNovo);
    if (!c.mensagem) {
        EXPECT_FALSE(r.has_value()) << r->mensagem.toStdString();
        return;
    }
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->mensagem, QString::fromUtf8(c.mensagem));
}

// Order of the checks. First the length must be exactly 13, so 12 and 14 digits fail even without
// a class row. Next the first digit must be 1. Then a new registration that already has a
// different class is refused, and the message names that class in full. A new registration with
// the same class, or with no class row, is accepted.
INSTANTIATE_TEST_SUITE_P(
    Casos, NovoRegistro,
    ::testing::Values(
        CasoRegistro{"", "A", nullptr, "O registro MS deve ter obrigatoriamente 13 dígitos!!!"},
        CasoRegistro{"123456789012", "A", nullptr, "O registro MS deve ter obrigatoriamente 13 dígitos!!!"},
        CasoRegistro{"12345678901234", "A", nullptr, "O registro MS deve ter obrigatoriamente 13 dígitos!!!"},
        CasoRegistro{"2234567890123", "A", "C", "O registro MS deve sempre começar com o número 1 (um)!!!"},
        CasoRegistro{"1234567890123", "A", "C", "O registro MS 1234567890123 já está cadastrado como CONTROLADO!!!"},
        CasoRegistro{"1234567890123", "C", "A",
                     "O registro MS 1234567890123 já está cadastrado como ANTIMICROBIANO!!!"},
        CasoRegistro{"1234567890123", "C", "C", nullptr}, CasoRegistro{"1234567890123", "A", nullptr, nullptr}));

// For a last submission with status A or V the limit is the day after its end. For R it is its
// start. With no submission it is the inventory date.
TEST(DataLimiteCorrecao, TresCasos) {
    const QDate inicio(2026, 3, 1), fim(2026, 3, 31), inventario(2026, 1, 10);
    struct {
        std::optional<UltimoEnvio> envio;
        QDate esperado;
    } casos[] = {
        {UltimoEnvio{QStringLiteral("A"), inicio, fim}, fim.addDays(1)},
        {UltimoEnvio{QStringLiteral("V"), inicio, fim}, fim.addDays(1)},
        {UltimoEnvio{QStringLiteral("R"), inicio, fim}, inicio},
        {std::nullopt, inventario},
    };
    for (const auto& c : casos) EXPECT_EQ(DataLimiteCorrecao(c.envio, inventario), c.esperado);
    // With no submission and an invalid inventory date, the function returns the fixed date
    // asserted here rather than an invalid one.
    EXPECT_EQ(DataLimiteCorrecao(std::nullopt, QDate()), QDate(1899, 12, 30));
}

// A true first argument gives the no-registration message even when a class is given. An empty
// class points to cbClasse, and a named class passes. ClasseDoTexto and ClasseComoTexto convert
// between the full class text and its one-letter code.
TEST(AlteracaoClasse, Verificacoes) {
    EXPECT_EQ(ValidarAlteracaoClasse(true, QStringLiteral("CONTROLADO"))->mensagem,
              QStringLiteral("Não existe nenhum registro MS com este número!!!"));
    EXPECT_EQ(ValidarAlteracaoClasse(false, QString())->campo, QStringLiteral("cbClasse"));
    EXPECT_FALSE(ValidarAlteracaoClasse(false, QStringLiteral("ANTIMICROBIANO")).has_value());
    EXPECT_EQ(ClasseDoTexto(QStringLiteral("ANTIMICROBIANO")), QStringLiteral("A"));
    EXPECT_EQ(ClasseComoTexto(QStringLiteral("C")), QStringLiteral("CONTROLADO"));
}

}  // namespace
