// The launch checks of the loss screen, in order, as a table of cases without a window.
#include "movements/URegrasPerdas.h"

#include <gtest/gtest.h>

using namespace movements;

namespace {

// Every case is dated relative to the day the tests run, taken once.
const QDate kHoje = QDate::currentDate();

// Parses a literal into a decimal rescaled to six places, matching estoqueLote and the stock
// answers.
fb::Decimal dec(const char* s) {
    return fb::Decimal::fromString(QString::fromLatin1(s)).rescaled(6);
}

// A launch that passes every check: one selected unit of batch L1 dated today, ten days after the
// minimum date, with two units in the batch; only a raw material ("I") gets a supplier CNPJ.
LancamentoPerda base(const char* tipo = "M") {
    LancamentoPerda l;
    l.selecionado = true;
    l.perda.Tipo = QString::fromLatin1(tipo);
    l.perda.CodigoProduto = QStringLiteral("P1");
    l.perda.RegistroMS = QStringLiteral("1000000000001");
    l.perda.Lote = QStringLiteral("L1");
    l.perda.DataPerda = kHoje;
    l.perda.MotivoPerda = QStringLiteral("1");
    l.perda.Quantidade = 1;
    l.perda.CNPJFornecedor = tipo == QLatin1String("I") ? QStringLiteral("11222333000181") : QString();
    l.dataDigitada = kHoje.toString(QStringLiteral("dd/MM/yyyy"));
    l.hoje = kHoje;
    l.dataMinima = kHoje.addDays(-10);
    l.estoqueLote = dec("2");
    return l;
}

// One row of the table: how to spoil the base launch, what the stock query would return, and the
// field and message expected.
struct CasoPerda {
    const char* nome;
    std::function<void(LancamentoPerda&, std::vector<Perda>&)> preparar;
    const char* estoqueNaData;  // AnalisaEstoque's answer
    const char* campo;          // nullptr: accepted
    QString mensagem;
    bool consultaEstoque;  // whether AnalisaEstoque had to be asked
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const CasoPerda& c, std::ostream* os) {
    *os << c.nome;
}

class LancamentoDePerda : public ::testing::TestWithParam<CasoPerda> {};

// Runs the checks on the base launch as each case changes it, with an empty pending list unless
// the case fills it.
TEST_P(LancamentoDePerda, ChecksInOrder) {
    const CasoPerda& c = GetParam();
    LancamentoPerda l = base();
    std::vector<Perda> pendentes;
    c.preparar(l, pendentes);
    bool consultou = false;
    // The stock query is handed in as a callback so the test can see whether the checks got far
    // enough to need it.
    const auto r = ValidarLancamentoPerda(l, pendentes, [&] {
        consultou = true;
        return dec(c.estoqueNaData);
    });
    if (!c.campo) {
        // The message is only streamed when the expectation fails, that is when r holds a value.
        EXPECT_FALSE(r.has_value()) << r->mensagem.toStdString();
    } else {
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->campo, QString::fromLatin1(c.campo));
        EXPECT_EQ(r->mensagem, c.mensagem);
    }
    // Whether the query was made fixes the order: selection, date, quantity and batch stock are
    // checked before it; stock on the date, supplier and duplicate checks after it.
    EXPECT_EQ(consultou, c.consultaEstoque);
}

const QString kDuplicado = QStringLiteral("Já foi feito um lançamento para este lote!!!");

