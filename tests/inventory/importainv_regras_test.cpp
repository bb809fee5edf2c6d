// Reading the portal's pages for the inventory import, without a browser: options, receipt,
// dates, cells, quantities, the inventory rows and the classes, as tables of cases.
#include "inventory/URegrasImportaInventario.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

using namespace inventory;

namespace {

// ------------------------------------------------------------------ small helpers

struct CasoTexto {
    // Input and expected output, both read as UTF-8.
    const char* entrada;
    const char* esperado;
};

class ZerosEsquerda : public ::testing::TestWithParam<CasoTexto> {};
TEST_P(ZerosEsquerda, AreRemoved) {
    // Only leading zeros go: "1020" keeps its inner zero, "0A1" becomes "A1", and an all-zero or
    // empty text becomes empty.
    EXPECT_EQ(TiraZeroEsquerda(QString::fromUtf8(GetParam().entrada)), QString::fromUtf8(GetParam().esperado));
}
INSTANTIATE_TEST_SUITE_P(Casos, ZerosEsquerda,
                         ::testing::Values(CasoTexto{"00123", "123"}, CasoTexto{"123", "123"},
                                           CasoTexto{"1020", "1020"}, CasoTexto{"000", ""}, CasoTexto{"", ""},
                                           CasoTexto{"0A1", "A1"}));

class Celulas : public ::testing::TestWithParam<CasoTexto> {};
TEST_P(Celulas, ReadTheValueAfterTheFirstMarkerFound) {
    // Tags and surrounding spaces are removed and &amp; is decoded. The td title's text is not
    // taken, so "Lote: " is skipped and L-77 is returned. A cell without a closing tag gives the
    // rest of the text; text without markup gives empty.
    EXPECT_EQ(CapturaValordoHTML(QString::fromUtf8(GetParam().entrada)), QString::fromUtf8(GetParam().esperado));
}
INSTANTIATE_TEST_SUITE_P(Casos, Celulas,
                         ::testing::Values(CasoTexto{"<td><span class=\"help\">00123</span></td>", "00123"},
                                           CasoTexto{"<td title=\"Lote: \">L-77</td>", "L-77"},
                                           CasoTexto{"<td align=\"right\">12,345</td>", "12,345"},
                                           CasoTexto{"<td>MORFINA</td>", "MORFINA"},
                                           CasoTexto{"<td> JOHNSON &amp; JOHNSON </td>", "JOHNSON & JOHNSON"},
                                           CasoTexto{"<td>sem fim", "sem fim"}, CasoTexto{"texto sem marcas", ""}));

class CelulaQuantidade : public ::testing::TestWithParam<CasoTexto> {};
TEST_P(CelulaQuantidade, IsTheTextOfTheCell) {
    // Returns the cell's text without checking that it is a number, so "abc" passes. "</TD>"
    // closes the cell like "</td>", leading spaces are ignored, and a line without a cell gives
    // empty.
    EXPECT_EQ(QuantidadeDaCelula(QString::fromUtf8(GetParam().entrada)), QString::fromUtf8(GetParam().esperado));
}
INSTANTIATE_TEST_SUITE_P(Casos, CelulaQuantidade,
                         ::testing::Values(CasoTexto{"<td align=\"right\">30</td>", "30"},
                                           CasoTexto{"  <td>1,5</TD>", "1,5"}, CasoTexto{"<td>abc</td>", "abc"},
                                           CasoTexto{"sem celula", ""}));

struct CasoQuantidade {
    const char* texto;
    bool numero;
    const char* valor;  // four decimals, decimal point
};
class Quantidades : public ::testing::TestWithParam<CasoQuantidade> {};
TEST_P(Quantidades, ReadWithTheDecimalCommaToFourPlaces) {
    // Only a decimal comma is accepted, with spaces trimmed and rounding half up to four places:
    // 0,123456 gives 0.1235, 2,00004 gives 2.0000, 2,00005 gives 2.0001. Empty text, a thousands
    // point, a sign, a trailing comma and an exponent are all rejected.
    const auto q = LerQuantidade(QString::fromUtf8(GetParam().texto));
    ASSERT_EQ(q.has_value(), GetParam().numero);
    // The value is compared only when the text was accepted.
    if (q) {
        EXPECT_EQ(q->toString(), QString::fromUtf8(GetParam().valor));
    }
}
INSTANTIATE_TEST_SUITE_P(Casos, Quantidades,
                         ::testing::Values(CasoQuantidade{"30", true, "30.0000"},
                                           CasoQuantidade{"12,5", true, "12.5000"},
                                           CasoQuantidade{" 0,123456 ", true, "0.1235"},
                                           CasoQuantidade{"2,00004", true, "2.0000"},
                                           CasoQuantidade{"2,00005", true, "2.0001"}, CasoQuantidade{"abc", false, ""},
                                           CasoQuantidade{"", false, ""}, CasoQuantidade{"1.234,5", false, ""},
                                           CasoQuantidade{"-3", false, ""}, CasoQuantidade{"12,", false, ""},
                                           CasoQuantidade{"1e3", false, ""}));

// ------------------------------------------------------------------ company and role lists

TEST(OpcoesPortal, NullOrAMessageIsNotAList) {
    // A missing value, a null, a plain message string and a number all count as NaoLista rather
    // than an error.
    EXPECT_EQ(LerOpcoes(QVariant()).situacao, ListaOpcoes::NaoLista);
    EXPECT_EQ(LerOpcoes(QVariant::fromValue(nullptr)).situacao, ListaOpcoes::NaoLista);
    EXPECT_EQ(LerOpcoes(QStringLiteral("Fieldset not found")).situacao, ListaOpcoes::NaoLista);
    EXPECT_EQ(LerOpcoes(QVariant(3)).situacao, ListaOpcoes::NaoLista);
}

TEST(OpcoesPortal, ABrokenArrayIsAJsonError) {
    // A text that starts a JSON array but breaks off is ErroJson with an error text, unlike the
    // plain message above.
    const LeituraOpcoes r = LerOpcoes(QStringLiteral("[{\"value\":\"1\",\"text\":"));
    EXPECT_EQ(r.situacao, ListaOpcoes::ErroJson);
    EXPECT_FALSE(r.erro.isEmpty());
}

TEST(OpcoesPortal, TheArrayKeepsValuesAndTextsWithQuotesAndAccents) {
    // Escaped quotes come back unescaped and accented text is kept. An empty array is still a
    // Lista, with no options.
    const LeituraOpcoes r = LerOpcoes(QString::fromUtf8(
        R"([{"value":"901","text":"11222333000181 - DROGARIA \"CENTRAL\""},{"value":"7","text":"RESPONSÁVEL TÉCNICO"}])"));
    ASSERT_EQ(r.situacao, ListaOpcoes::Lista);
    ASSERT_EQ(r.opcoes.size(), 2u);
    EXPECT_EQ(r.opcoes[0].valor, "901");
    EXPECT_EQ(r.opcoes[0].texto, "11222333000181 - DROGARIA \"CENTRAL\"");
    EXPECT_EQ(r.opcoes[1].texto, QString::fromUtf8("RESPONSÁVEL TÉCNICO"));
    EXPECT_EQ(LerOpcoes(QStringLiteral("[]")).situacao, ListaOpcoes::Lista);
}

