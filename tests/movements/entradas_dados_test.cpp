// The entry data room on a real database: the invoice save and its stock effects, the pending file,
// the product searches and the stock of a batch on a date.
#include "entradas_fixture.h"
#include "movements/URegrasEntradas.h"

#include <QDir>
#include <QFile>

using namespace movements;
using entradas_teste::BaseEntradas;

namespace {

// Exercises the entry data layer over a real database. GravarEntrada stores an invoice header and
// its items as all or nothing, and moves medicine, raw-material and transformation stock.
// NotaJaCadastrada finds a repeated invoice by supplier and number, and the pending-entries file
// round-trips items through GravarPendentes and LerPendentes. PesquisarProdutosEntrada searches
// the three kinds of product, while EstoqueMedicamentoEm and ValidarNota work with dates. The
// fixture adds builders for raw-material and transformation items on top of the base medicine
// builder, and each test seeds rows through sql, produto and entrada before calling the function
// it checks.
class DadosEntradas : public BaseEntradas {
protected:
    // Raw-material items use the DCB as product code and, prefixed with 00, as registration; unit
    // Gr, class A and a fixed due date.
    static ItemEntrada insumoItem(const QString& dcb, const QString& lote, double q) {
        ItemEntrada i;
        i.Tipo = QStringLiteral("I");
        i.CodigoProduto = dcb;
        i.RegistroMS = QStringLiteral("00") + dcb;
        i.Produto = QStringLiteral("INSUMO");
        i.Lote = lote;
        i.Quantidade = q;
        i.UnidadeMedida = QStringLiteral("Gr");
        i.Vencimento = QDate(2031, 1, 1);
        i.ClasseTerapeutica = QStringLiteral("A");
        return i;
    }
    // A medicine item retyped to T: q is the raw material yielded, in Gr, and packs is the number
    // of Cx packs taken from the batch.
    static ItemEntrada transformacaoItem(const QString& codigo, const QString& regms, const QString& lote, double packs,
                                         double q) {
        ItemEntrada i = medicamento(codigo, regms, lote, q);
        i.Tipo = QStringLiteral("T");
        i.UnidadeMedida = QStringLiteral("Gr");
        i.QuantMedicTransf = packs;
        i.UnidMedicTransf = QStringLiteral("Cx");
        return i;
    }
    int contar(const QString& tabela) { return valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabela)).toInt(); }
};

}  // namespace

TEST_F(DadosEntradas, AnInvoiceOfEachKindIsStoredAndMovesTheStock) {
    produto("7891", "DIAZEPAM", QString(), "Fr");
    sql("INSERT INTO INSUMOS (DCB, INSUMO) VALUES ('123', 'CLONAZEPAM')");
    CabecalhoEntrada c;
    c.Origem = QStringLiteral("T");
    c.DataNota = hoje.addDays(-2);
    c.DataRecebimento = hoje.addDays(-1);
    c.NumeroNota = QStringLiteral("000456");
    // The supplier CNPJ is given masked and stored as digits only.
    c.CnpjFornecedor = QStringLiteral("44.555.666/0001-72");
    ItemEntrada m = medicamento("7891", "1234567890123", "L1", 5, "C");
    m.Vencimento = QDate(2030, 6, 30);
    QString erro;
    // One call stores a medicine of 5 and a raw material of 2.5; chave is the new header's
    // SEQUENCIAL, used to find it.
    const auto chave = GravarEntrada(*dm, c, {m, insumoItem("123", "LI", 2.5)}, &erro);
    ASSERT_TRUE(chave) << erro.toStdString();
    const auto cab = dm->Consultar(
        "SELECT ORIGEM, DATANOTA, DATARECEBIMENTO, NUMERONOTA, CNPJFORNECEDOR "
        "FROM ENTRADACONTROLADOS WHERE SEQUENCIAL = :S",
        {{"S", *chave}});
    ASSERT_EQ(cab.size(), 1u);
    EXPECT_EQ(cab[0].value("ORIGEM").toString(), "T");
    EXPECT_EQ(cab[0].value("DATANOTA").toDate(), hoje.addDays(-2));
    EXPECT_EQ(cab[0].value("DATARECEBIMENTO").toDate(), hoje.addDays(-1));
    EXPECT_EQ(cab[0].value("NUMERONOTA").toString(), "000456");
    EXPECT_EQ(cab[0].value("CNPJFORNECEDOR").toString(), "44555666000172");
    EXPECT_EQ(
        valor("SELECT COUNT(*) FROM ITENSENTRADACONTROLADOS WHERE SEQUENCIALENTRADA = :S", {{"S", *chave}}).toInt(), 2);
    EXPECT_EQ(saldo("ESTOQUEANVISA", "7891", "L1"), 5.0);
    EXPECT_EQ(valor("SELECT VENCIMENTO FROM ESTOQUEANVISA WHERE CODIGOPRODUTO = '7891'").toDate(), QDate(2030, 6, 30));
    EXPECT_EQ(valor("SELECT REGMS FROM PRODUTOS WHERE CODIGO = '7891'").toString(), "1234567890123");
    // The product's unit ends up as Cx, although the product was created with Fr.
    EXPECT_EQ(valor("SELECT UNIDADEMEDIDA FROM PRODUTOS WHERE CODIGO = '7891'").toString(), "Cx");
    // ClasseDoRegistro finds the class from a masked registration.
    EXPECT_EQ(ClasseDoRegistro(*dm, "1.2345.6789.012-3"), "C");
    EXPECT_EQ(saldo("ESTOQUEINSUMO", "123", "LI"), 2.5);
    EXPECT_EQ(valor("SELECT CLASSETERAPEUTICA FROM INSUMOS WHERE DCB = '123'").toString(), "A");

    // A transformation takes packs of the batch and yields raw material of the same batch.
    entrada(transformacaoItem("7891", "1234567890123", "L1", 2, 12.5), 0, "457");
    // Two packs leave L1 (5 − 2 = 3), and 12.5 of raw material appears in transformation stock
    // under the same batch.
    EXPECT_EQ(saldo("ESTOQUEANVISA", "7891", "L1"), 3.0);
    EXPECT_EQ(saldo("ESTOQUETRANSFORMACAO", "7891", "L1"), 12.5);
    EXPECT_EQ(valor("SELECT QUANTMEDICAMENTOTRANSFORMACAO FROM ITENSENTRADACONTROLADOS WHERE TIPO = 'T'").toDouble(),
              2.0);
    // The first invoice is found by supplier and number and returns its invoice date; an unknown
    // number returns nothing.
    EXPECT_EQ(NotaJaCadastrada(*dm, "44555666000172", "000456"), hoje.addDays(-2));
    EXPECT_FALSE(NotaJaCadastrada(*dm, "44555666000172", "999").has_value());
}

