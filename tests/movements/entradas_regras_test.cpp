// Rules of the entry screen and of the NF-e import rows, as tables of cases.
#include "movements/UImportaXML.h"
#include "movements/URegrasEntradas.h"

#include <gtest/gtest.h>

using namespace movements;

namespace {

// A medicine launch that passes every check: selected, a masked 13-digit registration starting
// with 1, batch L1, 2 boxes, a valid expiry and class A. Each case below changes one field to trip
// one rule.
LancamentoItem medicamento(double q = 2, const QString& lote = QStringLiteral("L1"),
                           const QString& registro = QStringLiteral("1.2345.6789.012-3"),
                           const QString& classe = QStringLiteral("A")) {
    LancamentoItem l;
    l.tipo = QStringLiteral("M");
    l.temSelecao = true;
    l.codigo = QStringLiteral("7891");
    l.produto = QStringLiteral("DIAZEPAM 10MG");
    l.registroDigitado = registro;
    l.lote = lote;
    l.quantidade = q;
    l.unidade = QStringLiteral("Cx");
    l.vencimento = QDate(2030, 1, 31);
    l.classe = classe;
    return l;
}

// Raw material: type "I", the short registration "00123" and grams. Everything else comes from
// medicamento, so cases differ only in quantity.
LancamentoItem insumo(double q) {
    LancamentoItem l = medicamento(q);
    l.tipo = QStringLiteral("I");
    l.codigo = QStringLiteral("123");
    l.registroDigitado = QStringLiteral("00123");
    l.unidade = QStringLiteral("Gr");
    return l;
}

// packs are taken from an existing stock row with estoque in it now and naData on the receipt
// date; insumoQ is the raw material quantity. The batch and registration come from that row
// (loteLinha, registroLinha), so the typed ones are cleared.
LancamentoItem transformacao(double packs, double estoque, double naData, double insumoQ = 10) {
    LancamentoItem l = medicamento(insumoQ);
    l.tipo = QStringLiteral("T");
    l.lote.clear();
    l.registroDigitado.clear();
    l.packs = packs;
    l.unidadePacks = QStringLiteral("Cx");
    l.unidade = QStringLiteral("Gr");
    l.estoqueLinha = estoque;
    l.estoqueNaData = naData;
    l.loteLinha = QStringLiteral("LT9");
    l.registroLinha = QStringLiteral("1234567890123");
    l.dataRecebimentoTexto = QStringLiteral("10/12/2026");
    return l;
}

// An item already launched, forming the list that the duplicate-batch and class checks compare
// against.
ItemEntrada pendente(const QString& tipo, const QString& registro, const QString& lote, const QString& classe) {
    ItemEntrada i;
    i.Tipo = tipo;
    i.CodigoProduto = QStringLiteral("7891");
    i.RegistroMS = registro;
    i.Lote = lote;
    i.ClasseTerapeutica = classe;
    return i;
}

}  // namespace