TEST(OpcoesPortal, TheCompanyIsTheLastOptionWithTheCnpjDigits) {
    const std::vector<OpcaoPortal> o{{"1", "99888777000166 - OUTRA"},
                                     {"2", "11222333000181 - DROGARIA"},
                                     {"3", "11222333000181 - DROGARIA (FILIAL)"}};
    // Only the CNPJ digits are compared, so the punctuated and bare forms give the same result.
    // When several options carry the number, the last one wins, here "3".
    EXPECT_EQ(EscolherEmpresa(o, "11.222.333/0001-81"), "3");
    EXPECT_EQ(EscolherEmpresa(o, "11222333000181"), "3");
    EXPECT_EQ(EscolherEmpresa(o, "55444333000122"), "");
    // An empty CNPJ matches nothing, and no match returns an empty value.
    EXPECT_EQ(EscolherEmpresa(o, ""), "");  // no CNPJ matches nothing, not everything
}

TEST(OpcoesPortal, TheRoleIsTheLastTechnicalOne) {
    // Matching ignores case and accents, and the last technical option wins, so the SUBSTITUTO
    // entry gives "2". With no technical option the result is empty.
    EXPECT_EQ(EscolherPerfilTecnico({{"1", QString::fromUtf8("RESPONSÁVEL TÉCNICO")}, {"2", "PROPRIETÁRIO"}}), "1");
    EXPECT_EQ(EscolherPerfilTecnico({{"1", "Responsavel Tecnico"}, {"2", "RESPONSAVEL TECNICO SUBSTITUTO"}}), "2");
    EXPECT_EQ(EscolherPerfilTecnico({{"1", "PROPRIETÁRIO"}, {"2", "GERENTE"}}), "");
}

