// The offer of the sending form and the checks of its send button, as tables of cases.
#include "sngpc/URegrasEnvio.h"

#include <gtest/gtest.h>

using namespace sngpc;

namespace {

// Day 1 of a month well in the past; every other date is an offset from it.
const QDate kBase = [] {
    // Going back a year puts every case day, up to day 30, before today.
    const QDate h = QDate::currentDate().addYears(-1);
    return QDate(h.year(), h.month(), 1);
}();
// dia(1) is kBase, and dia(0) is the day before it; negative numbers go further back.
QDate dia(int n) {
    return kBase.addDays(n - 1);
}

struct CasoOferta {
    const char* nome;
    std::optional<UltimoEnvio> ultimo;
    int hoje;  // day number of today
    TTipoEnvio tipo;
    // A value of 0 stands for the inventory date rather than a day number.
    int de, ate;  // expected shown days (0: the inventory date)
    bool editavel, semDias;
};

class Oferta : public ::testing::TestWithParam<CasoOferta> {};

TEST_P(Oferta, ChainsFromTheLastFile) {
    const CasoOferta& c = GetParam();
    // The inventory is ten days before day 1, that is dia(-9), which is what the InventarioAceito
    // case chains from.
    const QDate inventario = dia(1).addDays(-10);
    const PeriodoEnvio p = PeriodoOferecido(c.ultimo, inventario, dia(c.hoje));
    EXPECT_EQ(p.tipo, c.tipo);
    EXPECT_EQ(p.semDiasParaEnviar, c.semDias);
    EXPECT_EQ(p.periodoEditavel, c.editavel);
    if (!c.semDias) {
        EXPECT_EQ(p.de, c.de ? dia(c.de) : inventario);
        EXPECT_EQ(p.ate, c.ate ? dia(c.ate) : inventario);
    }
    // Sending is allowed only when there are days to send and nothing is awaiting validation.
    EXPECT_EQ(p.podeEnviar(), !c.semDias && !p.validando());
}

// The status letter is the only field that varies besides the dates and the inventory flag; the
// hash is fixed.
UltimoEnvio envio(int de, int ate, const char* status, bool inventario = false) {
    return UltimoEnvio{dia(de), dia(ate), QStringLiteral("ABC"), inventario, QString::fromLatin1(status)};
}

// Examples: after 1 to 7 is accepted, day 20 offers 8 to 14, day 10 offers 8 to 9 (ending the day
// before today), and day 8 leaves no days. A refused 8 to 14 is offered again from day 8. An
// unknown status "X" counts as awaiting, while a lower-case "a" counts as accepted.
INSTANTIATE_TEST_SUITE_P(
    Casos, Oferta,
    ::testing::Values(
        CasoOferta{"NadaEnviado", std::nullopt, 20, TTipoEnvio::TEInventario, 0, 0, false, false},
        CasoOferta{"AceitoDia20", envio(1, 7, "A"), 20, TTipoEnvio::TEArquivo, 8, 14, true, false},
        CasoOferta{"AceitoDia10", envio(1, 7, "A"), 10, TTipoEnvio::TEArquivo, 8, 9, true, false},
        CasoOferta{"AceitoDia9", envio(1, 7, "A"), 9, TTipoEnvio::TEArquivo, 8, 8, true, false},
        CasoOferta{"AceitoDia8", envio(1, 7, "A"), 8, TTipoEnvio::TEArquivo, 0, 0, false, true},
        CasoOferta{"AceitoSeteDiasExatos", envio(1, 7, "A"), 15, TTipoEnvio::TEArquivo, 8, 14, true, false},
        CasoOferta{"ReprovadoRepeteInicio", envio(8, 14, "R"), 30, TTipoEnvio::TEArquivo, 8, 14, true, false},
        CasoOferta{"ReprovadoCurto", envio(8, 14, "R"), 12, TTipoEnvio::TEArquivo, 8, 11, true, false},
        CasoOferta{"InventarioReprovado", envio(1, 1, "R", true), 20, TTipoEnvio::TEInventario, 0, 0, false, false},
        CasoOferta{"InventarioAceito", envio(-9, -9, "A", true), 20, TTipoEnvio::TEArquivo, -8, -2, true, false},
        CasoOferta{"Aguardando", envio(8, 14, "V"), 30, TTipoEnvio::TEValidandoArquivo, 8, 14, false, false},
        CasoOferta{"InventarioAguardando", envio(3, 3, "V", true), 30, TTipoEnvio::TEValidandoInventario, 3, 3, false,
                   false},
        CasoOferta{"StatusDesconhecido", envio(8, 14, "X"), 30, TTipoEnvio::TEValidandoArquivo, 8, 14, false, false},
        CasoOferta{"StatusMinusculo", envio(1, 7, "a"), 20, TTipoEnvio::TEArquivo, 8, 14, true, false}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(Oferta, CaptionsOfTheKinds) {
    const std::pair<TTipoEnvio, const char*> casos[] = {
        {TTipoEnvio::TEInventario, "Envio de Inventario"},
        {TTipoEnvio::TEArquivo, "Envio de Movimentação"},
        {TTipoEnvio::TEValidandoInventario, "Inventario aguardando validação"},
        {TTipoEnvio::TEValidandoArquivo, "Arquivo xml aguardando validação"},
    };
    for (const auto& [tipo, texto] : casos) EXPECT_EQ(LegendaTipoEnvio(tipo), QString::fromUtf8(texto));
}

struct CasoPeriodo {
    const char* nome;
    int de, ate;
    const char* campo;  // nullptr: accepted
    const char* mensagem;
};

class PeriodoEscolhido : public ::testing::TestWithParam<CasoPeriodo> {};

TEST_P(PeriodoEscolhido, RefusedInOrder) {
    const CasoPeriodo& c = GetParam();
    // Offer of 8 to 14 after an accepted 1 to 7, on day 20.
    const PeriodoEnvio oferta = PeriodoOferecido(envio(1, 7, "A"), dia(1), dia(20));
    // Returns nothing when the choice is accepted, otherwise the refused field and its message.
    const auto r = ValidarPeriodoEscolhido(oferta, dia(c.de), dia(c.ate));
    if (!c.campo) {
        EXPECT_FALSE(r.has_value()) << r->mensagem.toStdString();
        return;
    }
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->campo, QString::fromLatin1(c.campo));
    EXPECT_EQ(r->mensagem, QString::fromUtf8(c.mensagem));
}

// The start must be the offer's start, so 9 is refused on "de". The end may shorten the period but
// cannot come before the start or go past 14; both of those are refused on "ate", with different
// messages.
INSTANTIATE_TEST_SUITE_P(
    Casos, PeriodoEscolhido,
    ::testing::Values(CasoPeriodo{"Oferta", 8, 14, nullptr, ""}, CasoPeriodo{"Encurtado", 8, 8, nullptr, ""},
                      CasoPeriodo{"FimAntesDoInicio", 8, 7, "ate", "Período Inválido!!!"},
                      CasoPeriodo{"AlemDoMaximo", 8, 15, "ate", "Data Final além da data máxima permitida!!!"},
                      CasoPeriodo{"InicioForaDaCadeia", 9, 14, "de", "Período Inválido!!!"}),
    [](const auto& info) { return std::string(info.param.nome); });

// An offer that is awaiting validation, or that has no days, refuses even the period it shows.
TEST(PeriodoEscolhido, NothingWhileAwaitingOrWithoutDays) {
    const PeriodoEnvio aguardando = PeriodoOferecido(envio(8, 14, "V"), dia(1), dia(30));
    EXPECT_TRUE(ValidarPeriodoEscolhido(aguardando, dia(8), dia(14)).has_value());
    const PeriodoEnvio semDias = PeriodoOferecido(envio(1, 7, "A"), dia(1), dia(8));
    EXPECT_TRUE(ValidarPeriodoEscolhido(semDias, dia(8), dia(8)).has_value());
}

// A current date later than the date recorded at logon is refused; equal dates pass.
TEST(DataLogon, RefusedAfterMidnight) {
    EXPECT_FALSE(ValidarDataLogon(dia(5), dia(5)).has_value());
    const auto r = ValidarDataLogon(dia(6), dia(5));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->mensagem, QStringLiteral("Inconsistência de Data!!! A Data atual do sistema é diferente da data "
                                          "registrada quando você abriu o sistema!!!"));
}

struct CasoCredencial {
    const char* cpf;
    const char* email;
    const char* senha;
    const char* campo;  // nullptr: accepted
    // Whether the refusal also closes the form.
    bool fechar;
};

class Credenciais : public ::testing::TestWithParam<CasoCredencial> {};

TEST_P(Credenciais, CheckedInOrder) {
    const CasoCredencial& c = GetParam();
    const auto r =
        ValidarCredenciaisEnvio(QString::fromLatin1(c.cpf), QString::fromLatin1(c.email), QString::fromLatin1(c.senha));
    if (!c.campo) {
        EXPECT_FALSE(r.has_value());
        return;
    }
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->recusa.campo, QString::fromLatin1(c.campo));
    EXPECT_EQ(r->fecharFormulario, c.fechar);
    // Every refusal message ends by pointing to the company data menu.
    EXPECT_TRUE(r->recusa.mensagem.endsWith(QStringLiteral("DADOS DA EMPRESA e grave!!!")));
}

