// The NF-e reader on good and bad files, the import rows it gives on a real database, and
// farmavigil-cli nfe-ler run as the built program.
#include "entradas_fixture.h"
#include "movements/UImportaXML.h"
#include "movements/UNFe.h"
#include "support/ExecutaCli.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

using namespace movements;
using entradas_teste::BaseEntradas;
using entradas_teste::ItemXml;
using entradas_teste::nfeXml;

namespace {

// The bad-file cases below delete these CNPJs as literal `<CNPJ>` tags, so they match only while
// the fixture writes the issuer and recipient exactly as those literals.
const QString kEmit = QString::fromLatin1(entradas_teste::CnpjFornecedor);
const QString kDest = QString::fromLatin1(entradas_teste::CnpjFarmacia);

// Each batch string is "lot;quantity;expiry", and an empty expiry gives an invalid date. Only the
// first and last items are importable. The middle four lack, in turn, a real bar code, any bar
// code, a registration, and batches. The last registration is written with punctuation and comes
// back as digits only.
std::vector<ItemXml> itensExemplo() {
    return {
        {"7891000000011", "DIAZEPAM 10MG", "1234567890123", {"A1;2.0000;2030-01-31", "A2;3.5;"}},
        {"SEM GTIN", "SEM CODIGO", "1234567890124", {"B1;1;2030-02-01"}},
        {"", "VAZIO", "1234567890125", {"C1;1;2030-02-01"}},
        {"7891000000028", "SEM MED", QString(), {"D1;1;2030-02-01"}},
        {"7891000000035", "SEM RASTRO", "1234567890126", {}},
        {"7891000000042", "CLONAZEPAM 2MG", "1.2345.6789.012-7", {"E1;10;2031-12-31"}},
    };
}

// The number "000123" is written with leading zeros and read back as "123". `proc` picks the root:
// true wraps the note in `nfeProc`, which the DOCTYPE case relies on when it cuts from `<nfeProc`.
QByteArray exemplo(bool proc = true) {
    return nfeXml(kEmit, kDest, "000123", QDate(2026, 12, 1), itensExemplo(), proc);
}

}  // namespace

// Both roots must yield the same header and items, so the reader must not depend on the wrapper.
TEST(LeituraNFe, HeaderAndItemsOfBothRoots) {
    for (const bool proc : {true, false}) {
        const LeituraNFe r = LerNFe(exemplo(proc));
        ASSERT_TRUE(r.ok()) << r.erro.toStdString();
        EXPECT_EQ(r.nota.nNF, "123");
        EXPECT_EQ(r.nota.dhEmi, QDate(2026, 12, 1));
        EXPECT_EQ(r.nota.cnpjEmitente, kEmit);
        EXPECT_EQ(r.nota.cnpjDestinatario, kDest);
        EXPECT_EQ(r.nota.xFant, "DISTRIB");
        ASSERT_EQ(r.nota.itens.size(), 6u);
        const ItemNFe& a = r.nota.itens[0];
        ASSERT_EQ(a.rastros.size(), 2u);
        EXPECT_EQ(a.rastros[0].nLote, "A1");
        EXPECT_EQ(a.rastros[0].qLote, 2.0);  // read by name although dVal comes first
        EXPECT_EQ(a.rastros[0].dVal, QDate(2030, 1, 31));
        EXPECT_EQ(a.rastros[1].qLote, 3.5);
        EXPECT_FALSE(a.rastros[1].dVal.isValid());
        // The expected pattern follows `itensExemplo` item by item: only items 1 and 6 have a bar
        // code, a registration and at least one batch.
        std::vector<bool> importaveis;
        for (const auto& i : r.nota.itens) importaveis.push_back(ItemImportavel(i));
        EXPECT_EQ(importaveis, (std::vector<bool>{true, false, false, false, false, true}));
    }
}