TEST(MensagensPortal, AreShownWithoutLineBreaksAndQuotes) {
    // Line breaks become single spaces, double quotes are dropped and the trailing break is
    // trimmed.
    EXPECT_EQ(LimparMensagemPortal("Aviso\n\"Responsável\" com pendência\r\n"),
              QString::fromUtf8("Aviso Responsável com pendência"));
    // Fixed texts with the CNPJ and the e-mail filled in.
    EXPECT_EQ(MensagemCnpjNaoAssociado("11222333000181", "rt@drogaria.test"),
              QString::fromUtf8("O CNPJ 11222333000181 não está associado ao responsável técnico atual - "
                                "rt@drogaria.test."));
    EXPECT_EQ(MensagemSemResponsavelTecnico("rt@drogaria.test"),
              QString::fromUtf8("O usuário do email rt@drogaria.test não está cadastrado com RESPONSÁVEL TÉCNICO."));
}

// ------------------------------------------------------------------ receipt and dates

struct CasoRecibo {
    // Test name, the receipt table as tab-separated lines, the expected date, and the date and
    // time as the refusal message shows them.
    const char* nome;
    const char* texto;
    const char* data;  // empty: no pending file
    const char* dataHora;
};
class Recibos : public ::testing::TestWithParam<CasoRecibo> {};
TEST_P(Recibos, FindTheFileAwaitingValidation) {
    // A row whose validation and acceptance columns both read NÃO is a file awaiting validation.
    // The latest such date wins, not the last listed. Validated rows, even rejected ones, do not
    // count. A header alone, an unreadable date or a line without tabs gives nothing.
    const auto r = LerArquivoParado(QString::fromUtf8(GetParam().texto));
    if (QString(GetParam().data).isEmpty()) {
        EXPECT_FALSE(r.has_value());
        return;
    }
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->data, QDate::fromString(GetParam().data, "dd/MM/yyyy"));
    EXPECT_EQ(r->dataHora, QString(GetParam().dataHora));
}
INSTANTIATE_TEST_SUITE_P(
    Casos, Recibos,
    ::testing::Values(CasoRecibo{"Pendente",
                                 "Data/Hora do envio\tValidação concluída\tAceito\n10/11/2026 08:15\tSIM\tSIM\n"
                                 "02/12/2026 14:35\tNÃO\tNÃO\n",
                                 "02/12/2026", "02/12/2026 - 14:35"},
                      CasoRecibo{"OMaisRecenteDeVarios",
                                 "01/12/2026 09:00\tNÃO\tNÃO\n03/12/2026 10:00\tNÃO\tNÃO\n"
                                 "02/12/2026 11:00\tNÃO\tNÃO",
                                 "03/12/2026", "03/12/2026 - 10:00"},
                      CasoRecibo{"Rejeitado", "02/12/2026 14:35\tSIM\tNÃO\n03/12/2026 10:00\tSIM\tSIM", "", ""},
                      CasoRecibo{"Nenhum", "Data/Hora do envio\tValidação concluída\tAceito\n", "", ""},
                      CasoRecibo{"DataIlegivel", "xx/12/2026 14:35\tNÃO\tNÃO", "", ""},
                      CasoRecibo{"Curto", "14:35 NÃO NÃO", "", ""}),
    [](const auto& info) { return std::string(info.param.nome); });

