// The SNGPC XML files: golden files written by hand from the layout, compared byte for byte
// with what the builders write from scenario databases.
#include "sngpc/UFuncoesSNGPC.h"

#include "CenarioSNGPC.h"
#include "data/Configuracao.h"
#include "support/TestDirs.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

using namespace cenario;

namespace {

// The company registration in its masked form, passed with kCPF to b.empresa by every scenario.
const QString kCGC = QStringLiteral("11.222.333/0001-81");
const QString kCPF = QStringLiteral("12345678909");
// Supplier CNPJ, digits only, used on entries and on raw-material rows.
const QString kFornecedor = QStringLiteral("44555666000177");

// Files of the folder whose names match `nome` without regard to case.
QStringList arquivosComNome(const QString& pasta, const QString& nome) {
    QStringList r;
    // QDir::Files lists plain files only. The case-blind compare catches "arquivoxml.xml" as well
    // as "ArquivoXML.XML", so tests can count same-name files on case-sensitive file systems.
    for (const QString& e : QDir(pasta).entryList(QDir::Files))
        if (e.compare(nome, Qt::CaseInsensitive) == 0) r << e;
    return r;
}

class ArquivoMovimentacao : public ::testing::Test {
protected:
    void SetUp() override {
        b.empresa(kCGC, kCPF);
        // D = hoje - 20, so every date the tests use, from D-2 to D+7, lies before hoje.
        D = b.hoje.addDays(-20);
    }
    Banco b;
    QDate D;
};

// Every section; several items under one document; one document with items of three types;
// buyer and patient blocks present and absent; escaping; Latin-1 names; C1 quotes typed in
// Windows; movements on both bounds included and a day outside on each side left out.
TEST_F(ArquivoMovimentacao, GoldenFileWithEverySection) {
    const QString reg1 = "1000000000011", reg2 = "1000000000022", reg3 = "1000000000033";

    // Inclusion follows the second date. D-2/D falls in the range D..D+6 and D+2/D+3 is inside it,
    // while D-1/D-1 and D+7/D+7 each fall one day outside.
    b.entrada({"C", D.addDays(-2), D, "123456", kFornecedor}, {{"M", "P1", reg1, "L-A1", "10", "Cx", "C"},
                                                               {"I", "123", "00123", "INS1", "12.5", "Gr", "C"},
                                                               {"M", "P2", reg2, "L-B1", "3", "Fr", "A"},
                                                               {"T", "P3", reg3, "LT1", "0.5", "Ml", "C", "2", "Fr"}});
    b.entrada({"T", D.addDays(2), D.addDays(3), "77", "55666777000188"},
              {{"M", "P4", "1000000000044", "X-9", "1", "Cx", "a"}});
    b.entrada({"C", D.addDays(-1), D.addDays(-1), "1", kFornecedor}, {{"M", "P1", reg1, "L-A1", "5", "Cx", "C"}});
    b.entrada({"C", D.addDays(7), D.addDays(7), "2", kFornecedor}, {{"I", "123", "00123", "INS1", "1", "Gr", "C"}});

    b.receita({.venda = D.addDays(1),
               .tipoReceituario = "2",
               .notificacao = "SP1234567",
               .prescricao = D.addDays(-1),
               .prescritor = "Dra. Ana Lúcia Araújo",
               .registroProfissional = "12345",
               .conselho = "CRM",
               .ufConselho = "SP",
               .comprador = "Joaquim & Filhos <Ltda>",
               .tipoDocumento = "2",
               .numeroDocumento = "123456789",
               .orgao = "SSP",
               .ufDocumento = "SP"},
              {{"M", "P1", reg1, "L-A1", "2", "Cx"},
               {.tipo = "I",
                .produto = "123",
                .registro = "00123",
                .lote = "INS1",
                .quantidade = "30",
                .unidade = "Gr",
                .porUnidade = "0.25",
                .unidadeFarmacotecnica = "Ca",
                .cnpjFornecedor = kFornecedor},
               {"M", "P2", reg2, "L-B1", "1", "Fr", "Y"}});
    // The buyer name is only spaces, with a patient given.
    b.receita({.venda = D.addDays(1),
               .tipoReceituario = "5",
               .notificacao = "000123",
               .prescricao = D,
               .prescritor = "Carlos Mendes",
               .registroProfissional = "998877",
               .conselho = "CRO",
               .ufConselho = "RJ",
               .comprador = "   ",
               .paciente = "José Conceição Müller",
               .idade = 7,
               .unidadeIdade = "M",
               .sexo = "F"},
              {{.tipo = "M",
                .produto = "P2",
                .registro = reg2,
                .lote = "L-B1",
                .quantidade = "1",
                .unidade = "Fr",
                .usoContinuo = "Y",
                .cid = "J01"}});
    // QChar 0x93 and 0x94 are C1 code points, which is how curly quotes typed on Windows arrive;
    // the Texto table expects them written as plain ".
    b.receita({.venda = D.addDays(2),
               .tipoReceituario = "1",
               .notificacao = "MG7788",
               .prescricao = D.addDays(2),
               .prescritor = QStringLiteral("Dr. %1Zé%2 Silva").arg(QChar(0x93), QChar(0x94)),
               .registroProfissional = "4455",
               .conselho = "CRM",
               .ufConselho = "MG",
               .comprador = "Maria Souza",
               .tipoDocumento = "1",
               .numeroDocumento = "MG-1234",
               .orgao = "SSP",
               .ufDocumento = "MG",
               .paciente = "Pedro Souza",
               .idade = 40,
               .unidadeIdade = "A",
               .sexo = "M",
               .uso = "2"},
              {{.tipo = "T",
                .produto = "P3",
                .registro = reg3,
                .lote = "LT1",
                .quantidade = "20",
                .unidade = "Ml",
                .usoContinuo = "Y",
                .porUnidade = "0.01",
                .unidadeFarmacotecnica = "Co"}});
    // fora is dated D-1 and depois D+7, one day outside each end of D..D+6; neither may appear in
    // the file.
    const Receita fora{.venda = D.addDays(-1),
                       .tipoReceituario = "2",
                       .notificacao = "X",
                       .prescricao = D.addDays(-1),
                       .prescritor = "X",
                       .registroProfissional = "1",
                       .conselho = "CRM",
                       .ufConselho = "SP"};
    b.receita(fora, {{"M", "P1", reg1, "L-A1", "1", "Cx"}});
    Receita depois = fora;
    depois.venda = D.addDays(7);
    b.receita(depois, {{"M", "P1", reg1, "L-A1", "1", "Cx"}});

    b.transferencia({D.addDays(3), D.addDays(4), "5001", "99888777000166"},
                    {{"M", "P1", reg1, "L-A1", "1", "Cx"},
                     {"I", "123", "00123", "INS1", "1.25", "Gr", kFornecedor},
                     {"T", "P3", reg3, "LT1", "0.1", "Ml"},
                     {"M", "P2", reg2, "L-B1", "1", "Fr"}});
    b.transferencia({D.addDays(7), D.addDays(7), "5002", "99888777000166"}, {{"M", "P1", reg1, "L-A1", "1", "Cx"}});

    // D+5 and D+6 lie inside the range, D+6 being its upper bound; D-1 lies outside.
    b.perda({D.addDays(5), "M", "P2", "3", reg2, "L-B1", "1", "Fr"});
    b.perda({D.addDays(6), "T", "P3", "2", reg3, "LT1", "0.05", "Ml"});
    b.perda({D.addDays(6), "I", "123", "1", "00123", "INS1", "0.5", "Gr", kFornecedor});
    b.perda({D.addDays(-1), "M", "P1", "1", reg1, "L-A1", "1", "Cx"});

    // The file goes into the database folder under the fixed name ArquivoXML.XML, and its path is
    // returned.
    const QString caminho = GerarArquivoMovimentacao(*b.dm, D, D.addDays(6));
    EXPECT_EQ(caminho, QDir(b.banco.pasta()).filePath("ArquivoXML.XML"));
    // mesmosBytes compares exact bytes, so encoding, line endings, escaping and element order all
    // count.
    EXPECT_TRUE(mesmosBytes(lerArquivo(caminho), golden("movimentacao.xml", D)));
}

// The points the layout leaves open, and the buyer's issuing body trimmed in the medicine
// section only: a null prescription or invoice date takes the movement's date; a medicine
// quantity with a fraction is rounded, never below one pack; units outside the tables take
// the first code of their table.
TEST_F(ArquivoMovimentacao, GoldenFileOfTheOpenPoints) {
    const QString reg1 = "1000000000011";
    // Lower-case origin "c" and a null first date; per the rule above, the null date takes the
    // movement's date D.
    b.entrada({"c", QVariant(), D, "9", kFornecedor},
              {{"M", "P1", reg1, "L1", "4", "Cx", "C"},
               {"T", "P3", "1000000000033", "LT1", "3", "mL", "C", "1.5", QVariant()}});
    b.receita({.venda = D,
               .tipoReceituario = "1",
               .notificacao = "N1",
               .prescricao = QVariant(),
               .prescritor = "Ana",
               .registroProfissional = "1",
               .conselho = "CRM",
               .ufConselho = "SP",
               .comprador = "Ana Paula",
               .tipoDocumento = "2",
               .numeroDocumento = "9",
               .orgao = "  SSP",
               .ufDocumento = "SP"},
              {{"M", "P1", reg1, "L1", "2.5", "Cx"},
               {.tipo = "I",
                .produto = "123",
                .registro = "00123",
                .lote = "INS1",
                .quantidade = "12.25",
                .unidade = "KG",
                .porUnidade = "1.5",
                .unidadeFarmacotecnica = "XX",
                .cnpjFornecedor = kFornecedor}});
    b.transferencia({QVariant(), D, "10", "99888777000166"}, {{"M", "P1", reg1, "L1", "1", "Cx"}});
    // 0.4 of a pack rounds to 0 but must be written as 1, the floor of one pack; the sale's 2.5
    // rounds up to 3.
    b.perda({D, "M", "P1", "1", reg1, "L1", "0.4", "Fr"});

    // The one-day range D..D covers every movement of this scenario.
    const QString caminho = GerarArquivoMovimentacao(*b.dm, D, D);
    EXPECT_TRUE(mesmosBytes(lerArquivo(caminho), golden("movimentacao_casos.xml", D)));
}

// A range without movements gives the frame alone; an earlier file of the same name in
// another letter case is replaced, not doubled.
TEST_F(ArquivoMovimentacao, EmptyRangeWritesTheFrameOverTheEarlierFile) {
    // One loss on each side of D..D+6 makes the range empty even though the database is not.
    b.perda({D.addDays(-1), "M", "P1", "1", "1000000000011", "L1", "1", "Cx"});
    b.perda({D.addDays(7), "M", "P1", "1", "1000000000011", "L1", "1", "Cx"});
    // The earlier file uses a lower-case name. The builder must overwrite it rather than create
    // ArquivoXML.XML beside it.
    const QString anterior = QDir(b.banco.pasta()).filePath("arquivoxml.xml");
    {
        QFile f(anterior);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The old text is longer than the new frame, so any leftover bytes would show if the file
        // were not truncated.
        f.write(
            "arquivo anterior, de outro periodo, muito mais longo que o novo arquivo... "
            "arquivo anterior, de outro periodo, muito mais longo que o novo arquivo... "
            "arquivo anterior, de outro periodo, muito mais longo que o novo arquivo... "
            "arquivo anterior, de outro periodo, muito mais longo que o novo arquivo... "
            "arquivo anterior, de outro periodo, muito mais longo que o novo arquivo...");
    }

    const QString caminho = GerarArquivoMovimentacao(*b.dm, D, D.addDays(6));
    EXPECT_EQ(caminho, anterior);
    // Only the earlier name remains; its letter case is kept.
    EXPECT_EQ(arquivosComNome(b.banco.pasta(), "ArquivoXML.XML"), QStringList{"arquivoxml.xml"});
    EXPECT_TRUE(mesmosBytes(lerArquivo(caminho), golden("movimentacao_vazia.xml", D)));
}

// A database error ends the build with the engine's error and writes no file: an earlier
// file stays as it was. The user below may read everything but the losses and the inventory.
TEST_F(ArquivoMovimentacao, DatabaseErrorWritesNoFile) {
    b.perda({D, "M", "P1", "1", "1000000000011", "L1", "1", "Cx"});
    b.receita({.venda = D,
               .tipoReceituario = "2",
               .notificacao = "X",
               .prescricao = D,
               .prescritor = "X",
               .registroProfissional = "1",
               .conselho = "CRM",
               .ufConselho = "SP"},
              {{"M", "P1", "1000000000011", "L1", "1", "Cx"}});
    // LEITOR is granted SELECT on these seven tables. The two errors below name ITENSPERDA and
    // INVENTARIOANVISA, which are not among them.
    for (const char* tabela : {"PADRAO", "ENTRADACONTROLADOS", "ITENSENTRADACONTROLADOS", "SAIDACONTROLADOS",
                               "ITENSSAIDACONTROLADOS", "TRANSFERENCIAANVISA", "ITENSTRANSFERENCIAANVISA"})
        b.dm->Executar(QStringLiteral("GRANT SELECT ON %1 TO LEITOR").arg(QLatin1String(tabela)));
    const QString anterior = QDir(b.banco.pasta()).filePath("ArquivoXML.XML");
    {
        QFile f(anterior);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("anterior");
    }

    // The builders take the connection as a parameter, so the same scenario can be read through a
    // second connection with fewer rights.
    data::TDatacliente leitor(b.banco.pasta());
    leitor.CarregarParametrosConexao("LEITOR", "x");
    leitor.Conectar();
    try {
        GerarArquivoMovimentacao(leitor, D, D);
        ADD_FAILURE() << "no error";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.message().contains("ITENSPERDA")) << e.message().toStdString();
    }
    // The earlier file keeps its content: a build that fails midway replaces nothing.
    EXPECT_EQ(lerArquivo(anterior), "anterior");