TEST(RegrasEntradas, LaunchChecksInOrder) {
    const std::vector<ItemEntrada> lista{pendente("M", "1234567890123", "L1", "A"),
                                         pendente("T", "1234567890123", "LT9", "A")};
    auto semSelecao = medicamento();
    semSelecao.temSelecao = false;
    auto semClasse = medicamento(2, "L2", "1.2345.6789.012-3", "");
    auto vencimentoRuim = medicamento(2, "L2");
    vencimentoRuim.vencimentoValido = false;
    // A null mensagem means the launch must be accepted; campo is the object name of the widget
    // the refusal names.
    struct Caso {
        const char* nome;
        LancamentoItem item;
        std::vector<ItemEntrada> pendentes;
        const char* mensagem;  // nullptr: accepted
        const char* campo;
    };
    // 0.001 is refused while 0.0011 of raw material is accepted; 999.9 is accepted while 999.91 is
    // refused for either kind. The blank registration is the mask's punctuation with no digits,
    // and "1.2345.6789.012-" has twelve digits. "l1" collides with the pending "L1", so case does
    // not matter for batches. "duplicate wins over class" also clashes on class, yet reports the
    // batch. A transformation is checked against estoqueLinha before estoqueNaData: (3, 5, 2) fits
    // the batch but exceeds the 2 held on 10/12/2026.
    const Caso casos[] = {
        {"nothing selected", semSelecao, {}, "Não há nenhum item selecionado!!!", "Grade"},
        {"blank registration",
         medicamento(2, "L2", " .    .    .   - "),
         {},
         "O registro MS não pode estar em branco!!!",
         "EdtRegistro"},
        {"registration starting with 2",
         medicamento(2, "L2", "2.1234.5678.901-2"),
         {},
         "O registro MS obrigatoriamente tem que começar com o número 1(um)!!!",
         "EdtRegistro"},
        {"twelve digits",
         medicamento(2, "L2", "1.2345.6789.012-"),
         {},
         "O registro MS obrigatoriamente tem que ter 13 dígitos!!!",
         "EdtRegistro"},
        {"malformed expiry", vencimentoRuim, {}, "Data Inválida!!!", "EdtVencimento"},
        {"blank batch", medicamento(2, "  "), {}, "O Número do lote não pode estar em branco!!!", "EdtLote"},
        {"quantity 0.001", insumo(0.001), {}, "A Quantidade não pode ser nula ou negativa!!!", "EdtQuantidade"},
        {"quantity 0.0011 of raw material", insumo(0.0011), {}, nullptr, nullptr},
        {"quantity 999.9", insumo(999.9), {}, nullptr, nullptr},
        {"quantity 999.91",
         insumo(999.91),
         {},
         "A quantidade máxima permitida pela ANVISA é 999.9!!!",
         "EdtQuantidade"},
        {"medicine 999.91",
         medicamento(999.91),
         {},
         "A quantidade máxima permitida pela ANVISA é 999.9!!!",
         "EdtQuantidade"},
        {"no class", semClasse, {}, "A classe terapêutica deve ser informada!!!", "CmbClasse"},
        {"same batch twice", medicamento(2, "l1"), lista, "Já foi feito um lançamento para este lote!!!", "EdtLote"},
        {"another batch", medicamento(2, "L2"), lista, nullptr, nullptr},
        {"another class for the registration", medicamento(2, "L2", "1.2345.6789.012-3", "C"), lista,
         "O registro MS de número 1.2345.6789.012-3 já foi lançado com a classe terapêutica Antimicrobiano!!!",
         "CmbClasse"},
        {"duplicate wins over class", medicamento(2, "L1", "1.2345.6789.012-3", "C"), lista,
         "Já foi feito um lançamento para este lote!!!", "EdtLote"},
        {"transformation without packs",
         transformacao(0.001, 5, 5),
         {},
         "A Quantidade não pode ser nula ou negativa!!!",
         "EdtQtdMedic"},
        {"transformation beyond the batch",
         transformacao(3, 2, 2),
         {},
         "Quantidade não disponível neste lote do medicamentos!!!",
         "EdtQtdMedic"},
        {"transformation beyond the stock on the receipt date",
         transformacao(3, 5, 2),
         {},
         "Estoque não disponível em 10/12/2026!!!",
         "EdtQtdMedic"},
        {"transformation without raw material",
         transformacao(2, 5, 5, 0.000001),
         {},
         "A Quantidade não pode ser nula ou negativa!!!",
         "EdtQtdInsumo"},
        {"transformation of a batch already launched", transformacao(2, 5, 5), lista,
         "Já foi feito um lançamento para este lote!!!", "EdtLote"},
        {"transformation", transformacao(2, 5, 5), {}, nullptr, nullptr},
    };
    // The ASSERT stops at the first case wrongly accepted, since recusa-> would then be invalid.
    // On the accepted branch the message is built only when recusa unexpectedly holds a value.
    for (const auto& c : casos) {
        const ResultadoLancamento r = ValidarLancamento(c.item, c.pendentes);
        if (c.mensagem) {
            ASSERT_TRUE(r.recusa.has_value()) << c.nome;
            EXPECT_EQ(r.recusa->mensagem, QString::fromUtf8(c.mensagem)) << c.nome;
            EXPECT_EQ(r.recusa->campo, QString::fromLatin1(c.campo)) << c.nome;
        } else {
            EXPECT_FALSE(r.recusa.has_value()) << c.nome << ": " << r.recusa->mensagem.toStdString();
        }
    }
}