TEST(LeituraNFe, BadFilesGiveAReasonAndNeverCrash) {
    const QByteArray bom = exemplo();
    // `QByteArray::replace` changes the array in place, so the copy keeps `bom` intact for every
    // later case.
    auto trocar = [&](const char* de, const char* para) { return QByteArray(bom).replace(de, para); };
    struct Caso {
        const char* nome;
        QByteArray xml;
        const char* razao;  // part of the reason
        bool cabecalho;     // header read before the failure
    };
    // `cabecalho` is true only for the `qLote` and `dVal` faults, which sit inside item batches
    // after the header is read. The external-entity case expects an empty reason, which every
    // message contains, so only the failure, the header flag and the leak check apply to it.
    const Caso casos[] = {
        {"empty", QByteArray(), "vazio", false},
        {"not XML", QByteArray("isto não é xml"), "não é um XML válido", false},
        {"truncated", bom.left(bom.size() / 2), "não é um XML válido", false},
        {"another document", QByteArray("<?xml version=\"1.0\"?><nota><x/></nota>"), "não é uma NF-e", false},
        {"no namespace", QByteArray(bom).replace(" xmlns=\"http://www.portalfiscal.inf.br/nfe\"", ""), "não é uma NF-e",
         false},
        {"layout 3.10", nfeXml(kEmit, kDest, "1", QDate(2026, 1, 1), {}, true, "3.10"), "versão de leiaute 3.10",
         false},
        {"no invoice number", trocar("<nNF>000123</nNF>", ""), "nNF", false},
        {"number with letters", trocar("<nNF>000123</nNF>", "<nNF>12A</nNF>"), "nNF", false},
        {"no issuer CNPJ", trocar("<CNPJ>44555666000172</CNPJ>", ""), "emit/CNPJ", false},
        {"no recipient", trocar("<CNPJ>11222333000181</CNPJ>", ""), "destinatário", false},
        {"bad batch quantity", trocar("<qLote>10</qLote>", "<qLote>dez</qLote>"), "qLote", true},
        {"bad expiry", trocar("<dVal>2031-12-31</dVal>", "<dVal>31/12/2031</dVal>"), "dVal", true},
        {"doctype",
         QByteArray("<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"b\">]>") + bom.mid(bom.indexOf("<nfeProc")),
         "DOCTYPE", false},
        {"external entity",
         QByteArray("<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
                    "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">&e;</NFe>"),
         "", false},
    };
    for (const auto& c : casos) {
        const LeituraNFe r = LerNFe(c.xml);
        EXPECT_FALSE(r.ok()) << c.nome;
        EXPECT_TRUE(r.erro.contains(QString::fromUtf8(c.razao))) << c.nome << ": " << r.erro.toStdString();
        EXPECT_EQ(r.cabecalhoLido, c.cabecalho) << c.nome;
        // A read of the entity's target file would put its text in the message; the check fails if
        // the reason contains "root:".
        EXPECT_FALSE(r.erro.contains("root:")) << c.nome;  // nothing of the entity target leaks
    }
    // A failure in the sixth item keeps the five items read before it.
    const LeituraNFe parcial = LerNFe(trocar("<qLote>10</qLote>", "<qLote>-1</qLote>"));
    EXPECT_EQ(parcial.nota.itens.size(), 5u);
}

// An 11-digit recipient goes to `cpfDestinatario` and leaves `cnpjDestinatario` empty. The entry
// stays a purchase ("C"), and the question prints the CPF as 123.456.789-09 next to the registered
// CNPJ.
TEST(LeituraNFe, RecipientWithACpfIsAnotherCompany) {
    const LeituraNFe r = LerNFe(nfeXml(kEmit, "12345678909", "5", QDate(2026, 12, 1), itensExemplo()));
    ASSERT_TRUE(r.ok()) << r.erro.toStdString();
    EXPECT_TRUE(r.nota.cnpjDestinatario.isEmpty());
    EXPECT_EQ(r.nota.cpfDestinatario, "12345678909");
    EXPECT_EQ(TipoEntradaNFe(r.nota), "C");
    EXPECT_EQ(*PerguntaOutroCnpj(r.nota, "11.222.333/0001-81"),
              "Este XML foi emitido para um CNPJ diferente do CNPJ cadastrado no SNGPC!!!\n"
              "CNPJ cadastrado no SNGPC   : 11.222.333/0001-81\n"
              "CNPJ cadastrado no Arq.XML: 123.456.789-09\n\nDeseja Continuar?");
    // The issuer is 44555666000172 and this recipient is 44555666000253. Their first eight digits,
    // 44555666, match, which turns the entry into a transfer ("T").
    NotaNFe mesma = r.nota;
    mesma.cnpjDestinatario = QStringLiteral("44555666000253");  // same first 8 digits as the issuer
    EXPECT_EQ(TipoEntradaNFe(mesma), "T");
}

// ------------------------------------------------------------------ with the database

namespace {

class ImportacaoNFe : public BaseEntradas {
protected:
    // Each question is recorded when `perguntas` is given, and is answered with the next entry of
    // `respostas` in order. A question beyond the list fails the test and is answered No.
    ResultadoImportacao importar(const QByteArray& xml, QList<bool> respostas, QStringList* perguntas = nullptr) {
        return ImportarNFe(*dm, false, sessao.cnpj, xml, [&](const QString& p) {
            if (perguntas) *perguntas << p;
            EXPECT_FALSE(respostas.isEmpty()) << "unexpected question: " << p.toStdString();
            return respostas.isEmpty() ? false : respostas.takeFirst();
        });
    }
};

}  // namespace

// The product is registered and already has stock of class "A". Its presentation is appended to
// the name, giving "DIAZEPAM 10MG CX". Only the importable items give rows, one per batch: A1, A2
// and E1.
TEST_F(ImportacaoNFe, OneRowPerBatchOfTheImportableItems) {
    produto("7891000000011", "DIAZEPAM", QString(), "Fr");
    sql("UPDATE PRODUTOS SET APRESENTACAO = '10MG CX' WHERE CODIGO = '7891000000011'");
    entrada(medicamento("7891000000011", "1234567890123", "OLD", 1, "A"));
    const ResultadoImportacao r = importar(exemplo(), {});
    ASSERT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
    EXPECT_EQ(r.tipoEntrada, "C");
    EXPECT_EQ(r.dataNota, QDate(2026, 12, 1));
    ASSERT_EQ(r.linhas.size(), 3u);
    const LinhaImportacao& a1 = r.linhas[0];
    const LinhaImportacao& a2 = r.linhas[1];
    const LinhaImportacao& e1 = r.linhas[2];
    // `NumItem` counts rows, not invoice items. E1 belongs to the sixth item of the note but is
    // row 3.
    EXPECT_EQ(std::vector<int>({a1.NumItem, a2.NumItem, e1.NumItem}), std::vector<int>({1, 2, 3}));
    EXPECT_EQ(a1.CodigoProduto, a2.CodigoProduto);
    EXPECT_EQ(a1.RegistroMS, "1234567890123");
    EXPECT_EQ(a2.RegistroMS, a1.RegistroMS);
    EXPECT_TRUE(a1.Selecionar);  // registered and with stock
    EXPECT_TRUE(a1.ProdutoCadastrado);
    EXPECT_EQ(a1.Produto, "DIAZEPAM 10MG CX");
    EXPECT_EQ(a1.UnidadeMedida, "Caixa");  // the entry above recorded "Cx" on the product
    EXPECT_EQ(a1.ClasseTerapeutica, "Antimicrobiano");
    EXPECT_EQ(a2.Quantidade, 3.5);
    EXPECT_FALSE(e1.Selecionar);
    EXPECT_FALSE(e1.ProdutoCadastrado);
    EXPECT_EQ(e1.Produto, "CLONAZEPAM 2MG");
    // The punctuated registration 1.2345.6789.012-7 is stored with its digits only.
    EXPECT_EQ(e1.RegistroMS, "1234567890127");
    EXPECT_EQ(e1.ClasseTerapeutica, "");
    EXPECT_EQ(e1.Vencimento, QDate(2031, 12, 31));
}

// A recipient other than the session's CNPJ asks before anything is listed. No cancels with no
// rows; Yes gives the same three rows as the normal note.
TEST_F(ImportacaoNFe, QuestionsForAnotherRecipientAndARepeatedInvoice) {
    const QByteArray outro = nfeXml(kEmit, "99888777000166", "55", QDate(2026, 12, 1), itensExemplo());
    QStringList perguntas;
    ResultadoImportacao r = importar(outro, {false}, &perguntas);
    EXPECT_TRUE(r.cancelado);
    EXPECT_TRUE(r.linhas.empty());
    ASSERT_EQ(perguntas.size(), 1);
    EXPECT_TRUE(perguntas[0].endsWith("CNPJ cadastrado no Arq.XML: 99.888.777/0001-66\n\nDeseja Continuar?"));
    EXPECT_EQ(importar(outro, {true}).linhas.size(), 3u);

    // A stored entry with the same number and supplier triggers the repeated-invoice question. The
    // date shown is the stored invoice date (today minus four), not the reception date.
    produto("7891", "X");
    movements::CabecalhoEntrada c;
    c.DataNota = hoje.addDays(-4);
    c.DataRecebimento = hoje;
    c.NumeroNota = QStringLiteral("123");
    c.CnpjFornecedor = kEmit;
    QString erro;
    ASSERT_TRUE(GravarEntrada(*dm, c, {medicamento("7891", "1234567890123", "Z", 1)}, &erro));
    perguntas.clear();
    r = importar(exemplo(), {false}, &perguntas);
    EXPECT_TRUE(r.cancelado);
    EXPECT_EQ(perguntas, QStringList{"Já foi cadastrada uma nota com o mesmo número e CNPJ do fornecedor com data de " +
                                     hoje.addDays(-4).toString("dd/MM/yyyy") + "!!!\nDeseja Continuar?"});
}

// A second call for the same CNPJ inserts no new supplier and keeps the first name and company
// name.
TEST_F(ImportacaoNFe, SupplierIsInsertedOnce) {
    GarantirFornecedor(*dm, kEmit, "DISTRIB", "DISTRIBUIDORA EXEMPLO LTDA");
    GarantirFornecedor(*dm, kEmit, "OUTRO", "OUTRO");
    const auto f = dm->Consultar("SELECT CODIGO, NOME, RAZAOSOCIAL FROM FORNECEDORES WHERE CGC = :C", {{"C", kEmit}});
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].value("NOME").toString(), "DISTRIB");
    EXPECT_EQ(f[0].value("RAZAOSOCIAL").toString(), "DISTRIBUIDORA EXEMPLO LTDA");
    EXPECT_GT(f[0].value("CODIGO").toInt(), 0);
}