    try {
        GerarArquivoInventario(leitor, D);
        ADD_FAILURE() << "no error";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.message().contains("INVENTARIOANVISA")) << e.message().toStdString();
    }
    EXPECT_TRUE(arquivosComNome(b.banco.pasta(), "Inventario.xml").isEmpty());
}

// Declaration in lower case, spaces around the root's equals sign, rows in name order,
// medicines before raw materials, the DCB padded to five digits, and no unit line for a
// raw-material unit outside the table.
TEST(ArquivoInventario, GoldenFile) {
    Banco b;
    b.empresa(kCGC, kCPF);
    // D = hoje - 30.
    const QDate D = b.hoje.addDays(-30);
    // Rows go in out of name order and with two lots of DIAZEPAM, so the order in the golden file
    // must come from the builder.
    b.inventario("M", "P2", "DIAZEPAM 10MG", "B2", "5", "1000000000022", "", "Fr", "C");
    b.inventario("I", "123", "CLONAZEPAM", "I1", "0.5", "00123", kFornecedor, "GR", "C");
    b.inventario("M", "P2", "DIAZEPAM 10MG", "A1", "12", "1000000000022", "", "Cx", "C");
    // "Kg" maps to "" in UnidadeInsumoInventario, so this row is the one written without a unit
    // line.
    b.inventario("I", "4567", "BUPROPIONA", "I2", "1000", "04567", kFornecedor, "Kg", "A");
    b.inventario("M", "P1", "AMOXICILINA 500MG", "L1", "3", "1000000000011", "", "Cx", "A");
    // The inventory is recorded for D through the stored procedure before the builder reads it for
    // the same date.
    b.chamar("PROC_GRAVAINVENTARIO", {{"USUARIO", "TESTE"}, {"DATA", D}});

    const QString caminho = GerarArquivoInventario(*b.dm, D);
    EXPECT_EQ(caminho, QDir(b.banco.pasta()).filePath("Inventario.xml"));
    EXPECT_TRUE(mesmosBytes(lerArquivo(caminho), golden("inventario.xml", D)));
}