// The inventory date is the later of the confirmation and last-period dates: -40 and -3 give -3,
// and -2 and -9 give -2. Dates are relative to today, so the case holds on any day.
TEST(DatasPortal, TheLaterOfTheTwoDatesIsTheInventoryDate) {
    const QDate base = QDate::currentDate();
    const auto texto = [](const QDate& a, const QDate& b) {
        return QString::fromUtf8(
                   "Inventário\nData de confirmação do inventário: %1\nData final do último período "
                   "informado: %2\n")
            .arg(a.toString("dd/MM/yyyy"), b.toString("dd/MM/yyyy"));
    };
    DatasPortal d = LerDatasPortal(texto(base.addDays(-40), base.addDays(-3)));
    EXPECT_TRUE(d.temConfirmacao);
    EXPECT_EQ(d.confirmacao, base.addDays(-40));
    EXPECT_EQ(d.ultimoPeriodo, base.addDays(-3));
    EXPECT_EQ(d.dataInventario(), base.addDays(-3));
    EXPECT_EQ(LerDatasPortal(texto(base.addDays(-2), base.addDays(-9))).dataInventario(), base.addDays(-2));

    // An empty last period leaves the confirmation date as the inventory date.
    d = LerDatasPortal(QString::fromUtf8("Data de confirmação do inventário: %1\nData final do último período "
                                         "informado: \n")
                           .arg(base.toString("dd/MM/yyyy")));
    EXPECT_EQ(d.dataInventario(), base);
    // A dashed placeholder still counts as having a confirmation, but its date is invalid.
    d = LerDatasPortal(QString::fromUtf8("Data de confirmação do inventário: --/--/----\n"));
    EXPECT_TRUE(d.temConfirmacao);
    EXPECT_FALSE(d.dataInventario().isValid());
    EXPECT_FALSE(LerDatasPortal("Inventário não confirmado").temConfirmacao);
}

// ------------------------------------------------------------------ inventory and view pages

const char* const kInventario =
    "<h2>Inventário</h2>\n"
    "<table>\n"
    "<tr>\n"
    "<td><a href=\"#\" onclick=\"javascript:void(0);abrePopUpMedicamento('Diazepam','Lab Alfa','5 mg com ct bl x "
    "30','1234567890123','L001');\">Diazepam</a></td>\n"
    "<td>Lab Alfa</td>\n"
    "<td>5 mg</td>\n"
    "<td>L001</td>\n"
    "<td align=\"right\">30</td>\n"
    "</tr>\n"
    "<tr>\n"
    "<td><a href=\"#\" onclick=\"javascript:void(0);ABREPOPUPMEDICAMENTO('Amoxicilina','Lab Beta','500 "
    "mg','1.0000.0000.111-2',"
    "'A9');\">Amoxicilina</a></td>\n"
    "<td>Lab Beta</td>\n"
    "<td>500 mg</td>\n"
    "<td>A9</td>\n"
    "<td align=\"right\">12,5</td>\n"
    "</tr>\n"
    "<tr>\n"
    "<td><a href=\"#\" onclick=\"javascript:void(0);abrePopUpInsumo('00123');\">Ver</a></td>\n"
    "<td><span class=\"help\">00123</span></td>\n"
    "<td>Morfina</td>\n"
    "<td>LI-01</td>\n"
    "<td align=\"right\">1,2345</td>\n"
    "</tr>\n"
    "</table>";

TEST(PaginaInventario, RowsAreReadFromTheirLines) {
    // Each row starts at a line with a popup call. itens[0].linha is 3 because that call is the
    // fourth line of the split page.
    const QStringList linhas = LinhasHtml(QString::fromUtf8(kInventario));
    const std::vector<ItemPortal> itens = LerItensInventario(linhas);
    ASSERT_EQ(itens.size(), 3u);
    EXPECT_EQ(itens[0].tipo, "M");
    EXPECT_EQ(itens[0].linha, 3);
    EXPECT_EQ(itens[0].nome, "DIAZEPAM");
    EXPECT_EQ(itens[0].laboratorio, "LAB ALFA");
    EXPECT_EQ(itens[0].apresentacao, "5 MG COM CT BL X 30");
    EXPECT_EQ(itens[0].registro, "1234567890123");
    EXPECT_EQ(itens[0].lote, "L001");
    EXPECT_EQ(itens[0].quantidade, "30");
    // The registration keeps digits only, and an upper-case call name is still recognised.
    EXPECT_EQ(itens[1].registro, "1000000001112");  // mask taken out
    EXPECT_EQ(itens[1].lote, "A9");
    EXPECT_EQ(itens[1].quantidade, "12,5");
    // For a raw material the DCB comes from the cell after the call, not from the call's argument;
    // name, batch and quantity come from the cells that follow.
    EXPECT_EQ(itens[2].tipo, "I");
    EXPECT_EQ(itens[2].dcb, "00123");
    EXPECT_EQ(itens[2].nome, "MORFINA");
    EXPECT_EQ(itens[2].lote, "LI-01");
    EXPECT_EQ(itens[2].quantidade, "1,2345");
    // With an empty second argument the medicine line ends in a space. The raw-material line shows
    // the parsed 1.2345 with three decimals as 1,235.
    EXPECT_EQ(LinhaLogMedicamento(itens[0], ""), "1234567890123 - DIAZEPAM 5 MG COM CT BL X 30 >>> L001 = 30 ");
    EXPECT_EQ(LinhaLogInsumo(itens[2], *LerQuantidade(itens[2].quantidade)), "00123 - MORFINA >>> LI-01 = 1,235");
}