// ------------------------------------------------------------------ command line

namespace {

using Saida = testsupport::SaidaCli;

// Runs the built program as a separate process, with `--home` pointing it at the test database
// folder.
Saida nfeLer(const QString& pasta, const QString& arquivo) {
    return testsupport::ExecutarCli({"--home", pasta, "nfe-ler", arquivo});
}

}  // namespace

// The recipient is a CPF, so `cnpjDestinatario` prints empty and the question goes to stderr.
// Quantities print with six decimals. A2's missing expiry prints as an empty field. The stored
// class "C" shows as "Controlado". Flags print as S or N.
TEST_F(ImportacaoNFe, CommandLineListsTheRowsAsTheWindowDoes) {
    produto("7891000000011", "DIAZEPAM");
    entrada(medicamento("7891000000011", "1234567890123", "OLD", 1, "C"));
    const QString arq = banco.arquivo("nota-nfe.xml");
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(nfeXml(kEmit, "12345678909", "000123", QDate(2026, 12, 1), itensExemplo()));
    f.close();
    dm->Desconectar();  // the program opens the embedded database itself
    const Saida s = nfeLer(banco.pasta(), arq);
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(s.out,
              "dataNota: 2026-12-01\nnumeroNota: 123\ncnpjEmitente: 44555666000172\n"
              "razaoSocial: DISTRIBUIDORA EXEMPLO LTDA\nnomeFantasia: DISTRIB\ncnpjDestinatario: \ntipoEntrada: C\n\n"
              "NumItem\tSelecionar\tTipo\tCodigoProduto\tRegistroMS\tProduto\tLote\tQuantidade\tUnidadeMedida\t"
              "Vencimento\tClasseTerapeutica\tProdutoCadastrado\tClasseTerapeuticaDistinta\n"
              "1\tS\tM\t7891000000011\t1234567890123\tDIAZEPAM\tA1\t2.000000\tCaixa\t2030-01-31\tControlado\tS\tN\n"
              "2\tS\tM\t7891000000011\t1234567890123\tDIAZEPAM\tA2\t3.500000\tCaixa\t\tControlado\tS\tN\n"
              "3\tN\tM\t7891000000042\t1234567890127\tCLONAZEPAM 2MG\tE1\t10.000000\tCaixa\t2031-12-31\t\tN\tN\n");
    // The recipient question is printed and answered Yes.
    EXPECT_TRUE(s.err.contains("CNPJ cadastrado no Arq.XML: 123.456.789-09")) << s.err.toStdString();

    // The file is truncated and rewritten with an element that is not a full NF-e. The program
    // must then exit non-zero, print nothing on stdout and give the failure prefix on stderr.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("<NFe/>");
    f.close();
    const Saida ruim = nfeLer(banco.pasta(), arq);
    EXPECT_NE(ruim.codigo, 0);
    EXPECT_TRUE(ruim.out.isEmpty());
    EXPECT_TRUE(ruim.err.startsWith("Falha na importação do arquivo XML: ")) << ruim.err.toStdString();
}