// ---- value rules ------------------------------------------------------------------------

struct CasoRegra {
    const char* regra;
    QString (*funcao)(const QString&);
    const char* valor;
    const char* esperado;
};

class RegrasDeCodigo : public ::testing::TestWithParam<CasoRegra> {};

// Each failure is labelled with the rule and the quoted input, so trailing spaces and empty values
// stay visible.
TEST_P(RegrasDeCodigo, MapsTheStoredCode) {
    const CasoRegra& c = GetParam();
    EXPECT_EQ(c.funcao(QString::fromLatin1(c.valor)), QLatin1String(c.esperado)) << c.regra << " \"" << c.valor << "\"";
}

using namespace sngpcxml;

// Origem and classe are 1 only for C/c and A/a, and 2 otherwise, empty included. The medicine unit
// is 1 only for "Cx", with trailing space allowed, and 2 for anything else, even "CX". The other
// unit tables ignore case, and unknown values take code 1. The exception is the inventory table,
// where "Kg" gives "". UsoProlongado gives S only for upper-case "Y", and Sexo gives 2 for
// anything but "M".
INSTANTIATE_TEST_SUITE_P(
    Tabela, RegrasDeCodigo,
    ::testing::Values(
        CasoRegra{"origem", TipoOperacaoEntrada, "C", "1"}, CasoRegra{"origem", TipoOperacaoEntrada, "c", "1"},
        CasoRegra{"origem", TipoOperacaoEntrada, "T", "2"}, CasoRegra{"origem", TipoOperacaoEntrada, "", "2"},
        CasoRegra{"classe", ClasseTerapeutica, "A", "1"}, CasoRegra{"classe", ClasseTerapeutica, "a", "1"},
        CasoRegra{"classe", ClasseTerapeutica, "C", "2"}, CasoRegra{"classe", ClasseTerapeutica, "", "2"},
        CasoRegra{"medicamento", UnidadeMedicamento, "Cx", "1"},
        CasoRegra{"medicamento", UnidadeMedicamento, "Cx ", "1"},
        CasoRegra{"medicamento", UnidadeMedicamento, "Fr", "2"},
        CasoRegra{"medicamento", UnidadeMedicamento, "CX", "2"},
        CasoRegra{"transformacao", UnidadeMedicamentoTransformacao, "Cx", "1"},
        CasoRegra{"transformacao", UnidadeMedicamentoTransformacao, "fr", "2"},
        CasoRegra{"transformacao", UnidadeMedicamentoTransformacao, "", "1"},
        CasoRegra{"insumo", UnidadeInsumo, "Gr", "1"}, CasoRegra{"insumo", UnidadeInsumo, "ML", "2"},
        CasoRegra{"insumo", UnidadeInsumo, "un", "3"}, CasoRegra{"insumo", UnidadeInsumo, "Kg", "1"},
        CasoRegra{"insumo", UnidadeInsumo, "", "1"}, CasoRegra{"inventario", UnidadeInsumoInventario, "gr", "1"},
        CasoRegra{"inventario", UnidadeInsumoInventario, "Ml", "2"},
        CasoRegra{"inventario", UnidadeInsumoInventario, "UN", "3"},
        CasoRegra{"inventario", UnidadeInsumoInventario, "Kg", ""},
        CasoRegra{"farmacotecnica", UnidadeFarmacotecnica, "Gr", "1"},
        CasoRegra{"farmacotecnica", UnidadeFarmacotecnica, "ca", "2"},
        CasoRegra{"farmacotecnica", UnidadeFarmacotecnica, "CO", "3"},
        CasoRegra{"farmacotecnica", UnidadeFarmacotecnica, "Ml", "4"},
        CasoRegra{"farmacotecnica", UnidadeFarmacotecnica, "Cx", "1"},
        CasoRegra{"usoContinuo", UsoProlongado, "Y", "S"}, CasoRegra{"usoContinuo", UsoProlongado, "N", "N"},
        CasoRegra{"usoContinuo", UsoProlongado, "y", "N"}, CasoRegra{"usoContinuo", UsoProlongado, "", "N"},
        CasoRegra{"idade", UnidadeIdade, "A", "1"}, CasoRegra{"idade", UnidadeIdade, "M", "2"},
        CasoRegra{"sexo", Sexo, "M", "1"}, CasoRegra{"sexo", Sexo, "F", "2"}, CasoRegra{"sexo", Sexo, "", "2"}));