// The batch-tolerance case shows a loss of 2.0009 from a batch of 2 being accepted; the case name
// also names the generated test.
INSTANTIATE_TEST_SUITE_P(
    Casos, LancamentoDePerda,
    ::testing::Values(
        CasoPerda{"accepted", [](auto&, auto&) {}, "2", nullptr, {}, true},
        CasoPerda{"nothing_selected", [](auto& l, auto&) { l.selecionado = false; }, "2", "EdtPesquisa",
                  "Não há nenhum item selecionado!!!", false},
        CasoPerda{"invalid_date", [](auto& l, auto&) { l.perda.DataPerda = QDate(); }, "2", "EdtData",
                  "Data Inválida!!!", false},
        CasoPerda{"dated_tomorrow", [](auto& l, auto&) { l.perda.DataPerda = kHoje.addDays(1); }, "2", "EdtData",
                  "A data da perda não pode ser maior que a data atual!!!", false},
        CasoPerda{"dated_on_the_minimum_date",
                  [](auto& l, auto&) { l.perda.DataPerda = l.dataMinima; },
                  "2",
                  nullptr,
                  {},
                  true},
        CasoPerda{"dated_the_day_before_the_minimum_date",
                  [](auto& l, auto&) { l.perda.DataPerda = l.dataMinima.addDays(-1); }, "2", "EdtData",
                  "A data da perda tem que ser maior que o período final do último envio do XML!!!", false},
        CasoPerda{"zero_quantity", [](auto& l, auto&) { l.perda.Quantidade = 0; }, "2", "EdtQuantidade",
                  "A Quantidade não pode ser nula ou negativa!!!", false},
        CasoPerda{"negative_quantity", [](auto& l, auto&) { l.perda.Quantidade = -1; }, "2", "EdtQuantidade",
                  "A Quantidade não pode ser nula ou negativa!!!", false},
        CasoPerda{"three_from_a_batch_of_two_raw_material",
                  [](auto& l, auto&) {
                      // Asks for 3 from a batch of 2 while the date stock says 5: the batch stock
                      // fails first, before any stock query, with the medicine message even for a
                      // raw material.
                      l = base("I");
                      l.perda.Quantidade = 3;
                  },
                  "5", "EdtQuantidade", "Quantidade não disponível neste lote de medicamentos!!!", false},
        CasoPerda{
            "within_the_batch_tolerance", [](auto& l, auto&) { l.perda.Quantidade = 2.0009; }, "3", nullptr, {}, true},
        CasoPerda{"not_in_stock_on_the_loss_date",
                  [](auto& l, auto&) {
                      // The date-stock message quotes the date as typed, so dataDigitada is moved
                      // along with DataPerda.
                      l.perda.DataPerda = kHoje.addDays(-5);
                      l.dataDigitada = kHoje.addDays(-5).toString(QStringLiteral("dd/MM/yyyy"));
                  },
                  "0", "EdtQuantidade",
                  "Estoque não disponível em " + kHoje.addDays(-5).toString(QStringLiteral("dd/MM/yyyy")) + "!!!",
                  true},
        CasoPerda{"raw_material_without_supplier",
                  [](auto& l, auto&) {
                      // Supplier checks come only after the stock query, and only for raw
                      // materials, as the medicine case without a CNPJ shows.
                      l = base("I");
                      l.perda.CNPJFornecedor.clear();
                  },
                  "2", "EdtCnpjFornecedor", "É obrigatório o preenchimento do CNPJ do fornecedor!!!", true},
        CasoPerda{"raw_material_with_a_wrong_supplier_check_digit",
                  [](auto& l, auto&) {
                      l = base("I");
                      // Differs from the valid base CNPJ in the last check digit only.
                      l.perda.CNPJFornecedor = QStringLiteral("11222333000182");
                  },
                  "2", "EdtCnpjFornecedor", "CNPJ inválido.", true},
        CasoPerda{"medicine_needs_no_supplier",
                  [](auto& l, auto&) { l.perda.CNPJFornecedor.clear(); },
                  "2",
                  nullptr,
                  {},
                  true},
        CasoPerda{"same_batch_twice", [](auto& l, auto& p) { p.push_back(l.perda); }, "2", "EdtPesquisa", kDuplicado,
                  true},
        CasoPerda{"another_batch_of_the_same_product",
                  [](auto& l, auto& p) {
                      // A pending loss of another batch of the same product is no duplicate.
                      p.push_back(l.perda);
                      p.back().Lote = QStringLiteral("L2");
                  },
                  "2",
                  nullptr,
                  {},
                  true},
        CasoPerda{"same_batch_of_another_kind",
                  [](auto& l, auto& p) {
                      // The same batch under another type is no duplicate either, so the duplicate
                      // check compares the type too.
                      p.push_back(l.perda);
                      p.back().Tipo = QStringLiteral("T");
                  },
                  "2",
                  nullptr,
                  {},
                  true}),
    [](const auto& info) { return std::string(info.param.nome); });

// Saving is refused only for an empty list; one launched loss is enough.
TEST(GravacaoDePerdas, NeedsALaunchedLoss) {
    const auto r = ValidarGravacaoPerdas({});
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->mensagem, "Nenhum item foi lançado!!!");
    EXPECT_FALSE(ValidarGravacaoPerdas({base().perda}).has_value());
}

// Medicines drop the fraction, 2.5 becoming 2, while raw materials and transformed products keep
// it.
TEST(QuantidadeDePerda, MedicinesInWholePacks) {
    EXPECT_EQ(QuantidadeDoTipo("M", 2.5), 2.0);
    EXPECT_EQ(QuantidadeDoTipo("I", 0.25), 0.25);
    EXPECT_EQ(QuantidadeDoTipo("T", 1.75), 1.75);
}

// Reason codes run from 1 to 9 in list order; each list entry is the code, a dash and the text.
TEST(MotivosDePerda, CaptionsAndListTextsByCode) {
    const QStringList textos = {"Furto / Roubo",
                                "Avaria",
                                "Vencimento",
                                "Apreensão / Recolhimento pela VISA",
                                "Perda no processo",
                                "Coleta para controle de qualidade",
                                "Perda de exclusão da portaria 344",
                                "Por Desvio de Qualidade",
                                "Recolhimento do Fabricante"};
    ASSERT_EQ(MotivosPerda().size(), textos.size());
    for (int i = 0; i < textos.size(); ++i) {
        const QString codigo = QString::number(i + 1);
        EXPECT_EQ(MotivosPerda().at(i), codigo + " - " + textos.at(i));
        EXPECT_EQ(TextoMotivoPerda(codigo), textos.at(i));
    }
    // Codes outside 1 to 9 have no text.
    EXPECT_EQ(TextoMotivoPerda("0"), QString());
    EXPECT_EQ(TextoMotivoPerda("10"), QString());
}

}  // namespace