// A stored invoice number is matched as a number: leading zeros on either side do not matter, other
// digits do.
TEST_F(DadosEntradas, ARepeatedInvoiceIsFoundByItsNumberAsANumber) {
    produto("7891", "DIAZEPAM");
    // Invoice 0123 is three days old and invoice 000 two days old.
    entrada(medicamento("7891", "1234567890123", "L1", 1), 3, "0123");
    entrada(medicamento("7891", "1234567890123", "L2", 1), 2, "000");
    struct Caso {
        const char* numero;
        int dias;  // days before today of the invoice found; -1: none
    };
    // 123, 0123 and 000000123 all match 0123, and so does " 123 " with its spaces; 1230 and 12 do
    // not. 0 matches 000. Empty text and abc match nothing.
    const Caso casos[] = {{"123", 3}, {"0123", 3}, {"000000123", 3}, {" 123 ", 3}, {"1230", -1},
                          {"12", -1}, {"0", 2},    {"", -1},         {"abc", -1}};
    for (const auto& c : casos) {
        const auto d = NotaJaCadastrada(*dm, QString::fromLatin1(entradas_teste::CnpjFornecedor), c.numero);
        if (c.dias < 0)
            EXPECT_FALSE(d.has_value()) << c.numero;
        else
            EXPECT_EQ(d, hoje.addDays(-c.dias)) << c.numero;
    }
    EXPECT_FALSE(NotaJaCadastrada(*dm, "99888777000166", "123").has_value());  // another supplier
}

// The third item's zero quantity is refused by the database. The whole call must leave header and
// item counts and all stock as they were, and the error starts with the fixed prefix followed by
// the engine's text.
TEST_F(DadosEntradas, AFailingItemLeavesNothingOfTheInvoice) {
    produto("7891", "DIAZEPAM");
    entrada(medicamento("7891", "1234567890123", "L0", 1));
    const int notas = contar("ENTRADACONTROLADOS");
    const int itens = contar("ITENSENTRADACONTROLADOS");
    CabecalhoEntrada c;
    c.DataNota = c.DataRecebimento = hoje;
    c.NumeroNota = QStringLiteral("77");
    c.CnpjFornecedor = QString::fromLatin1(entradas_teste::CnpjFornecedor);
    std::vector<ItemEntrada> quatro{medicamento("7891", "1234567890123", "L1", 1),
                                    medicamento("7891", "1234567890123", "L2", 2),
                                    medicamento("7891", "1234567890123", "L3", 0),  // refused by the database
                                    medicamento("7891", "1234567890123", "L4", 4)};
    QString erro;
    EXPECT_FALSE(GravarEntrada(*dm, c, quatro, &erro));
    EXPECT_TRUE(erro.startsWith("Falha na operação!!! Anote a mensagem abaixo e envie para o suporte: "))
        << erro.toStdString();
    EXPECT_GT(erro.size(), 80);  // the engine's own text follows
    EXPECT_EQ(contar("ENTRADACONTROLADOS"), notas);
    EXPECT_EQ(contar("ITENSENTRADACONTROLADOS"), itens);
    EXPECT_EQ(saldo("ESTOQUEANVISA", "7891", "L1"), 0.0);
    EXPECT_EQ(saldo("ESTOQUEANVISA", "7891", "L0"), 1.0);
    // Corrected, the same invoice goes through on the same connection.
    quatro[2].Quantidade = 3;
    ASSERT_TRUE(GravarEntrada(*dm, c, quatro, &erro)) << erro.toStdString();
    EXPECT_EQ(contar("ITENSENTRADACONTROLADOS"), itens + 4);
}