struct CasoQuantidade {
    QString (*funcao)(const QVariant&);
    QVariant valor;
    const char* esperado;
};

class FormatosDeQuantidade : public ::testing::TestWithParam<CasoQuantidade> {};

TEST_P(FormatosDeQuantidade, UseThePointAndTheFixedDecimals) {
    const CasoQuantidade& c = GetParam();
    EXPECT_EQ(c.funcao(c.valor), QLatin1String(c.esperado)) << c.valor.toString().toStdString();
}

// Wraps an fb::Decimal in a QVariant, so the formatters are tested on the engine's decimal type as
// well as on plain ints.
QVariant dec(const char* texto) {
    return fb::toVariant(fb::Decimal::fromString(QString::fromLatin1(texto)));
}

// QuantidadeMedicamento rounds half up to a whole number, never below 1: 0.300 → 1, 2.499 → 2,
// 2.500000 → 3. QuantidadeInsumo writes six decimals with a point, e.g. 2 → 2.000000.
// QuantidadeUnidades writes one decimal, so 0.250 → 0.3. A null QVariant gives "".
INSTANTIATE_TEST_SUITE_P(Tabela, FormatosDeQuantidade,
                         ::testing::Values(CasoQuantidade{QuantidadeMedicamento, dec("3.000"), "3"},
                                           CasoQuantidade{QuantidadeMedicamento, dec("2.500000"), "3"},
                                           CasoQuantidade{QuantidadeMedicamento, dec("2.499"), "2"},
                                           CasoQuantidade{QuantidadeMedicamento, dec("0.300"), "1"},
                                           CasoQuantidade{QuantidadeMedicamento, dec("120000"), "120000"},
                                           CasoQuantidade{QuantidadeMedicamento, 7, "7"},
                                           CasoQuantidade{QuantidadeMedicamento, QVariant(), ""},
                                           CasoQuantidade{QuantidadeInsumo, dec("0.5"), "0.500000"},
                                           CasoQuantidade{QuantidadeInsumo, dec("12.500000"), "12.500000"},
                                           CasoQuantidade{QuantidadeInsumo, dec("999999.999999"), "999999.999999"},
                                           CasoQuantidade{QuantidadeInsumo, 2, "2.000000"},
                                           CasoQuantidade{QuantidadeUnidades, dec("30.000"), "30.0"},
                                           CasoQuantidade{QuantidadeUnidades, dec("0.250"), "0.3"},
                                           CasoQuantidade{QuantidadeUnidades, QVariant(), ""}));