// The registration loses its mask ("1.2345.6789.012-3" becomes "1234567890123") and the batch is
// upper-cased ("ab-1" becomes "AB-1"). Medicine packs are truncated, not rounded: 2.7 gives 2, not
// 3.
TEST(RegrasEntradas, LaunchedRowsByKind) {
    const ItemEntrada m = ValidarLancamento(medicamento(2.7, "ab-1"), {}).item;
    EXPECT_EQ(m.RegistroMS, "1234567890123");
    EXPECT_EQ(m.Lote, "AB-1");
    EXPECT_EQ(m.Quantidade, 2.0);  // packs are whole numbers
    EXPECT_EQ(m.ClasseTerapeutica, "A");
    EXPECT_EQ(m.QuantMedicTransf, 0.0);

    const ItemEntrada i = ValidarLancamento(insumo(2.75), {}).item;
    EXPECT_EQ(i.RegistroMS, "00123");
    EXPECT_EQ(i.Quantidade, 2.75);  // raw material keeps its decimals

    // For a transformation the batch and registration come from the stock row. QuantMedicTransf
    // holds the truncated packs (2.9 gives 2) in unidadePacks, and Quantidade holds the raw
    // material amount of 12.5.
    const ItemEntrada t = ValidarLancamento(transformacao(2.9, 5, 5, 12.5), {}).item;
    EXPECT_EQ(t.Lote, "LT9");
    EXPECT_EQ(t.RegistroMS, "1234567890123");
    EXPECT_EQ(t.QuantMedicTransf, 2.0);
    EXPECT_EQ(t.UnidMedicTransf, "Cx");
    EXPECT_EQ(t.Quantidade, 12.5);
}

// Today is fixed at 13/12/2026 and the minimum receipt date is ten days earlier. ValidarNota
// receives both as arguments, so no clock is involved.
TEST(RegrasEntradas, InvoiceChecksInOrder) {
    const QDate hoje(2026, 12, 13);
    const QDate minima = hoje.addDays(-10);
    const std::vector<ItemEntrada> um{pendente("M", "1234567890123", "L1", "A")};
    // Offsets are days before hoje, and a negative one is a future date: cab(-1, 0) dates the
    // invoice 14/12/2026.
    auto cab = [&](int diasNota, int diasReceb, const QString& numero = QStringLiteral("123"),
                   const QString& cnpj = QStringLiteral("44555666000172")) {
        CabecalhoEntrada c;
        c.DataNota = hoje.addDays(-diasNota);
        c.DataRecebimento = hoje.addDays(-diasReceb);
        c.NumeroNota = numero;
        c.CnpjFornecedor = cnpj;
        return c;
    };
    // A default QDate is invalid, which is how the two date-validity cases are built.
    CabecalhoEntrada semData = cab(0, 0);
    semData.DataNota = QDate();
    CabecalhoEntrada semReceb = cab(0, 0);
    semReceb.DataRecebimento = QDate();
    struct Caso {
        const char* nome;
        CabecalhoEntrada c;
        std::vector<ItemEntrada> itens;
        const char* mensagem;
    };
    // A receipt exactly on the minimum date (10 days back) passes and 11 days back is refused, so
    // the bound is inclusive. cab(-1, 0) also puts the invoice after its receipt, yet the
    // future-date message wins, so that check runs first. cab(3, 5) dates the invoice two days
    // after the receipt.
    const Caso casos[] = {
        {"no item", cab(0, 0), {}, "Não foi lançado nenhum item na nota!!!"},
        {"invalid invoice date", semData, um, "Data da nota inválida!!!"},
        {"invalid receipt date", semReceb, um, "Data do recebimento inválida!!!"},
        {"invoice tomorrow", cab(-1, 0), um, "A data da nota não pode ser maior que a data atual!!!"},
        {"receipt tomorrow", cab(0, -1), um, "A data do recebimento não pode ser maior que a data atual!!!"},
        {"receipt on the minimum date", cab(10, 10), um, nullptr},
        {"receipt one day before the minimum", cab(11, 11), um,
         "A data do recebimento tem que ser maior que o período final do último envio do XML!!!"},
        {"invoice after its receipt, both past", cab(3, 5), um,
         "A data do nota não pode ser maior que a data do recebimento!!!"},
        {"blank number", cab(0, 0, "  "), um, "O número da nota não pode estar em branco!!!"},
        {"number with letters", cab(0, 0, "12A"), um, "A nota só deve conter números!!!"},
        {"no supplier", cab(0, 0, "123", ""), um, "É obrigatório o preenchimento do CNPJ do fornecedor!!!"},
        {"complete", cab(1, 0), um, nullptr},
    };
    for (const auto& c : casos) {
        const auto r = ValidarNota(c.c, c.itens, hoje, minima);
        if (c.mensagem) {
            ASSERT_TRUE(r.has_value()) << c.nome;
            EXPECT_EQ(r->mensagem, QString::fromUtf8(c.mensagem)) << c.nome;
        } else {
            EXPECT_FALSE(r.has_value()) << c.nome << ": " << r->mensagem.toStdString();
        }
    }
}

