// The company data and sending-date rules as tables: order of the checks, messages, fields.
#include "app/URegrasConfigData.h"
#include "app/URegrasEmpresa.h"
#include "common/Formatos.h"

#include <gtest/gtest.h>

namespace {

// Tests the company-data and sending-date rules as tables. The cases cover the order in which
// ValidarEmpresa checks fields and the field and message of each refusal, the fields
// DadosObrigatoriosPreenchidos requires in each of its two modes, the refusals of
// ValidarInicioEnvio, and when EnvioInventario marks a sending as inventory. Each company case
// starts from completa(), which passes every check, and changes only the fields the case names.
app::Empresa completa() {
    app::Empresa e;
    e.razaoSocial = "DROGARIA EXEMPLO LTDA";
    e.nome = "DROGARIA EXEMPLO";
    e.cgc = "11.222.333/0001-81";
    e.emailEmpresa = "rt@exemplo.test";
    e.cpfResponsavel = "52998224725";
    e.senhaAnvisa = "senha";
    return e;
}

TEST(RegrasEmpresa, StopsAtTheFirstFailingFieldInTheWindowsOrder) {
    using Campo = QString app::Empresa::*;
    struct Caso {
        const char* descricao;
        std::vector<std::pair<Campo, QString>> alteracoes;
        std::optional<Recusa> esperado;
    };
    // Blank means empty or only spaces. All blank checks run first, in window order: razão,
    // fantasia, CNPJ, e-mail, CPF, password. Only then are the CNPJ and CPF digits checked, so a
    // blank CPF is reported before a wrong CNPJ. Punctuation is optional in both numbers.
    const Caso casos[] = {
        {"complete", {}, std::nullopt},
        {"razao of spaces",
         {{&app::Empresa::razaoSocial, "   "}},
         Recusa{"RAZAOSOCIAL", "É obrigatório o preenchimento do Nome da Razão Social da Empresa!!!"}},
        {"fantasia and cnpj blank: fantasia first",
         {{&app::Empresa::nome, ""}, {&app::Empresa::cgc, ""}},
         Recusa{"NOME", "É obrigatório o preenchimento do Nome Fantasia da Empresa!!!"}},
        {"cnpj and e-mail blank",
         {{&app::Empresa::cgc, ""}, {&app::Empresa::emailEmpresa, ""}},
         Recusa{"CGC", "É obrigatório o preenchimento do CNPJ da empresa!!!"}},
        {"e-mail and password blank",
         {{&app::Empresa::emailEmpresa, " "}, {&app::Empresa::senhaAnvisa, ""}},
         Recusa{"EMAILEMPRESA", "É obrigatório o preenchimento do E-mail!!!"}},
        {"cpf blank before a wrong cnpj",
         {{&app::Empresa::cpfResponsavel, ""}, {&app::Empresa::cgc, "11.222.333/0001-82"}},
         Recusa{"CPFRESPONSAVELANVISA", "É obrigatório o preenchimento do C.P.F. do Responsável Técnico!!!"}},
        {"password blank",
         {{&app::Empresa::senhaAnvisa, ""}},
         Recusa{"SENHAANVISA", "É obrigatório o preenchimento da senha da ANVISA!!!"}},
        {"wrong cnpj digit before a wrong cpf",
         {{&app::Empresa::cgc, "11.222.333/0001-82"}, {&app::Empresa::cpfResponsavel, "52998224724"}},
         Recusa{"CGC", "CNPJ inválido."}},
        {"cnpj without punctuation", {{&app::Empresa::cgc, "11222333000181"}}, std::nullopt},
        {"short cnpj",
         {{&app::Empresa::cgc, "11.222.333/0001"}},
         Recusa{"CGC", "CNPJ deve ter 14 dígitos. (Apenas números)"}},
        {"wrong cpf digit",
         {{&app::Empresa::cpfResponsavel, "529.982.247-24"}},
         Recusa{"CPFRESPONSAVELANVISA", "CPF inválido."}},
        {"cpf with punctuation", {{&app::Empresa::cpfResponsavel, "529.982.247-25"}}, std::nullopt},
    };
    for (const Caso& c : casos) {
        app::Empresa e = completa();
        // Applies each overwrite through the member pointer.
        for (const auto& [campo, valor] : c.alteracoes) e.*campo = valor;
        // std::nullopt means accepted; otherwise both field and message must match.
        EXPECT_EQ(app::ValidarEmpresa(e), c.esperado) << c.descricao;
    }
}

TEST(RegrasEmpresa, MandatoryDataOfTheMainWindow) {
    struct Caso {
        QString app::Empresa::*campo;
        bool basicos;    // check A (NOME, CGC, EMAILEMPRESA)
        bool completos;  // first showing (also CPF and password)
    };
    // Only the fields marked false are checked: nome, CGC and e-mail in both modes, and CPF and
    // password only in the complete mode. Blanking razão social or numeroReceitaBranca passes both
    // modes.
    const Caso casos[] = {
        {&app::Empresa::nome, false, false},
        {&app::Empresa::cgc, false, false},
        {&app::Empresa::emailEmpresa, false, false},
        {&app::Empresa::cpfResponsavel, true, false},
        {&app::Empresa::senhaAnvisa, true, false},
        {&app::Empresa::razaoSocial, true, true},
        {&app::Empresa::numeroReceitaBranca, true, true},
    };
    for (const Caso& c : casos) {
        app::Empresa e = completa();
        // Two spaces count as blank.
        e.*c.campo = "  ";
        EXPECT_EQ(app::DadosObrigatoriosPreenchidos(e, false), c.basicos);
        EXPECT_EQ(app::DadosObrigatoriosPreenchidos(e, true), c.completos);
    }
    EXPECT_TRUE(app::DadosObrigatoriosPreenchidos(completa(), true));
}

TEST(RegrasConfigData, TheInventoryDateMustComeBeforeEveryMovement) {
    const QDate hoje = QDate::currentDate();
    // The message for an inventory date on or after the first movement.
    const QString antes =
        "A data que você está querendo definir para o inventário já possui movimentações!!! A data do "
        "inventário sempre deve ser anterior a data das movimentações!!!";
    struct Caso {
        const char* descricao;
        QString texto;
        bool inventario;
        QDate primeira;
        QString mensagem;  // empty: accepted
    };
    // An inventory date must come strictly before the first movement, so one day earlier passes
    // and the same day fails. With no movement, or when the date is not for an inventory, any
    // valid date passes. Invalid text, including the empty mask, always fails.
    const Caso casos[] = {
        {"the day before the first movement", DataParaTexto(hoje.addDays(-1)), true, hoje, ""},
        {"the day of the first movement", DataParaTexto(hoje), true, hoje, antes},
        {"after the first movement", DataParaTexto(hoje.addDays(3)), true, hoje, antes},
        {"no movement at all", DataParaTexto(hoje.addDays(3)), true, QDate(), ""},
        {"a movement file may start anywhere", DataParaTexto(hoje.addDays(3)), false, hoje, ""},
        {"not a date", "31/02/2024", false, QDate(), "'31/02/2024' não é uma data válida"},
        {"empty mask", "  /  /    ", true, hoje, "'  /  /    ' não é uma data válida"},
    };
    for (const Caso& c : casos) {
        const auto r = app::ValidarInicioEnvio(c.texto, c.inventario, c.primeira);
        // A refusal is returned exactly when a message is expected.
        EXPECT_EQ(r.has_value(), !c.mensagem.isEmpty()) << c.descricao;
        if (r) {
            // Every refusal names the DATA field.
            EXPECT_EQ(r->campo, "DATA") << c.descricao;
            EXPECT_EQ(r->mensagem, c.mensagem) << c.descricao;
        }
    }
}

TEST(RegrasConfigData, TheRecordIsAnInventorySendingOnlyOnTheDayAfterTheInventory) {
    const QDate inv = QDate::currentDate().addDays(-10);
    // "Y" comes only for the day right after the inventory. The inventory day itself, two days
    // after it, or a null inventory date all give "N".
    EXPECT_EQ(app::EnvioInventario(inv.addDays(1), inv), "Y");
    EXPECT_EQ(app::EnvioInventario(inv.addDays(2), inv), "N");
    EXPECT_EQ(app::EnvioInventario(inv, inv), "N");
    EXPECT_EQ(app::EnvioInventario(inv.addDays(1), QDate()), "N");
}

}  // namespace