TEST(DatasSNGPC, FourDigitYearAndTheFallbackForAMissingDate) {
    // Dates are written as yyyy-MM-dd. A null QVariant takes the second argument, and with no
    // second argument the result is "".
    EXPECT_EQ(Data(QDate(2024, 3, 5)), "2024-03-05");
    EXPECT_EQ(Data(QVariant(), QDate(2023, 12, 31)), "2023-12-31");
    EXPECT_EQ(Data(QVariant()), "");
}

struct CasoTexto {
    const char16_t* texto;
    const char* esperado;  // ISO-8859-1 bytes
};

class TextoLatin1 : public ::testing::TestWithParam<CasoTexto> {};

TEST_P(TextoLatin1, IsEscapedAndKeptInIso88591) {
    const CasoTexto& c = GetParam();
    EXPECT_EQ(Texto(QStringView(c.texto)), QByteArray(c.esperado)) << QString::fromUtf16(c.texto).toStdString();
}

// Latin-1 letters stay single bytes. Other letters lose their marks or are spelled out,
// typographic quotes and dashes become ASCII, and C1 code points are treated as Windows
// characters. CR, LF, tab and other controls each become a space. Only &, < and > are escaped,
// including a fullwidth & once folded. Anything without a mapping becomes "?", one per character,
// so a surrogate pair gives one "?".
INSTANTIATE_TEST_SUITE_P(
    Tabela, TextoLatin1,
    ::testing::Values(CasoTexto{u"Joaquim & Filhos <Ltda> \"x\" 'y'", "Joaquim &amp; Filhos &lt;Ltda&gt; \"x\" 'y'"},
                      CasoTexto{u"José Conceição Müller ÀÿÑ", "Jos\xe9 Concei\xe7\xe3o M\xfcller \xc0\xff\xd1"},
                      CasoTexto{u"Łódź Ŝtrasse Ǆ",
                                "L\xf3"
                                "dz Strasse DZ"},
                      CasoTexto{u"\u201Cpre\u00E7o\u201D \u2018a\u2019 \u2013 \u2014", "\"pre\xe7o\" 'a' - -"},
                      CasoTexto{u"\u0093Z\u00E9\u0094 \u0096 \u0080 \u008A\u0081", "\"Z\xe9\" - EUR S "},
                      CasoTexto{u"10\u20AC \u2026 \uFB01m \u00BD", "10EUR ... fim \xbd"},
                      CasoTexto{u"\u0152uvre \uFF06", "OEuvre &amp;"},
                      CasoTexto{u"linha\r\nnova\tcoluna\u0001", "linha  nova coluna "},
                      CasoTexto{u"日本 \U0001F600 \xD800", "?? ? ?"}));