TEST(RegrasEntradas, ClassOfARegistrationAndUnitCodes) {
    const std::vector<ItemEntrada> lista{pendente("M", "1000000000001", "L1", "A"),
                                         pendente("M", "1000000000002", "L1", "X")};
    struct Caso {
        const char* registrada;
        const char* registro;
        const char* esperada;
    };
    // A class already registered wins: "C" stays "C" although the pending row says "A". With none
    // registered, the class comes from a pending row of the same registration, and that row's "X"
    // comes back as "C". An unknown or empty registration gives an empty class.
    const Caso casos[] = {{"C", "1000000000001", "C"}, {"A", "1999999999999", "A"}, {"", "1000000000001", "A"},
                          {"", "1000000000002", "C"},  {"", "1999999999999", ""},   {"", "", ""}};
    for (const auto& c : casos)
        EXPECT_EQ(ClasseParaRegistro(c.registrada, c.registro, lista), QString::fromLatin1(c.esperada))
            << c.registrada << "/" << c.registro;
    // Unit names map to two-letter codes; "Grama" and "Gramas" both give "Gr".
    const std::pair<const char*, const char*> unidades[] = {{"Caixa", "Cx"},  {"Frasco", "Fr"},    {"Grama", "Gr"},
                                                            {"Gramas", "Gr"}, {"Mililitro", "Ml"}, {"Unidade", "Un"}};
    for (const auto& [texto, codigo] : unidades) EXPECT_EQ(CodigoUnidade(texto), codigo);
    // NomeClasse spells out A and C and returns any other letter unchanged.
    EXPECT_EQ(NomeClasse("A"), "Antimicrobiano");
    EXPECT_EQ(NomeClasse("C"), "Controlado");
    EXPECT_EQ(NomeClasse("Z"), "Z");
}

// ------------------------------------------------------------------ import rows

namespace {

// An import row of 2 boxes whose code and batch derive from n, so n = 3 gives code 7893 and batch
// L3. sel and cad say whether it is selected and whether its product is registered.
LinhaImportacao linha(int n, const QString& registro, const QString& classe, bool sel = true, bool cad = true) {
    LinhaImportacao l;
    l.NumItem = n;
    l.Selecionar = sel;
    l.CodigoProduto = QStringLiteral("789%1").arg(n);
    l.RegistroMS = registro;
    l.Lote = QStringLiteral("L%1").arg(n);
    l.Quantidade = 2;
    l.UnidadeMedida = QStringLiteral("Caixa");
    l.ClasseTerapeutica = classe;
    l.ProdutoCadastrado = cad;
    return l;
}

}  // namespace