TEST_F(DadosEntradas, PendingFileKeepsTheElevenFields) {
    // Reading a pending file that does not exist yet gives an empty list.
    const QString arq = ArquivoPendentes(banco.pasta());
    EXPECT_TRUE(LerPendentes(arq).empty());
    // The items carry XML special characters, accents, an empty class and an invalid due date, and
    // must all come back equal.
    ItemEntrada a = medicamento("7891", "1234567890123", "L<&>\"1", 3, "A");
    a.Produto = QStringLiteral("ÁCIDO & \"SAIS\" <50mg>");
    a.Vencimento = hoje.addYears(2);
    ItemEntrada t = transformacaoItem("7892", "1999999999999", "LT", 2, 0.125);
    ItemEntrada semClasse = insumoItem("45", "X", 1.5);
    semClasse.ClasseTerapeutica.clear();
    semClasse.Vencimento = QDate();
    const std::vector<ItemEntrada> itens{a, t, semClasse};
    GravarPendentes(arq, itens);
    EXPECT_EQ(LerPendentes(arq), itens);
    // Rewriting replaces the file whole and leaves no scratch file beside it.
    GravarPendentes(arq, {t});
    EXPECT_EQ(LerPendentes(arq), std::vector<ItemEntrada>{t});
    EXPECT_EQ(QDir(banco.pasta()).entryList({"ENTRADAS*"}, QDir::Files), QStringList{"ENTRADAS.XML"});

    // A damaged file is reported, never read as a shorter list.
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray inteiro = f.readAll();
    f.close();
    // Half a file, a foreign root element and an empty file each throw ErroPendentes.
    for (const QByteArray& ruim : {inteiro.left(inteiro.size() / 2), QByteArray("<outro/>"), QByteArray()}) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(ruim);
        f.close();
        EXPECT_THROW(LerPendentes(arq), ErroPendentes) << ruim.toStdString();
    }
    ExcluirPendentes(arq);
    EXPECT_FALSE(QFile::exists(arq));
}

