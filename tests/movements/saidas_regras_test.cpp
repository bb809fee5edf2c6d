// Rules of the prescription screen, without a window or a database: the header checks of
// "AVANÇAR" in order, the launch steps, the dependent fields, ages and the counter.
#include "common/Formatos.h"
#include "movements/URegrasSaidas.h"

#include <gtest/gtest.h>
#include <QDate>
#include <functional>

using namespace movements;

namespace {

// Evaluated on each call, so every date in these cases is relative to the day the tests run.
QDate hoje() {
    return QDate::currentDate();
}

// A header that passes every check (type 1, prescribed and sold today).
Receita valida() {
    Receita r;
    r.tipo = "1";
    r.numero = "42";
    r.dataPrescricao = hoje();
    r.dataVenda = hoje();
    r.nomePrescritor = "DRA ANA";
    r.registroProfissional = "12345";
    r.conselho = "CRM";
    r.ufConselho = "SP";
    r.tipoUso = "1";
    r.nomeComprador = "JOSE";
    r.tipoDocumento = "2";
    r.numeroDocumento = "123456";
    r.orgaoExpedidor = "SSP";
    r.ufDocumento = "SP";
    return r;
}

// One header case. alterar breaks a valid header. campo and mensagem give the expected refusal.
// resposta30 is what the 30-day question answers. perguntas is how many times that question must
// be asked.
struct CasoCabecalho {
    const char* nome;
    std::function<void(Receita&)> alterar;
    const char* campo;     // nullptr: accepted
    const char* mensagem;  // "" for the refusal without message
    bool resposta30 = true;
    int perguntas = 0;  // how many times the 30-day question is asked
};

class Cabecalho : public ::testing::TestWithParam<CasoCabecalho> {};

TEST_P(Cabecalho, ChecksInOrderAndFocusesTheField) {
    const CasoCabecalho& c = GetParam();
    Receita r = valida();
    c.alterar(r);
    int perguntas = 0;
    // The second date is the earliest sale date accepted. Sixty days back means a sale 61 days ago
    // is refused (VendaAntesDaDataMinima).
    const ContextoCabecalho ctx{hoje(), hoje().addDays(-60)};
    // The callback stands in for the 30-day question: it counts each call and returns the case's
    // scripted answer.
    const auto recusa = ValidarCabecalho(r, ctx, [&] {
        ++perguntas;
        return c.resposta30;
    });
    EXPECT_EQ(perguntas, c.perguntas);
    if (!c.campo) {
        // The streamed message is only built when the expectation fails, and then recusa holds a
        // value.
        EXPECT_FALSE(recusa.has_value()) << recusa->mensagem.toStdString();
        return;
    }
    ASSERT_TRUE(recusa.has_value());
    EXPECT_EQ(recusa->campo, QString(c.campo));
    EXPECT_EQ(recusa->mensagem, QString::fromUtf8(c.mensagem));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Cabecalho,
    ::testing::Values(
        CasoCabecalho{"Valida", [](Receita&) {}, nullptr, ""},
        CasoCabecalho{"TudoEmBrancoMostraAPrimeira", [](Receita& r) { r = Receita(); }, "edtNumero",
                      "O n° da notificação não pode estar em branco!!!"},
        CasoCabecalho{"NumeroSoDeEspacos", [](Receita& r) { r.numero = "   "; }, "edtNumero",
                      "O n° da notificação não pode estar em branco!!!"},
        CasoCabecalho{"DataPrescricaoInvalida", [](Receita& r) { r.dataPrescricao = QDate(); }, "edtDataPrescricao",
                      "Data da Prescrição Inválida!!!"},
        CasoCabecalho{"DataVendaInvalida", [](Receita& r) { r.dataVenda = QDate(); }, "edtDataVenda",
                      "Data da Venda Inválida!!!"},
        CasoCabecalho{"PrescricaoAmanha", [](Receita& r) { r.dataPrescricao = hoje().addDays(1); },
                      "edtDataPrescricao", "A data da prescrição não pode ser maior que a data atual!!!"},
        CasoCabecalho{"VendaAmanha", [](Receita& r) { r.dataVenda = hoje().addDays(1); }, "edtDataVenda",
                      "A data da venda não pode ser maior que a data atual!!!"},
        CasoCabecalho{"VendaAntesDaDataMinima",
                      [](Receita& r) {
                          // Both dates are 61 days old, so the prescription is not after the sale.
                          // The sale is before the minimum date, today - 60. The case expects no
                          // question, although the prescription is over 30 days old, so the
                          // sale-date check runs before the 30-day question.
                          r.dataPrescricao = hoje().addDays(-61);
                          r.dataVenda = hoje().addDays(-61);
                      },
                      "edtDataVenda", "A data da venda tem que ser maior que o período final do último envio do XML!!!"},
        CasoCabecalho{"VendaAntesDaPrescricao",
                      [](Receita& r) {
                          // The sale is yesterday and the prescription today, so the prescription
                          // falls after the sale. The refusal points at the prescription field,
                          // not the sale field.
                          r.dataPrescricao = hoje();
                          r.dataVenda = hoje().addDays(-1);
                      },
                      "edtDataPrescricao", "A data da prescrição não pode ser posterior a data da venda!!!"},
        CasoCabecalho{"Trinta Dias Nao Pergunta", [](Receita& r) { r.dataPrescricao = hoje().addDays(-30); }, nullptr,
                      "", true, 0},
        CasoCabecalho{"TrintaEUmDiasTipo2RespondeNao",
                      [](Receita& r) {
                          // At 31 days, a type 2 prescription asks the question once. Answering no
                          // refuses on the prescription date with an empty message. At exactly 30
                          // days nothing is asked.
                          r.tipo = "2";
                          r.dataPrescricao = hoje().addDays(-31);
                      },
                      "edtDataPrescricao", "", false, 1},
        CasoCabecalho{"TrintaEUmDiasTipo4RespondeSim",
                      [](Receita& r) {
                          // Type 4 also asks at 31 days, and answering yes lets the header pass.
                          r.tipo = "4";
                          r.dataPrescricao = hoje().addDays(-31);
                      },
                      nullptr, "", true, 1},
        CasoCabecalho{"TrintaEUmDiasTipo5NaoPergunta",
                      [](Receita& r) {
                          // Type 5 never asks at 31 days. The buyer is cleared and a patient with
                          // an age is given, because type 5 requires the patient.
                          r.tipo = "5";
                          r.nomeComprador.clear();
                          r.nomePaciente = "MARIA";
                          r.idadePaciente = "30";
                          r.dataPrescricao = hoje().addDays(-31);
                      },
                      nullptr, "", false, 0},
        CasoCabecalho{"SemPrescritor", [](Receita& r) { r.nomePrescritor = " "; }, "edtNomePrescritor",
                      "O nome do prescritor não pode estar em branco!!!"},
        CasoCabecalho{"SemRegistro", [](Receita& r) { r.registroProfissional.clear(); }, "edtRegistro",
                      "O n° do registro profissional não pode estar em branco!!!"},
        CasoCabecalho{"RegistroComPonto", [](Receita& r) { r.registroProfissional = "12.345"; }, "edtRegistro",
                      "Coloque apenas números no n° do registro profissional do prescritor!!!"},
        CasoCabecalho{"RegistroComEspacosEmVolta", [](Receita& r) { r.registroProfissional = " 12345 "; }, nullptr,
                      ""},
        CasoCabecalho{"SemConselho", [](Receita& r) { r.conselho.clear(); }, "cmbConselho",
                      "O Conselho Profissional do Prescritor não pode estar em branco!!!"},
        CasoCabecalho{"SemUfConselho", [](Receita& r) { r.ufConselho.clear(); }, "cmbUfConselho",
                      "A U.F. do Conselho Profissional do Prescritor não pode estar em branco!!!"},
        CasoCabecalho{"SemComprador", [](Receita& r) { r.nomeComprador.clear(); }, "edtNomeComprador",
                      "O nome do comprador não pode estar em branco!!!"},
        CasoCabecalho{"SemTipoDocumento", [](Receita& r) { r.tipoDocumento.clear(); }, "cmbTipoDocumento",
                      "O tipo de documento do comprador não pode estar em branco!!!"},
        CasoCabecalho{"SemOrgao", [](Receita& r) { r.orgaoExpedidor.clear(); }, "cmbOrgaoExpedidor",
                      "O Órgão Expedidor do documento do comprador não pode estar em branco!!!"},
        CasoCabecalho{"SemDocumento", [](Receita& r) { r.numeroDocumento.clear(); }, "edtNumeroDocumento",
                      "O n° do documento do comprador não pode estar em branco!!!"},
        CasoCabecalho{"SemUfDocumento", [](Receita& r) { r.ufDocumento.clear(); }, "cmbUfDocumento",
                      "A U.F. do documento do comprador não pode estar em branco!!!"},
        CasoCabecalho{"Tipo5ExigePaciente",
                      [](Receita& r) {
                          // A type 5 header with no buyer and no patient is refused on the patient
                          // name.
                          r.tipo = "5";
                          r.nomeComprador.clear();
                      },
                      "edtNomePaciente", "O nome do paciente não pode estar em branco!!!"},
        CasoCabecalho{"Tipo5VeterinarioSemPaciente",
                      [](Receita& r) {
                          // Type 5 with veterinary use (use 2, council CRMV) needs neither buyer
                          // nor patient.
                          r.tipo = "5";
                          r.tipoUso = "2";
                          r.conselho = "CRMV";
                          r.nomeComprador.clear();
                      },
                      nullptr, ""},
        CasoCabecalho{"Tipo5ComCompradorIncompleto",
                      [](Receita& r) {
                          // The buyer name stays filled in type 5, so the rest of the buyer data
                          // is still required: the missing document number is refused.
                          r.tipo = "5";
                          r.numeroDocumento.clear();
                          r.nomePaciente = "MARIA";
                          r.idadePaciente = "30";
                      },
                      "edtNumeroDocumento", "O n° do documento do comprador não pode estar em branco!!!"},
        CasoCabecalho{"PacienteDigitadoSemIdade", [](Receita& r) { r.nomePaciente = "MARIA"; }, "edtIdade",
                      "A idade do paciente não pode estar em branco!!!"},
        CasoCabecalho{"IdadeComLetras",
                      [](Receita& r) {
                          // An age with a letter is refused as invalid before any range check.
                          r.nomePaciente = "MARIA";
                          r.idadePaciente = "3a";
                      },
                      "edtIdade", "Idade Inválida!!!"},
        CasoCabecalho{"Idade1000",
                      [](Receita& r) {
                          // The accepted range is 0 to 999. 1000 and -1 are refused, while 999
                          // (Idade999) and 0 (CrfNoTipo5) pass.
                          r.nomePaciente = "MARIA";
                          r.idadePaciente = "1000";
                      },
                      "edtIdade", "A idade do paciente está fora da faixa permitida pela ANVISA (0-999)!!!"},
        CasoCabecalho{"IdadeNegativa",
                      [](Receita& r) {
                          r.nomePaciente = "MARIA";
                          r.idadePaciente = "-1";
                      },
                      "edtIdade", "A idade do paciente está fora da faixa permitida pela ANVISA (0-999)!!!"},
        CasoCabecalho{"Idade999",
                      [](Receita& r) {
                          r.nomePaciente = "MARIA";
                          r.idadePaciente = "999";
                      },
                      nullptr, ""},
        CasoCabecalho{"PacienteVeterinarioNaoConfere",
                      [](Receita& r) {
                          // With veterinary use, a patient name with no age is accepted.
                          // PacienteDigitadoSemIdade shows that human use refuses the same header.
                          r.tipoUso = "2";
                          r.conselho = "CRMV";
                          r.nomePaciente = "REX";
                      },
                      nullptr, ""},
        CasoCabecalho{"CorenForaDoTipo5", [](Receita& r) { r.conselho = "COREN"; }, "cmbConselho",
                      "O Conselho Profissional CRF e COREN só podem ser usados quando a receita for para "
                      "Antimicrobianos!!!"},
        CasoCabecalho{"CrfForaDoTipo5", [](Receita& r) { r.conselho = "CRF"; }, "cmbConselho",
                      "O Conselho Profissional CRF e COREN só podem ser usados quando a receita for para "
                      "Antimicrobianos!!!"},
        CasoCabecalho{"CrfNoTipo5",
                      [](Receita& r) {
                          // CRF is accepted in type 5. CorenForaDoTipo5 and CrfForaDoTipo5 refuse
                          // CRF and COREN in type 1.
                          r.tipo = "5";
                          r.conselho = "CRF";
                          r.nomeComprador.clear();
                          r.nomePaciente = "MARIA";
                          r.idadePaciente = "0";
                      },
                      nullptr, ""}),
    [](const auto& info) {
        // Spaces are removed because gtest parameter names may hold only letters, digits and
        // underscores. The case "Trinta Dias Nao Pergunta" depends on this.
        QString n = QString::fromLatin1(info.param.nome);
        n.remove(QLatin1Char(' '));
        return n.toStdString();
    });

// ------------------------------------------------------------------ launch

LinhaEstoqueSaida linhaM(double estoque) {
    // Medicine row with stock `estoque` and factor 1, used by the medicine launch cases.
    return {"M", "7891", "1234567890123", "DIAZEPAM 10MG", "C", "LAB", "L1", estoque, 1};
}
LinhaEstoqueSaida linhaI(double estoque, double fator) {
    // Raw-material row. Its factor multiplies the dose per unit, so it changes both the stock
    // needed and quantUnid.
    return {"I", "123", "00123", "CLONAZEPAM", "C", "", "LI", estoque, fator};
}
LinhaEstoqueSaida linhaT(double estoque) {
    // A factor other than 1 in the row must not count for transformed products.
    return {"T", "T1", "1111111111111", "TRANSFORMADO", "C", "LAB", "LT", estoque, 3};
}

// One launch case. linha is the chosen stock row, or empty for none. alterar edits the input and
// the context. quantUnid and total are checked only when the item is launched. naData is what the
// sale-date stock callback returns.
struct CasoItem {
    const char* nome;
    std::optional<LinhaEstoqueSaida> linha;
    std::function<void(EntradaItem&, ContextoItem&)> alterar;
    const char* campo;     // nullptr: launched
    const char* mensagem;  // with "%d" for the sale date
    double quantUnid = 0;  // launched: expected values
    double total = 0;
    double naData = -1;  // AnalisaEstoque on the sale date; -1: the row's stock
};

class Lancamento : public ::testing::TestWithParam<CasoItem> {};

TEST_P(Lancamento, StepsInOrder) {
    const CasoItem& c = GetParam();
    EntradaItem e;
    e.linha = c.linha;
    e.quantidade = "1";
    e.quantPrescrita = "1";
    e.porUnidade = "1";
    e.cnpjFornecedor = "11.222.333/0001-81";
    std::vector<ItemSaida> itens;
    ContextoItem ctx;
    ctx.tipoReceita = "1";
    ctx.dataPrescricao = hoje();
    ctx.dataVenda = hoje();
    ctx.dataVendaTexto = DataParaTexto(hoje());
    ctx.itens = &itens;
    // Unless a case gives its own figure, the stock on the sale date equals the row's stock, so
    // the date check passes. A case with no row uses 0.
    const double naData = c.naData >= 0 ? c.naData : (c.linha ? c.linha->quantidade : 0);
    // The lambda copies naData, so it still works after this function's locals are gone.
    ctx.estoqueNaData = [naData] { return naData; };
    // The defaults set above form a valid one-pack launch, and each case changes only what it
    // tests.
    c.alterar(e, ctx);
    const auto r = LancarItem(e, ctx);
    if (!c.campo) {
        ASSERT_TRUE(std::holds_alternative<ItemSaida>(r)) << std::get<Recusa>(r).mensagem.toStdString();
        const ItemSaida& i = std::get<ItemSaida>(r);
        EXPECT_DOUBLE_EQ(i.quantUnid, c.quantUnid);
        EXPECT_DOUBLE_EQ(i.quantidadeTotal, c.total);
        return;
    }
    ASSERT_TRUE(std::holds_alternative<Recusa>(r));
    EXPECT_EQ(std::get<Recusa>(r).campo, QString(c.campo));
    // %d in the expected message becomes today's date in the same text format the context uses.
    EXPECT_EQ(std::get<Recusa>(r).mensagem, QString::fromUtf8(c.mensagem).replace("%d", DataParaTexto(hoje())));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Lancamento,
    ::testing::Values(
        CasoItem{"SemLinha", std::nullopt, [](EntradaItem&, ContextoItem&) {}, "grdEstoque",
                 "Nenhum medicamento ou insumo foi selecionado!!!"},
        CasoItem{"QuantidadeZero", linhaM(5), [](EntradaItem& e, ContextoItem&) { e.quantidade = "0"; },
                 "edtQuantidade", "Quantidade não pode ser menor ou igual a zero!!!"},
        CasoItem{"QuantidadeTexto", linhaM(5), [](EntradaItem& e, ContextoItem&) { e.quantidade = "abc"; },
                 "edtQuantidade", "Quantidade não pode ser menor ou igual a zero!!!"},
        CasoItem{"MeiaCaixaViraZero", linhaM(5), [](EntradaItem& e, ContextoItem&) { e.quantidade = "0,5"; },
                 "edtQuantidade", "Quantidade não pode ser menor ou igual a zero!!!"},
        CasoItem{"InsumoAcimaDeCincoMilhoes", linhaI(1e9, 1),
                 [](EntradaItem& e, ContextoItem&) { e.quantidade = "5000001"; }, "edtQuantidade",
                 "A quantidade máxima deve ser 5000000 (cinco milhões). Caso deseje dispensar um valor maior, grave "
                 "em mais de uma receita até atingir o valor desejado!!!"},
        CasoItem{"TresCaixasDeUmLoteComDuas", linhaM(2), [](EntradaItem& e, ContextoItem&) { e.quantidade = "3"; },
                 "edtQuantidade", "Quantidade não disponível neste lote do medicamentos!!!"},
        CasoItem{"DuasCaixasDeUmLoteComDuas", linhaM(2), [](EntradaItem& e, ContextoItem&) { e.quantidade = "2"; },
                 nullptr, "", 0, 2},
        CasoItem{"MedicamentoSemEstoqueNaData", linhaM(5),
                 [](EntradaItem& e, ContextoItem&) { e.quantidade = "2"; }, "edtQuantidade",
                 "Estoque não disponível em %d!!!", 0, 0, 1},
        CasoItem{"Insumo60x05xFator11Precisa33", linhaI(32.99, 1.1),
                 [](EntradaItem& e, ContextoItem&) {
                     // 60 units × 0.5 × factor 1.1 need 33. A batch with 32.99 is refused, and one
                     // with exactly 33 passes.
                     e.quantidade = "60";
                     e.porUnidade = "0,5";
                 },
                 "edtQuantidade", "Quantidade não disponível neste lote do insumos!!!"},
        CasoItem{"Insumo60x05xFator11Com33", linhaI(33, 1.1),
                 [](EntradaItem& e, ContextoItem&) {
                     // Accepted with quantUnid 0.55 (0.5 × 1.1) and a total of 33 (60 × 0.55).
                     e.quantidade = "60";
                     e.porUnidade = "0,5";
                 },
                 nullptr, "", 0.55, 33},
        CasoItem{"InsumoSemEstoqueNaData", linhaI(33, 1.1),
                 [](EntradaItem& e, ContextoItem&) {
                     // The batch holds 33 but the stock on the sale date is 32.5, below the 33
                     // needed. The refusal uses the sale-date message, not the batch message.
                     e.quantidade = "60";
                     e.porUnidade = "0,5";
                 },
                 "edtQuantidade", "Estoque insufiente em %d!!!", 0, 0, 32.5},
        CasoItem{"Miligramas500", linhaI(100, 1),
                 [](EntradaItem& e, ContextoItem&) {
                     // In milligram mode, 500 becomes 0.5 g. With factor 1 that gives quantUnid
                     // 0.5 and a total of 10 × 0.5 = 5.
                     e.quantidade = "10";
                     e.porUnidade = "500";
                     e.miligrama = true;
                 },
                 nullptr, "", 0.5, 5},
        CasoItem{"MiligramasQueViramZero", linhaI(100, 1),
                 [](EntradaItem& e, ContextoItem&) {
                     // 0.0001 mg becomes 0.0000001 g. The conversion error is raised, not the
                     // generic "zero" message.
                     e.porUnidade = "0,0001";
                     e.miligrama = true;
                 },
                 "edtPorUnidade",
                 "Erro ao converter a quantidade em miligramas para gramas!!! Verifique se você já não colocou a "
                 "quantidade em gramas!!!"},
        CasoItem{"PorUnidadeZero", linhaI(100, 1), [](EntradaItem& e, ContextoItem&) { e.porUnidade = "0"; },
                 "edtPorUnidade", "A Quantidade de Insumos por Unidade não pode ser nula ou negativa!!!"},
        CasoItem{"PorUnidadeAcimaDoMaximo", linhaI(1e6, 1), [](EntradaItem& e, ContextoItem&) { e.porUnidade = "1000"; },
                 "edtPorUnidade", "O valor máximo aceito pela ANVISA para Quantidade de Insumos por Unidade é de 999,9!!!"},
        CasoItem{"PorUnidadeAbaixoDoMilionesimo", linhaI(100, 1),
                 [](EntradaItem& e, ContextoItem&) { e.porUnidade = "0,0000001"; }, "edtPorUnidade",
                 "Quantidade não pode ser menor ou igual a zero!!!"},
        CasoItem{"InsumoSemFornecedor", linhaI(100, 1), [](EntradaItem& e, ContextoItem&) { e.cnpjFornecedor = "  .   .   /    -  "; },
                 "edtCnpjFornecedor", "É obrigatório o preenchimento do CNPJ do fornecedor!!!"},
        CasoItem{"TransformadoSemFator", linhaT(20),
                 [](EntradaItem& e, ContextoItem&) {
                     // Factor 3 in the row is ignored: 10 × 2 gives quantUnid 2 and a total of 20.
                     // A transformed product needs no supplier CNPJ.
                     e.quantidade = "10";
                     e.porUnidade = "2";
                     e.cnpjFornecedor.clear();
                 },
                 nullptr, "", 2, 20},
        CasoItem{"Tipo5Com10Dias", linhaM(5),
                 [](EntradaItem&, ContextoItem& c) {
                     // Type 5 with a 10-day-old prescription is accepted.
                     c.tipoReceita = "5";
                     c.dataPrescricao = hoje().addDays(-10);
                 },
                 nullptr, "", 0, 1},
        CasoItem{"Tipo5Com11Dias", linhaM(5),
                 [](EntradaItem&, ContextoItem& c) {
                     // At 11 days the same type 5 launch is refused as expired.
                     c.tipoReceita = "5";
                     c.dataPrescricao = hoje().addDays(-11);
                 },
                 "edtDataPrescricao", "Receita vencida!!! Esta receita não pode ter mais que 10 dias!!!"},
        CasoItem{"Tipo5Com11DiasUsoContinuo", linhaM(5),
                 [](EntradaItem& e, ContextoItem& c) {
                     // Continuous use lifts the type 5 limit to 90 days.
                     c.tipoReceita = "5";
                     c.dataPrescricao = hoje().addDays(-11);
                     e.usoContinuo = true;
                 },
                 nullptr, "", 0, 1},
        CasoItem{"Tipo5Com90DiasUsoContinuo", linhaM(5),
                 [](EntradaItem& e, ContextoItem& c) {
                     // At exactly 90 days a continuous-use type 5 item is still accepted.
                     c.tipoReceita = "5";
                     c.dataPrescricao = hoje().addDays(-90);
                     e.usoContinuo = true;
                 },
                 nullptr, "", 0, 1},
        CasoItem{"Tipo5Com91DiasUsoContinuo", linhaM(5),
                 [](EntradaItem& e, ContextoItem& c) {
                     // At 91 days even continuous use is refused.
                     c.tipoReceita = "5";
                     c.dataPrescricao = hoje().addDays(-91);
                     e.usoContinuo = true;
                 },
                 "edtDataPrescricao", "Receita vencida!!! Esta receita não pode ter mais que 90 dias!!!"},
        CasoItem{"Tipo1Com40DiasNaoConfere", linhaM(5),
                 [](EntradaItem&, ContextoItem& c) { c.dataPrescricao = hoje().addDays(-40); }, nullptr, "", 0, 1}),
    [](const auto& info) { return std::string(info.param.nome); });

// LancarItem only reads ctx.itens, so the test appends the first item itself. A duplicate is
// matched by batch: changing only the batch to L2 is accepted.
TEST(LancamentoRepetido, SameBatchRefusedOtherBatchAccepted) {
    std::vector<ItemSaida> itens;
    ContextoItem ctx;
    ctx.tipoReceita = "1";
    ctx.dataPrescricao = hoje();
    ctx.dataVenda = hoje();
    ctx.itens = &itens;
    ctx.estoqueNaData = [] { return 10.0; };
    EntradaItem e;
    e.quantidade = "1";
    e.quantPrescrita = "2";
    e.linha = linhaM(10);
    const auto primeiro = LancarItem(e, ctx);
    ASSERT_TRUE(std::holds_alternative<ItemSaida>(primeiro));
    itens.push_back(std::get<ItemSaida>(primeiro));
    const auto repetido = LancarItem(e, ctx);
    ASSERT_TRUE(std::holds_alternative<Recusa>(repetido));
    EXPECT_EQ(std::get<Recusa>(repetido).mensagem, QString("Já foi feito um lançamento para este lote!!!"));
    e.linha->lote = "L2";
    EXPECT_TRUE(std::holds_alternative<ItemSaida>(LancarItem(e, ctx)));
}

// With medicines, a fractional quantity is cut to whole packs: 3,9 becomes 3. The pack unit goes
// to unInsumo, and continuous use is stored as "Y".
TEST(ItemComposto, CarriesWhatEachKindStores) {
    std::vector<ItemSaida> itens;
    ContextoItem ctx;
    ctx.tipoReceita = "5";
    ctx.dataPrescricao = hoje();
    ctx.dataVenda = hoje();
    ctx.itens = &itens;
    ctx.estoqueNaData = [] { return 1000.0; };
    EntradaItem e;
    e.quantidade = "3,9";  // medicines go by whole packs
    e.quantPrescrita = "4";
    e.unidadeCaixa = "Fr";
    e.usoContinuo = true;
    e.linha = linhaM(10);
    const ItemSaida m = std::get<ItemSaida>(LancarItem(e, ctx));
    EXPECT_EQ(m.registroMS, "1234567890123");
    EXPECT_DOUBLE_EQ(m.quantidade, 3);
    EXPECT_DOUBLE_EQ(m.quantPrescrita, 4);
    EXPECT_EQ(m.unInsumo, "Fr");
    EXPECT_EQ(m.usoContinuo, "Y");
    EXPECT_TRUE(m.cnpjFornecedor.isEmpty());

    e.linha = linhaI(1000, 1.5);
    e.quantidade = "2,5";
    e.porUnidade = "0,2";
    e.unFarmac = "Co";
    e.unInsumo = "Ml";
    e.usoContinuo = false;
    e.cnpjFornecedor = "11.222.333/0001-81";
    ctx.tipoReceita = "1";
    // With raw materials, the fraction stays: 2,5 × 0,2 × 1.5 = 0.75, with quantUnid 0.2 × 1.5 =
    // 0.3. The CNPJ keeps only its digits, and continuous use off is stored as "N".
    const ItemSaida i = std::get<ItemSaida>(LancarItem(e, ctx));
    EXPECT_EQ(i.registroMS, "00123");
    EXPECT_EQ(i.cnpjFornecedor, "11222333000181");
    EXPECT_DOUBLE_EQ(i.quantidade, 2.5);
    EXPECT_DOUBLE_EQ(i.quantUnid, 0.3);
    EXPECT_DOUBLE_EQ(i.quantidadeTotal, 0.75);
    EXPECT_EQ(i.unFarmac, "Co");
    EXPECT_EQ(i.unInsumo, "Ml");
    EXPECT_EQ(i.usoContinuo, "N");
}

// The label shows quantity × grams per unit × factor. An empty or unparsable input gives an empty
// text, and milligrams are shown already converted to grams.
TEST(TotalInsumos, ShowsTheProductOfItsFactors) {
    EXPECT_EQ(TextoTotalInsumos("60", "0,5", 1.1, false),
              "Total de Insumos a dispensar: 60,000 X 0,500000 X 1,10 = 33,000000");
    EXPECT_EQ(TextoTotalInsumos("60", "500", 1, true),
              "Total de Insumos a dispensar: 60,000 X 0,500000 X 1,00 = 30,000000");
    EXPECT_EQ(TextoTotalInsumos("", "0,5", 1, false), "");
    EXPECT_EQ(TextoTotalInsumos("2", "x", 1, false), "");
}

// ------------------------------------------------------------------ dependent fields, ages, counter

struct CasoIdade {
    const char* nome;
    std::function<QDate(QDate)> nascimento;
    Idade esperada;
};

class Idades : public ::testing::TestWithParam<CasoIdade> {};

// Under a year the age is in months ("M"), from a year on in years ("A"). The month step falls
// between 243 and 244 days.
TEST_P(Idades, YearsOrMonthsOf30Days) {
    const QDate h = hoje();
    EXPECT_EQ(IdadeDoNascimento(GetParam().nascimento(h), h), GetParam().esperada);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Idades,
    ::testing::Values(CasoIdade{"OitoMeses", [](QDate h) { return h.addDays(-244); }, {8, "M"}},
                      CasoIdade{"QuaseOitoMeses", [](QDate h) { return h.addDays(-243); }, {7, "M"}},
                      CasoIdade{"NascidoHoje", [](QDate h) { return h; }, {0, "M"}},
                      CasoIdade{"UmAnoHoje", [](QDate h) { return h.addYears(-1); }, {1, "A"}},
                      CasoIdade{"AniversarioAmanha", [](QDate h) { return h.addYears(-30).addDays(1); }, {29, "A"}},
                      CasoIdade{"AniversarioOntem", [](QDate h) { return h.addYears(-30).addDays(-1); }, {30, "A"}}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(CamposDependentes, TypeUseAndCouncilDecideTheFields) {
    struct Caso {
        const char* tipo;
        const char* uso;
        bool comprador;
        bool paciente;
    };
    // Type 5 with human use enables only the patient. Type 5 veterinary enables neither buyer nor
    // patient. Types 1 and 4 enable only the buyer.
    for (const Caso& c : {Caso{"1", "1", true, false}, Caso{"4", "2", true, false}, Caso{"5", "1", false, true},
                          Caso{"5", "2", false, false}}) {
        const auto h = Habilitados(c.tipo, c.uso);
        EXPECT_EQ(h.comprador, c.comprador) << c.tipo << c.uso;
        EXPECT_EQ(h.paciente, c.paciente) << c.tipo << c.uso;
    }
    // Use is derived from the council code in the caption: CRMV means veterinary (2), the others
    // human (1).
    EXPECT_EQ(UsoDoConselho("CRMV - Conselho Regional de Med. Veterinária"), "2");
    EXPECT_EQ(UsoDoConselho("CRO - Conselho Regional de Odontologia"), "1");
    // Changing use swaps only between CRM and CRMV. Any other council gives nullopt and is left as
    // it is.
    EXPECT_EQ(ConselhoDoUso("2", "CRM"), std::optional<QString>("CRMV"));
    EXPECT_EQ(ConselhoDoUso("1", "CRMV"), std::optional<QString>("CRM"));
    EXPECT_EQ(ConselhoDoUso("1", "CRO"), std::nullopt);
    // The comparison ignores case, as "crf" shows.
    EXPECT_TRUE(ConselhoCabeNoUso("crf", "1"));
    EXPECT_FALSE(ConselhoCabeNoUso("CRMV", "1"));
    EXPECT_TRUE(ConselhoCabeNoUso("CRMV", "2"));
    EXPECT_FALSE(ConselhoCabeNoUso("CRM", "2"));
}

TEST(Legendas, CodeIsTheTextBeforeTheDash) {
    // The code is the trimmed text before the first " - ".
    EXPECT_EQ(CodigoDaLegenda("CRF - Conselho Regional de Farmácia "), "CRF");
    EXPECT_EQ(CodigoDaLegenda("39 - AUTORIZAÇÃO ESPECIAL DE FUNCIONAMENTO"), "39");
    EXPECT_EQ(CodigoDaLegenda("DIC - DIRETORIA DE IDENTIFICAÇÃ CIVIL (DETRAN)"), "DIC");
    // Codes are compared without regard to case or the rest of the caption. An unknown code gives
    // -1.
    EXPECT_EQ(TiposDocumentoComprador().at(IndiceDoCodigo(TiposDocumentoComprador(), "2 - Carteira de Identidade")),
              "2 - CARTEIRA DE IDENTIDADE");
    EXPECT_EQ(OrgaosExpedidoresComprador().at(IndiceDoCodigo(OrgaosExpedidoresComprador(), "ssp")),
              "SSP - SECRETARIA DE SEGURANÇA PÚBLICA");
    EXPECT_EQ(IndiceDoCodigo(OrgaosExpedidoresComprador(), "XYZ"), -1);
    // Issuing bodies stay in alphabetical order of their codes.
    QStringList codigos;
    for (const QString& l : OrgaosExpedidoresComprador()) codigos << CodigoDaLegenda(l);
    QStringList ordenados = codigos;
    ordenados.sort();
    EXPECT_EQ(codigos, ordenados);
}

// The proposed number is the stored counter + 1, or "1" when there is none. Only a trimmed whole
// number that fits the counter column is stored. Types 1 and 5 use the counter, type 2 does not.
TEST(Contador, ProposesNextAndStoresOnlyWholeNumbers) {
    EXPECT_EQ(NumeroProposto(41), "42");
    EXPECT_EQ(NumeroProposto(std::nullopt), "1");
    EXPECT_EQ(NovoValorContador("42"), std::optional<qint64>(42));
    EXPECT_EQ(NovoValorContador(" 43 "), std::optional<qint64>(43));
    EXPECT_EQ(NovoValorContador("42A"), std::nullopt);
    EXPECT_EQ(NovoValorContador("4.2"), std::nullopt);
    EXPECT_EQ(NovoValorContador("99999999999"), std::nullopt);  // beyond the counter column
    EXPECT_EQ(NovoValorContador(""), std::nullopt);
    EXPECT_TRUE(TipoUsaContador("1"));
    EXPECT_TRUE(TipoUsaContador("5"));
    EXPECT_FALSE(TipoUsaContador("2"));
}

}  // namespace