// An invoice typed as "0123" on the entry screen is the NF-e numbered 123: the command asks the
// repeated-invoice question with the stored date; another number asks nothing.
TEST_F(ImportacaoNFe, CommandLineFindsARepeatedInvoiceByItsNumberAsANumber) {
    // The stored entry is numbered "0123" and dated today minus five, while each XML is dated
    // today minus six. The question must therefore show the stored date. Compared as numbers,
    // "123" and "000123" both equal 123 and match; "1230" does not.
    produto("7891", "X");
    entrada(medicamento("7891", "1234567890123", "Z", 1), 5, "0123");
    struct Caso {
        const char* numero;
        bool pergunta;
    };
    for (const Caso c : {Caso{"123", true}, Caso{"000123", true}, Caso{"1230", false}}) {
        const QString arq = banco.arquivo(QStringLiteral("nota-%1.xml").arg(c.numero));
        QFile f(arq);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(nfeXml(kEmit, kDest, c.numero, hoje.addDays(-6), itensExemplo()));
        f.close();
        dm->Desconectar();  // the program opens the embedded database itself
        const Saida s = nfeLer(banco.pasta(), arq);
        // Reopens the test's own connection after the program has closed its use of the embedded
        // database. This leaves the fixture connected for the next iteration and for teardown.
        dm->Conectar();
        ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
        const QString pergunta = "Já foi cadastrada uma nota com o mesmo número e CNPJ do fornecedor com data de " +
                                 hoje.addDays(-5).toString("dd/MM/yyyy") + "!!!\nDeseja Continuar?\n";
        EXPECT_EQ(s.err, c.pergunta ? pergunta : QString()) << c.numero;
        // The printed number drops leading zeros. For example, "000123" becomes `toInt` 123 and
        // prints "numeroNota: 123".
        EXPECT_TRUE(s.out.contains("\nnumeroNota: " + QString::number(QString::fromLatin1(c.numero).toInt()) + "\n"))
            << s.out.toStdString();
    }
}