TEST_F(DadosEntradas, SearchesOfTheThreeKinds) {
    sql("INSERT INTO LABORATORIOS (CODIGO, NOME) VALUES (1, 'LAB UM')");
    produto("7891000", "DIAZEPAM", "1234567890123");
    sql("UPDATE PRODUTOS SET APRESENTACAO = '10MG CX 30', LABORATORIO = 1 WHERE CODIGO = '7891000'");
    produto("7892000", "FENOBARBITAL");
    sql("INSERT INTO TABELAGUIADAFARMACIA (CODIGODEBARRAS, REGISTROMS, PRODUTO) VALUES ('7892000', '1555566667777', "
        "'F')");
    produto("7893000", "CLONAZEPAM");
    entrada(medicamento("7893000", "1888877776666", "LOTE1", 4));
    entrada(medicamento("7893000", "1888877776666", "ZERADO", 1), 0, "2");
    sql("UPDATE ESTOQUEANVISA SET QUANTIDADE = 0 WHERE LOTE = 'ZERADO'");
    sql("INSERT INTO INSUMOS (DCB, INSUMO, CLASSETERAPEUTICA) VALUES ('77', 'MORFINA', 'C')");
    sql("INSERT INTO INSUMOS (DCB, INSUMO) VALUES ('123456', 'CODEINA')");
    // Collects one column of each search result, trimmed, in the order returned.
    auto codigos = [&](const QString& tipo, const QString& texto, const QString& coluna = QStringLiteral("CODIGO")) {
        QStringList l;
        for (const auto& r : PesquisarProdutosEntrada(*dm, tipo, texto)) l << r.value(coluna).toString().trimmed();
        return l;
    };
    struct Caso {
        const char* tipo;
        const char* texto;
        QStringList esperado;
    };
    // M with empty text lists by name. Digits match a product code, "zepam 10" matches name and
    // presentation, and a registration, masked or not, finds the product through its stock. For I,
    // "0007" finds only 77. T lists only batches with stock, so the zeroed batch is left out.
    const Caso casos[] = {
        {"M", "", {"7893000", "7891000", "7892000"}},  // by name
        {"M", "7891", {"7891000"}},
        {"M", "zepam 10", {"7891000"}},
        {"M", "1.8888.7777.666-6", {"7893000"}},  // masked registration found through the stock
        {"M", "1888877776666", {"7893000"}},
        {"I", "", {"123456", "77"}},
        {"I", "0007", {"77"}},
        {"I", "morf", {"77"}},
        {"T", "", {"7893000"}},  // batches with stock only
        {"T", "clona", {"7893000"}},
    };
    for (const auto& c : casos) EXPECT_EQ(codigos(c.tipo, c.texto), c.esperado) << c.tipo << " " << c.texto;
    // PRODUTO joins name and presentation, and LABORATORIO carries the lab's name. A product with
    // no REGMS of its own takes it from the reference table.
    EXPECT_EQ(codigos("M", "7891", "PRODUTO"), QStringList{"DIAZEPAM 10MG CX 30"});
    EXPECT_EQ(codigos("M", "7891", "LABORATORIO"), QStringList{"LAB UM"});
    EXPECT_EQ(codigos("M", "7892", "REGMS"), QStringList{"1555566667777"});  // from the reference table
    // The two-digit DCB shows as 00077, while the six-digit one is shown unchanged.
    EXPECT_EQ(codigos("I", "morf", "REGMS"), QStringList{"00077"});
    EXPECT_EQ(codigos("I", "code", "REGMS"), QStringList{"123456"});
    EXPECT_EQ(codigos("T", "", "LOTE"), QStringList{"LOTE1"});
    EXPECT_EQ(codigos("T", "", "ESTOQUE").value(0).toDouble(), 4.0);
    // Raw material 77 has no stock row.
    EXPECT_TRUE(InsumoTemEstoque(*dm, "77") == false);
}

TEST_F(DadosEntradas, MedicineStockOnADateAndTheMinimumDate) {
    produto("7891", "DIAZEPAM");
    entrada(medicamento("7891", "1234567890123", "L1", 2), 3);
    entrada(medicamento("7891", "1234567890123", "L1", 3), 0, "2");
    // L1 gets 2 three days ago and 3 today, so it holds 2 as of yesterday and 5 today.
    EXPECT_EQ(EstoqueMedicamentoEm(*dm, "7891", "1234567890123", "L1", hoje.addDays(-1)), 2.0);
    EXPECT_EQ(EstoqueMedicamentoEm(*dm, "7891", "1234567890123", "L1", hoje), 5.0);
    // Packs taken by a transformation count against the batch from its receipt date on.
    entrada(transformacaoItem("7891", "1234567890123", "L1", 1, 5), 2, "3");
    // The transformation two days ago takes one pack, so yesterday L1 holds 2 − 1 = 1, while three
    // days ago it still shows 2.
    EXPECT_EQ(EstoqueMedicamentoEm(*dm, "7891", "1234567890123", "L1", hoje.addDays(-1)), 1.0);
    EXPECT_EQ(EstoqueMedicamentoEm(*dm, "7891", "1234567890123", "L1", hoje.addDays(-3)), 2.0);

    // With an inventory recorded six days ago, DataMinima gives five days ago. An invoice dated on
    // that minimum passes ValidarNota; one day earlier it is refused with the last-submission
    // message.
    sql("INSERT INTO GRAVACAOINVENTARIO (DATA) VALUES (:D)", {{"D", hoje.addDays(-6)}});
    const QDate minima = dm->DataMinima();
    EXPECT_EQ(minima, hoje.addDays(-5));
    CabecalhoEntrada c;
    c.NumeroNota = QStringLiteral("9");
    c.CnpjFornecedor = QString::fromLatin1(entradas_teste::CnpjFornecedor);
    c.DataNota = c.DataRecebimento = minima;
    const std::vector<ItemEntrada> um{medicamento("7891", "1234567890123", "L9", 1)};
    EXPECT_FALSE(ValidarNota(c, um, dm->DataServidor(), minima).has_value());
    c.DataNota = c.DataRecebimento = minima.addDays(-1);
    EXPECT_EQ(ValidarNota(c, um, dm->DataServidor(), minima)->mensagem,
              "A data do recebimento tem que ser maior que o período final do último envio do XML!!!");
}
