// The item launch and invoice save checks of the transfer screen, in order, without a window.
#include "movements/URegrasTransferencias.h"

#include <gtest/gtest.h>

using namespace movements;

namespace {

const QDate kHoje = QDate::currentDate();
const QString kDestinoValido = QStringLiteral("11222333000181");
const QString kDestinoDigitoErrado = QStringLiteral("11222333000182");

// Parses the text as Latin-1 and rescales it to 6 decimal places, so every amount built here has
// the same scale.
fb::Decimal dec(const char* s) {
    return fb::Decimal::fromString(QString::fromLatin1(s)).rescaled(6);
}

// Builds a medicine item ("M") by default, with quantity 1, well under the batch's 2.5. A
// raw-material item ("I") also gets the valid supplier CNPJ; without it, the raw-material case
// would stop at the supplier check before reaching the quantity rules.
ItemTransferencia item(const char* tipo = "M") {
    ItemTransferencia i;
    i.Tipo = QString::fromLatin1(tipo);
    i.CodigoProduto = QStringLiteral("P1");
    i.RegistroMS = QStringLiteral("1000000000001");
    i.Lote = QStringLiteral("L1");
    i.Quantidade = 1;
    i.UnidadeInsumo = QStringLiteral("Cx");
    if (i.Tipo == QLatin1String("I")) i.CNPJFornecedor = kDestinoValido;
    return i;
}

// The baseline that passes every check: selected, a batch holding 2.5, and a transfer date of
// today given both as a QDate and as the typed dd/MM/yyyy text.
LancamentoTransferencia lancamento(const char* tipo = "M") {
    LancamentoTransferencia l;
    l.selecionado = true;
    l.item = item(tipo);
    l.estoqueLote = dec("2.5");
    l.dataTransferencia = kHoje;
    l.dataTransferenciaDigitada = kHoje.toString(QStringLiteral("dd/MM/yyyy"));
    return l;
}

// One launch case. `preparar` changes the baseline launch and the list of items already launched,
// `campo` names the widget the refusal points at, and `mensagem` is the exact text expected.
struct CasoLancamento {
    const char* nome;
    std::function<void(LancamentoTransferencia&, std::vector<ItemTransferencia>&)> preparar;
    const char* campo;  // nullptr: accepted
    QString mensagem;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const CasoLancamento& c, std::ostream* os) {
    *os << c.nome;
}

class LancamentoDeTransferencia : public ::testing::TestWithParam<CasoLancamento> {};

// Every case starts from the accepted baseline and changes one thing. The refusal it expects is
// therefore the first check that fails, which pins down the order of the checks.
TEST_P(LancamentoDeTransferencia, ChecksInOrder) {
    LancamentoTransferencia l = lancamento();
    std::vector<ItemTransferencia> pendentes;
    GetParam().preparar(l, pendentes);
    // The batch holds 2.5 today.
    const auto r = ValidarLancamentoTransferencia(l, pendentes, [] { return dec("2.5"); });
    // With no expected field, the launch must pass. `r->mensagem` is only streamed when the
    // expectation fails, which is exactly when `r` holds a refusal, so the dereference is reached
    // only then.
    if (!GetParam().campo) {
        EXPECT_FALSE(r.has_value()) << r->mensagem.toStdString();
        return;
    }
    // ASSERT rather than EXPECT, so the test stops before `r` is dereferenced when no refusal came
    // back.
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->campo, QString::fromLatin1(GetParam().campo));
    EXPECT_EQ(r->mensagem, GetParam().mensagem);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, LancamentoDeTransferencia,
    ::testing::Values(CasoLancamento{"accepted", [](auto&, auto&) {}, nullptr, {}},
                      CasoLancamento{"nothing_selected", [](auto& l, auto&) { l.selecionado = false; }, "EdtPesquisa",
                                     "Não há nenhum item selecionado!!!"},
                      CasoLancamento{"a_thousandth_is_too_little", [](auto& l, auto&) { l.item.Quantidade = 0.001; },
                                     "EdtQuantidade", "A Quantidade não pode ser nula ou negativa!!!"},
                      CasoLancamento{"raw_material_exactly_the_batch",
                                     [](auto& l, auto&) {
                                         // Replaces the whole launch with a raw-material one that
                                         // has a supplier. A quantity of 2.5 against a batch of
                                         // 2.5 is accepted, so the limit includes equality.
                                         l = lancamento("I");
                                         l.item.Quantidade = 2.5;
                                     },
                                     nullptr,
                                     {}},
                      CasoLancamento{"raw_material_a_thousandth_more",
                                     [](auto& l, auto&) {
                                         // 2.501 against 2.5 goes over by a single thousandth and
                                         // gets the raw-material wording. The medicine case with 3
                                         // gets the medicine wording, so the message depends on
                                         // the item kind.
                                         l = lancamento("I");
                                         l.item.Quantidade = 2.501;
                                     },
                                     "EdtQuantidade", "Quantidade não disponível neste lote de insumos!!!"},
                      CasoLancamento{"medicine_more_than_the_batch", [](auto& l, auto&) { l.item.Quantidade = 3; },
                                     "EdtQuantidade", "Quantidade não disponível neste lote de medicamentos!!!"},
                      CasoLancamento{
                          "not_in_stock_on_the_transfer_date",
                          [](auto& l, auto&) {
                              // The batch now holds 9, so a quantity of 3 passes the batch check.
                              // The callback still returns 2.5 as the stock on the transfer date,
                              // so 3 fails there. With a batch of 2.5, the same 3 is refused by
                              // the batch message instead, which shows the batch check comes
                              // first.
                              l.estoqueLote = dec("9");
                              l.item.Quantidade = 3;
                          },
                          "EdtQuantidade",
                          "Estoque não disponível em " + kHoje.toString(QStringLiteral("dd/MM/yyyy")) + "!!!"},
                      CasoLancamento{"raw_material_without_supplier",
                                     [](auto& l, auto&) {
                                         // A raw-material item whose supplier CNPJ is blank is
                                         // refused at the supplier button, not at the quantity.
                                         l = lancamento("I");
                                         l.item.CNPJFornecedor.clear();
                                     },
                                     "BtnFornecedor", "É obrigatório o preenchimento do CNPJ do fornecedor!!!"},
                      CasoLancamento{"same_batch_twice", [](auto& l, auto& p) { p.push_back(l.item); }, "EdtPesquisa",
                                     "Já foi feito um lançamento para este lote!!!"}),
    [](const auto& info) { return std::string(info.param.nome); });