TEST(RegrasImportacao, StatusOfARowFirstThatHolds) {
    LinhaImportacao distinta = linha(1, "1234567890123", "Controlado");
    distinta.ClasseTerapeuticaDistinta = true;
    struct Caso {
        LinhaImportacao l;
        StatusLinha s;
        const char* texto;
    };
    // Each row clears the previous failure, and the first rule that holds decides: unselected,
    // unregistered, a registration starting with 2 or of 12 digits, no class, the distinct-class
    // flag, then Ok. The first row is also unregistered with a bad registration, yet only
    // NaoSelecionada is reported.
    const Caso casos[] = {
        {linha(1, "2123456789012", "", false, false), StatusLinha::NaoSelecionada, "Status do Produto"},
        {linha(1, "2123456789012", "", true, false), StatusLinha::NaoCadastrado,
         "Produto não cadastrado. Clique no botão NOVO MEDICAMENTO para cadastrar."},
        {linha(1, "2123456789012", ""), StatusLinha::RegistroInvalido,
         "Produto com Registro MS inválido ou sem preencher"},
        {linha(1, "123456789012", ""), StatusLinha::RegistroInvalido,
         "Produto com Registro MS inválido ou sem preencher"},
        {linha(1, "1234567890123", ""), StatusLinha::SemClasse, "Selecione a classe terapêutica do produto"},
        {distinta, StatusLinha::ClassesDistintas, "Mesmo REGISTRO MS com classes terapêuticas distintas"},
        {linha(1, "1234567890123", "Controlado"), StatusLinha::Ok, "Produto OK"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(Status(c.l), c.s) << c.texto;
        EXPECT_EQ(TextoStatus(Status(c.l)), QString::fromUtf8(c.texto));
    }
    // Each inconsistent selected row counts once; unselected rows are not checked.
    const std::vector<LinhaImportacao> todas{casos[0].l, casos[1].l, casos[2].l, casos[4].l, distinta, casos[6].l};
    // casos[0] is unselected and casos[6] is Ok, which leaves four inconsistent rows.
    EXPECT_EQ(ContarInconsistencias(todas), 4);
}

TEST(RegrasImportacao, DistinctClassesOfOneRegistration) {
    const QString r = QStringLiteral("1234567890123");
    std::vector<LinhaImportacao> l{linha(1, r, "Antimicrobiano"), linha(2, r, "Controlado"),
                                   linha(3, "1999999999999", "Controlado")};
    // Called with 1, it flags both rows of 1234567890123, whose classes differ (Antimicrobiano
    // against Controlado), and leaves the row of 1999999999999 unflagged.
    AtualizarClasseDistinta(l, 1);
    EXPECT_TRUE(l[0].ClasseTerapeuticaDistinta);
    EXPECT_TRUE(l[1].ClasseTerapeuticaDistinta);
    EXPECT_FALSE(l[2].ClasseTerapeuticaDistinta);
    // Unselecting one clears the flag on the next save of a row of that registration.
    l[0].Selecionar = false;
    EXPECT_TRUE(l[1].ClasseTerapeuticaDistinta);
    // Only selected rows count. With the first unselected, the other row of the registration has
    // no rival class left, so both flags clear, including the unselected one's.
    AtualizarClasseDistinta(l, 1);
    EXPECT_FALSE(l[0].ClasseTerapeuticaDistinta);
    EXPECT_FALSE(l[1].ClasseTerapeuticaDistinta);
}

TEST(RegrasImportacao, EditingAndTransfer) {
    LinhaImportacao l = linha(1, "1234567890123", "Controlado");
    // The second argument is the class letter already known for the registration. A different
    // known class is refused with its name spelled out; the same class, or none, passes.
    EXPECT_EQ(ValidarEdicao(l, "A")->mensagem,
              "O registro MS 1234567890123 já está cadastrado com a classe terapêutica Antimicrobiano");
    EXPECT_FALSE(ValidarEdicao(l, "C").has_value());
    EXPECT_FALSE(ValidarEdicao(l, "").has_value());
    // A batch of only spaces is refused even when the class agrees.
    l.Lote = QStringLiteral("   ");
    EXPECT_EQ(ValidarEdicao(l, "C")->mensagem, "O campo LOTE não pode estar em branco!!!");

    LinhaImportacao frasco = linha(2, "1234567890123", "Antimicrobiano");
    frasco.UnidadeMedida = QStringLiteral("Frasco");
    frasco.Vencimento = QDate(2030, 5, 31);
    // Only selected rows go through, so row 3 is dropped. Unit names become codes, class names
    // become letters, the expiry is carried over, and the order is kept.
    const auto itens = ItensParaEntrada(
        {linha(1, "1234567890123", "Controlado"), frasco, linha(3, "1234567890123", "Controlado", false)});
    ASSERT_EQ(itens.size(), 2u);
    EXPECT_EQ(itens[0].UnidadeMedida, "Cx");
    EXPECT_EQ(itens[0].ClasseTerapeutica, "C");
    EXPECT_EQ(itens[1].UnidadeMedida, "Fr");
    EXPECT_EQ(itens[1].ClasseTerapeutica, "A");
    EXPECT_EQ(itens[1].Vencimento, QDate(2030, 5, 31));
    EXPECT_EQ(itens[1].Tipo, "M");
}

// The transfer applies the rules of a typed medicine item to the selected rows: packs are whole,
// the limits hold, one batch on two lines is summed, a registration keeps one class.
TEST(RegrasImportacao, TransferKeepsTheLimitsOfATypedItem) {
    // Copies a row with a new quantity and, when they are given, a new batch or product code; a
    // null QString keeps the row's own.
    auto com = [](LinhaImportacao l, double q, const QString& lote = QString(), const QString& codigo = QString()) {
        l.Quantidade = q;
        if (!lote.isNull()) l.Lote = lote;
        if (!codigo.isNull()) l.CodigoProduto = codigo;
        return l;
    };
    auto venceEm = [](LinhaImportacao l, int ano) {
        l.Vencimento = QDate(ano, 5, 31);
        return l;
    };
    const QString r = QStringLiteral("1234567890123");
    const QString c = QStringLiteral("Controlado");
    // linha is the index of the offending row, or -1 when accepted; quantidades and lotes describe
    // the resulting items in order.
    struct Caso {
        const char* nome;
        std::vector<LinhaImportacao> linhas;
        const char* mensagem;  // empty: accepted
        int linha;
        std::vector<double> quantidades;
        QStringList lotes;
    };
    // 0.5 packs is refused with the same message as 0.001. Batches are trimmed and upper-cased
    // ("l2 " becomes "L2"), and 999.9 packs become 999. Rows sharing product 789 and batch A1 ("
    // a1" once trimmed) merge, and 1.5 + 1.5 gives 3, so packs are summed before truncating;
    // truncating each first would give 2. 600 + 400 = 1000 breaks the maximum, reported on the
    // first row. Two expiry dates on one batch are refused on the second row, and the class clash
    // shows the masked registration.
    const Caso casos[] = {
        {"a thousandth", {com(linha(1, r, c), 0.001)}, "A Quantidade não pode ser nula ou negativa!!!", 0, {}, {}},
        {"half a pack is no pack",
         {com(linha(1, r, c), 0.5)},
         "A Quantidade não pode ser nula ou negativa!!!",
         0,
         {},
         {}},
        {"above the maximum",
         {linha(1, r, c), com(linha(2, r, c), 1000)},
         "A quantidade máxima permitida pela ANVISA é 999.9!!!",
         1,
         {},
         {}},
        {"packs are whole",
         {com(linha(1, r, c), 2.7), com(linha(2, r, c), 999.9, "l2 ")},
         "",
         -1,
         {2, 999},
         {"L1", "L2"}},
        {"one batch on two lines is one item of the summed packs",
         {com(linha(1, r, c), 1.5, "A1", "789"), com(linha(2, r, c), 1.5, " a1", "789"), linha(3, r, c)},
         "",
         -1,
         {3, 2},
         {"A1", "L3"}},
        {"one batch with two expiry dates",
         {venceEm(com(linha(1, r, c), 1, "A1", "789"), 2030), venceEm(com(linha(2, r, c), 1, "A1", "789"), 2031)},
         "Já foi feito um lançamento para este lote!!!",
         1,
         {},
         {}},
        {"the summed packs keep the maximum",
         {com(linha(1, r, c), 600, "A1", "789"), com(linha(2, r, c), 400, "A1", "789")},
         "A quantidade máxima permitida pela ANVISA é 999.9!!!",
         0,
         {},
         {}},
        {"one class per registration",
         {linha(1, r, c), linha(2, r, "Antimicrobiano")},
         "O registro MS de número 1.2345.6789.012-3 já foi lançado com a classe terapêutica Controlado!!!",
         1,
         {},
         {}},
        {"unselected rows are not checked",
         {com(linha(1, r, c, false), 5000), com(linha(2, r, c), 3)},
         "",
         -1,
         {3},
         {"L2"}},
    };
    // Every field is compared in every case, so a refused transfer must also return no items and
    // an accepted one must report -1.
    for (const auto& caso : casos) {
        const TransferenciaImportacao t = ValidarTransferencia(caso.linhas);
        const QString esperada = QString::fromUtf8(caso.mensagem);
        EXPECT_EQ(t.recusa ? t.recusa->mensagem : QString(), esperada) << caso.nome;
        EXPECT_EQ(t.linha, caso.linha) << caso.nome;
        std::vector<double> quantidades;
        QStringList lotes;
        for (const auto& it : t.itens) {
            quantidades.push_back(it.Quantidade);
            lotes << it.Lote;
        }
        EXPECT_EQ(quantidades, caso.quantidades) << caso.nome;
        EXPECT_EQ(lotes, caso.lotes) << caso.nome;
    }
}