TEST(PaginaInventario, LinesEndWithLfOrCrLfAndTabsBecomeSpaces) {
    // Splitting accepts LF and CRLF and turns each tab into one space. TextoArquivo joins the
    // lines with CRLF and adds no final break.
    const QStringList linhas = LinhasHtml("a\r\nb\tc\nd");
    EXPECT_EQ(linhas, (QStringList{"a", "b c", "d"}));
    EXPECT_EQ(TextoArquivo(linhas), "a\r\nb c\r\nd");
}

TEST(PaginaInventario, ATruncatedPageReadsWhatItHas) {
    // A page cut off after the DCB cell still yields the item, with an empty quantity.
    const QStringList linhas{"<td><a onclick=\"x;abrePopUpInsumo('1');\">", "<td>00077</td>"};
    const auto itens = LerItensInventario(linhas);
    ASSERT_EQ(itens.size(), 1u);
    EXPECT_EQ(itens[0].dcb, "00077");
    EXPECT_TRUE(itens[0].quantidade.isEmpty());
}

TEST(PaginaVisualizacao, ClassesAndUnitsComeFromTheCallArguments) {
    const QStringList linhas{
        "<tr><td><a href=\"#\" onclick=\"abrePopUpMedicamento('DIAZEPAM','LAB','5 MG','1234567890123','COMPRIMIDO',"
        "'CONTROLADO');return false;\">DIAZEPAM</a></td></tr>",
        "<tr><td><a href=\"#\" onclick=\"abrePopUpMedicamento('AMOX','LAB','SUSP','1000000001112','PÓ PARA "
        "SUSPENSÃO','ANTIMICROBIANO');return false;\">AMOX</a></td></tr>",
        "<tr><td><a href=\"#\" onclick=\"abrePopUpInsumo('MORFINA','INSUMO','LISTA','00123','CONTROLADO');return "
        "false;\">MORFINA</a></td></tr>",
        "<tr><td><a href=\"#\" onclick=\"abrePopUpInsumo('AZITRO','INSUMO','LISTA','00456','ANTIMICROBIANO');return "
        "false;\">AZITRO</a></td></tr>",
        "<p>Data de confirmação do inventário: 01/12/2026</p>",
        "<a onclick=\"abrePopUpMedicamento('SEM ARGUMENTOS')\">"};
    // The key is the fourth call argument, a registration or a DCB. The class comes from the last
    // argument (CONTROLADO gives C, ANTIMICROBIANO gives A) and a medicine's unit from the fifth
    // (COMPRIMIDO gives Cx, PÓ PARA SUSPENSÃO gives Fr). Lines without a call, and calls with too
    // few arguments, are skipped, so six lines give four entries.
    const auto c = LerClasses(linhas);
    ASSERT_EQ(c.size(), 4u);
    EXPECT_FALSE(c[0].insumo);
    EXPECT_EQ(c[0].chave, "1234567890123");
    EXPECT_EQ(c[0].classe, "C");
    EXPECT_EQ(c[0].unidade, "Cx");
    EXPECT_EQ(c[1].chave, "1000000001112");
    EXPECT_EQ(c[1].classe, "A");
    EXPECT_EQ(c[1].unidade, "Fr");
    EXPECT_TRUE(c[2].insumo);
    EXPECT_EQ(c[2].chave, "00123");
    EXPECT_EQ(c[2].classe, "C");
    EXPECT_EQ(c[3].classe, "A");
}

}  // namespace