// The checks run in order: CPF, then e-mail, then password. Blank or space-only values count as
// missing, and only the CPF refusal closes the form.
INSTANTIATE_TEST_SUITE_P(
    Casos, Credenciais,
    ::testing::Values(CasoCredencial{"11144477735", "rt@farmacia.com", "segredo", nullptr, false},
                      CasoCredencial{"", "", "", "CPFRESPONSAVELANVISA", true},
                      CasoCredencial{"  ", "rt@farmacia.com", "segredo", "CPFRESPONSAVELANVISA", true},
                      CasoCredencial{"11144477735", "", "", "EMAILEMPRESA", false},
                      CasoCredencial{"11144477735", "rt@farmacia.com", " ", "SENHAANVISA", false}));

TEST(Credenciais, ExactTexts) {
    // With a CPF and an e-mail present, the missing password is what gets reported.
    EXPECT_EQ(ValidarCredenciaisEnvio("1", "e", "")->recusa.mensagem,
              QStringLiteral("A senha do resp. técnico da ANVISA ainda não foi cadastrada!!!  Acesse o menu "
                             "CONFIGURAÇÕES / DADOS DA EMPRESA e grave!!!"));
    EXPECT_EQ(ValidarCredenciaisEnvio("", "e", "s")->recusa.mensagem,
              QStringLiteral("O C.P.F. do Responsável Técnico ainda não foi gravado!!! Acesse o menu CONFIGURAÇÕES / "
                             "DADOS DA EMPRESA e grave!!!"));
}

}  // namespace