// ---- service settings -------------------------------------------------------------------

struct CasoEndereco {
    const char* protocolo;  // nullptr: key absent
    const char* host;       // nullptr: key absent
    const char* esperado;
};

class EnderecoConfigurado : public ::testing::TestWithParam<CasoEndereco> {};

TEST_P(EnderecoConfigurado, FollowsTheSettingsFile) {
    const CasoEndereco& c = GetParam();
    testsupport::TestDir dir;
    {
        // The scope ends the Configuracao after salvar, so the check below builds a fresh one that
        // sees only what reached the disk.
        data::Configuracao cfg(dir.path());
        if (c.protocolo) cfg.gravarTexto(data::chaves::ProtocoloHTTP, c.protocolo);
        if (c.host) cfg.gravarServico(data::servicos::SNGPCHost, c.host);
        cfg.gravarTexto(data::chaves::Tema, "C");  // the file exists in every case
        cfg.salvar();
    }
    EXPECT_EQ(EnderecoServicoConfigurado(data::Configuracao(dir.path())), QLatin1String(c.esperado));
}

// The rules match EnderecoServicoSNGPC, with the values taken from the file. Only ProtocoloHTTP=1
// gives http, an absent or other value gives https, and a configured host replaces the default.
INSTANTIATE_TEST_SUITE_P(
    Tabela, EnderecoConfigurado,
    ::testing::Values(CasoEndereco{nullptr, nullptr, "https://sngpc.anvisa.gov.br/webservice/sngpc.asmx"},
                      CasoEndereco{"1", nullptr, "http://sngpc.anvisa.gov.br/webservice/sngpc.asmx"},
                      CasoEndereco{"2", nullptr, "https://sngpc.anvisa.gov.br/webservice/sngpc.asmx"},
                      CasoEndereco{"7", "127.0.0.1:8080", "https://127.0.0.1:8080/webservice/sngpc.asmx"},
                      CasoEndereco{"1", "127.0.0.1:8080", "http://127.0.0.1:8080/webservice/sngpc.asmx"}));

}  // namespace