// Same layout as the launch cases, applied to the invoice being saved and the items already
// launched.
struct CasoGravacao {
    const char* nome;
    std::function<void(GravacaoTransferencia&, std::vector<ItemTransferencia>&)> preparar;
    const char* campo;  // nullptr: accepted
    QString mensagem;
};

void PrintTo(const CasoGravacao& c, std::ostream* os) {
    *os << c.nome;
}

class GravacaoDeTransferencia : public ::testing::TestWithParam<CasoGravacao> {};

// The baseline save passes: invoice number "123", invoice and transfer dates of today, a valid
// receiver, a minimum date 30 days back, and one medicine item. Each case changes one part, so the
// refusal shows where that check sits in the order.
TEST_P(GravacaoDeTransferencia, ChecksInOrder) {
    GravacaoTransferencia g;
    g.nota.NumeroNota = QStringLiteral("123");
    g.nota.DataNota = kHoje;
    g.nota.DataTransferencia = kHoje;
    g.nota.CNPJDestino = kDestinoValido;
    g.hoje = kHoje;
    // Today is 30 days after this minimum. The case that uses the minimum date itself passes, so
    // the comparison accepts equality even though the message says "maior".
    g.dataMinima = kHoje.addDays(-30);
    std::vector<ItemTransferencia> itens{item()};
    GetParam().preparar(g, itens);
    const auto r = ValidarGravacaoTransferencia(g, itens);
    // As in the launch test, the message is only evaluated when the save was wrongly refused.
    if (!GetParam().campo) {
        EXPECT_FALSE(r.has_value()) << r->mensagem.toStdString();
        return;
    }
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->campo, QString::fromLatin1(GetParam().campo));
    EXPECT_EQ(r->mensagem, GetParam().mensagem);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, GravacaoDeTransferencia,
    ::testing::Values(
        CasoGravacao{"accepted", [](auto&, auto&) {}, nullptr, {}},
        CasoGravacao{"no_items", [](auto&, auto& i) { i.clear(); }, "EdtPesquisa",
                     "Não há nenhum item lançado na nota!!!"},
        CasoGravacao{"no_receiver", [](auto& g, auto&) { g.nota.CNPJDestino.clear(); }, "EdtCnpjDestino",
                     "O C.N.P.J. do Destinatário não pode estar em branco!!!"},
        CasoGravacao{"wrong_check_digit_in_medicine_mode",
                     [](auto& g, auto&) { g.nota.CNPJDestino = kDestinoDigitoErrado; },
                     nullptr,
                     {}},
        CasoGravacao{"wrong_check_digit_in_raw_material_mode",
                     [](auto& g, auto&) {
                         // The same wrong check digit that medicine mode accepts is refused here.
                         // The supplier is filled so that the supplier check cannot fail first.
                         g.nota.CNPJDestino = kDestinoDigitoErrado;
                         g.modoInsumo = true;
                         g.cnpjFornecedorEntrada = kDestinoValido;
                     },
                     "EdtCnpjDestino", "CNPJ inválido."},
        CasoGravacao{"short_receiver_in_raw_material_mode",
                     [](auto& g, auto&) {
                         // Thirteen digits get the length message rather than the check-digit one.
                         g.nota.CNPJDestino = QStringLiteral("1122233300018");
                         g.modoInsumo = true;
                         g.cnpjFornecedorEntrada = kDestinoValido;
                     },
                     "EdtCnpjDestino", "CNPJ deve ter 14 dígitos. (Apenas números)"},
        CasoGravacao{"raw_material_mode_without_supplier", [](auto& g, auto&) { g.modoInsumo = true; }, "BtnFornecedor",
                     "O C.N.P.J. do Fornecedor não pode estar em branco!!!"},
        CasoGravacao{"invalid_invoice_date", [](auto& g, auto&) { g.nota.DataNota = QDate(); }, "EdtDataNota",
                     "Data Inválida!!!"},
        CasoGravacao{"invalid_transfer_date", [](auto& g, auto&) { g.nota.DataTransferencia = QDate(); },
                     "EdtDataTransferencia", "Data Inválida!!!"},
        CasoGravacao{"invoice_dated_tomorrow", [](auto& g, auto&) { g.nota.DataNota = kHoje.addDays(1); },
                     "EdtDataNota", "A data da nota não pode ser maior que a data atual!!!"},
        CasoGravacao{"transfer_dated_tomorrow", [](auto& g, auto&) { g.nota.DataTransferencia = kHoje.addDays(1); },
                     "EdtDataTransferencia", "A data da transferência não pode ser maior que a data atual!!!"},
        CasoGravacao{"transfer_before_the_minimum_date",
                     [](auto& g, auto&) { g.nota.DataTransferencia = g.dataMinima.addDays(-1); },
                     "EdtDataTransferencia",
                     "A data da transferência tem que ser maior que o período final do último envio do XML!!!"},
        CasoGravacao{"transfer_on_the_minimum_date",
                     [](auto& g, auto&) { g.nota.DataTransferencia = g.dataMinima; },
                     nullptr,
                     {}},
        CasoGravacao{"blank_invoice_number", [](auto& g, auto&) { g.nota.NumeroNota = QStringLiteral("   "); },
                     "EdtNumeroNota", "A nota fiscal não pode estar em branco!!!"},
        CasoGravacao{"invoice_number_with_letters", [](auto& g, auto&) { g.nota.NumeroNota = QStringLiteral("12A"); },
                     "EdtNumeroNota", "Numero da Nota Fiscal Inválido!!!"},
        CasoGravacao{"invoice_number_with_blanks_around",
                     [](auto& g, auto&) { g.nota.NumeroNota = QStringLiteral(" 4521 "); },
                     nullptr,
                     {}}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