// The sample files (the fuzzer's seeds) and every input the fuzzer found a fault with.
TEST(LeituraNFe, SampleAndRegressionFilesEndInRowsOrAReason) {
    // `FV_SOURCE_DIR` points at the source tree, so the files are read where they are kept rather
    // than from the build folder.
    const QDir pasta(QStringLiteral(FV_SOURCE_DIR "/tests/movements/nfe"));
    QStringList arquivos;
    for (const QString& n : pasta.entryList({"*.xml"}, QDir::Files)) arquivos << pasta.filePath(n);
    const QDir regressao(pasta.filePath(QStringLiteral("regressao")));
    // Every file in `regressao` is taken, whatever its extension.
    for (const QString& n : regressao.entryList(QDir::Files)) arquivos << regressao.filePath(n);
    ASSERT_GE(arquivos.size(), 3);
    for (const QString& a : arquivos) {
        const LeituraNFe r = LerArquivoNFe(a);
        EXPECT_NE(r.ok(), !r.erro.isEmpty()) << a.toStdString();
        // The file name decides the expected outcome. Only names starting with "valida-" must read
        // successfully, and every other sample or regression file must fail with a reason.
        EXPECT_EQ(r.ok(), QFileInfo(a).fileName().startsWith("valida-"))
            << a.toStdString() << ": " << r.erro.toStdString();
    }
    const LeituraNFe cpf = LerArquivoNFe(pasta.filePath("valida-nfe-cpf.xml"));
    EXPECT_EQ(cpf.nota.cnpjEmitente, "44555666000172");
    // This sample reads successfully even though its issue date does not parse into a valid date.
    EXPECT_FALSE(cpf.nota.dhEmi.isValid());
    ASSERT_EQ(cpf.nota.itens.size(), 1u);
    EXPECT_EQ(cpf.nota.itens[0].cProdANVISA, "1.2345.6789.012-7");
    // The layout check must give exactly this message, naming both the version found and the one
    // expected.
    EXPECT_EQ(LerArquivoNFe(pasta.filePath("leiaute-310.xml")).erro,
              "versão de leiaute 3.10 não suportada (esperada 4.00)");
}
