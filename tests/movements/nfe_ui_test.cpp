// The NF-e import window on a real database: reading a file, correcting rows, the class and
// registration checks, and the transfer to the entry window, which then stores the invoice.
#include "common/Formatos.h"
#include "entradas_fixture.h"
#include "movements/FEntradas.h"
#include "movements/FImportaXML.h"
#include "registries/FCadProduto.h"
#include "registries/UPesquisaProdutos.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace movements;
using entradas_teste::BaseEntradas;
using entradas_teste::ItemXml;
using entradas_teste::nfeXml;

namespace {

class JanelaImportacao : public BaseEntradas {
protected:
    QString arquivo(const QByteArray& xml, const QString& nome = QStringLiteral("nota-nfe.XML")) {
        const QString a = banco.arquivo(nome);
        QFile f(a);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(xml);
        return a;
    }
    QByteArray nota(const QString& destinatario = QString::fromLatin1(entradas_teste::CnpjFarmacia)) {
        return nfeXml(QString::fromLatin1(entradas_teste::CnpjFornecedor), destinatario, "321", hoje.addDays(-2),
                      {{"7891000000011", "DIAZEPAM 10MG", "1234567890123", {"A1;2;2030-01-31", "A2;3.5;"}},
                       {"SEM GTIN", "SEM CODIGO", "1234567890124", {"B1;1;2030-02-01"}},
                       {"7891000000042", "CLONAZEPAM 2MG", "1234567890127", {"E1;10;", "E2;1;"}}});
    }
};

}  // namespace

// "Novo Medicamento" on an unregistered row opens the medicine registry with a new product filled
// with the row's bar code, description and registration; saved there, the row is registered.
TEST_F(JanelaImportacao, NewMedicineOpensTheRegistryFilledFromTheRow) {
    TEntradas e(nullptr, *dm, sessao);
    TFrmImportaXML j(&e, *dm, sessao, e);
    ASSERT_TRUE(j.ImportarArquivo(arquivo(nota())));
    j.AlternarSelecao(2);
    j.Grade->setCurrentCell(2, TFrmImportaXML::ColCodigo);
    ASSERT_TRUE(j.BtnNovo->isEnabled());
    QString codigo, produto, registro;
    bool aberta = false;
    QTimer::singleShot(0, [&] {
        auto* c = qobject_cast<registries::TCadProduto*>(QApplication::activeModalWidget());
        if (!c) return;
        aberta = true;
        codigo = c->edtCodigo->text();
        produto = c->edtProduto->text();
        registro = c->lblRegistro->text();
        c->close();
    });
    dialogs.answerQuestion(true);  // "Deseja salvar as alterações ?"
    j.BtnNovoClick();
    ASSERT_TRUE(aberta);
    EXPECT_EQ(codigo, "7891000000042");
    EXPECT_EQ(produto, "CLONAZEPAM 2MG");
    EXPECT_EQ(registro, "1.2345.6789.012-7");
    EXPECT_EQ(valor("SELECT REGMS FROM PRODUTOS WHERE CODIGO = '7891000000042'").toString(), "1234567890127");
    EXPECT_TRUE(j.linhas()[2].ProdutoCadastrado);
}

TEST_F(JanelaImportacao, ImportedRowsAreCorrectedTransferredAndStored) {
    produto("7891000000011", "DIAZEPAM");
    entrada(medicamento("7891000000011", "1234567890123", "OLD", 1, "A"));
    TEntradas e(nullptr, *dm, sessao);
    e.ReceberImportacao(CabecalhoEntrada{"C", hoje, hoje, "1", QStringLiteral("99888777000166")},
                        {medicamento("7891000000011", "1234567890123", "ANTIGO", 1, "A")});
    TFrmImportaXML j(&e, *dm, sessao, e);
    ASSERT_TRUE(j.ImportarArquivo(arquivo(nota())));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("; ").toStdString();
    EXPECT_EQ(j.EdtNumeroNota->text(), "321");
    EXPECT_EQ(j.EdtFornecedor->text(), "44.555.666/0001-72");
    EXPECT_EQ(j.EdtNomeFantasia->text(), "DISTRIB");
    EXPECT_EQ(j.LblTipoEntrada->text(), "Entrada originada por compra");
    ASSERT_EQ(j.linhas().size(), 4u);  // two batches of each item with a bar code
    EXPECT_EQ(j.Grade->item(0, TFrmImportaXML::ColRegistro)->text(), "1.2345.6789.012-3");
    EXPECT_EQ(j.Grade->item(1, TFrmImportaXML::ColQuantidade)->text(), "3,500000");
    EXPECT_EQ(j.Grade->item(0, TFrmImportaXML::ColX)->checkState(), Qt::Checked);
    EXPECT_EQ(j.Grade->item(2, TFrmImportaXML::ColX)->checkState(), Qt::Unchecked);

    // Rows of the unregistered product: selected, they block the transfer.
    j.AlternarSelecao(2);
    j.AlternarSelecao(3);
    j.Grade->setCurrentCell(2, TFrmImportaXML::ColCodigo);
    EXPECT_EQ(j.LblStatus->text(), "Produto não cadastrado. Clique no botão NOVO MEDICAMENTO para cadastrar.");
    EXPECT_TRUE(j.BtnNovo->isEnabled());
    EXPECT_FALSE(j.BtnLancarClick());
    EXPECT_EQ(dialogs.messages().last(),
              "Foram encontrada(s) 2 inconsistência(s)!!! Você deve fazer a correção antes de efetuar o lançamento!!!");
    EXPECT_TRUE(j.RbTodos->isChecked());

    // Registered meanwhile: "Novo Medicamento" takes the registered name without opening the registry.
    produto("7891000000042", "CLONAZEPAM", QString(), "Fr");
    j.BtnNovoClick();
    j.Grade->setCurrentCell(3, TFrmImportaXML::ColCodigo);
    j.BtnNovoClick();
    EXPECT_TRUE(j.linhas()[2].ProdutoCadastrado);
    EXPECT_EQ(j.linhas()[3].Produto, "CLONAZEPAM");
    EXPECT_EQ(j.LblStatus->text(), "Selecione a classe terapêutica do produto");

    // A registered class cannot be contradicted; a blank batch is refused; the row keeps its values.
    dialogs.clear();
    EXPECT_FALSE(j.EditarCelula(1, TFrmImportaXML::ColClasse, "Controlado"));
    EXPECT_FALSE(j.EditarCelula(0, TFrmImportaXML::ColLote, "   "));
    EXPECT_EQ(dialogs.messages(),
              (QStringList{"O registro MS 1234567890123 já está cadastrado com a classe terapêutica Antimicrobiano",
                           "O campo LOTE não pode estar em branco!!!"}));
    EXPECT_EQ(j.linhas()[1].ClasseTerapeutica, "Antimicrobiano");
    EXPECT_EQ(j.linhas()[0].Lote, "A1");

    // Both classes on one registration flag both rows until one is unselected and a row saved again.
    ASSERT_TRUE(j.EditarCelula(2, TFrmImportaXML::ColClasse, "Antimicrobiano"));
    ASSERT_TRUE(j.EditarCelula(3, TFrmImportaXML::ColClasse, "Controlado"));
    EXPECT_TRUE(j.linhas()[2].ClasseTerapeuticaDistinta);
    EXPECT_TRUE(j.linhas()[3].ClasseTerapeuticaDistinta);
    EXPECT_EQ(j.LblStatus->text(), "Mesmo REGISTRO MS com classes terapêuticas distintas");
    EXPECT_EQ(j.Grade->item(2, TFrmImportaXML::ColX)->background().color(), QColor(0x80, 0x00, 0x00));
    EXPECT_FALSE(j.BtnLancarClick());
    j.AlternarSelecao(3);
    ASSERT_TRUE(j.EditarCelula(2, TFrmImportaXML::ColLote, "e1x"));
    EXPECT_FALSE(j.linhas()[2].ClasseTerapeuticaDistinta);
    EXPECT_FALSE(j.linhas()[3].ClasseTerapeuticaDistinta);
    EXPECT_EQ(j.Grade->item(2, TFrmImportaXML::ColX)->background().color(), QColor(0x00, 0x80, 0x00));
    ASSERT_TRUE(j.EditarCelula(2, TFrmImportaXML::ColUnidade, "Frasco"));
    ASSERT_TRUE(j.EditarCelula(2, TFrmImportaXML::ColVencimento, DataParaTexto(hoje.addYears(3))));

    // The transfer inserts the supplier and replaces what was pending on the entry window.
    dialogs.clear();
    ASSERT_TRUE(j.BtnLancarClick()) << dialogs.messages().join("; ").toStdString();
    EXPECT_EQ(valor("SELECT NOME FROM FORNECEDORES WHERE CGC = :C",
                    {{"C", QString::fromLatin1(entradas_teste::CnpjFornecedor)}})
                  .toString(),
              "DISTRIB");
    ASSERT_EQ(e.pendentes().size(), 3u);
    EXPECT_EQ(e.pendentes()[0].Lote, "A1");
    EXPECT_EQ(e.pendentes()[2].Lote, "E1X");
    EXPECT_EQ(e.pendentes()[2].UnidadeMedida, "Fr");
    EXPECT_EQ(e.pendentes()[2].ClasseTerapeutica, "A");
    EXPECT_EQ(e.pendentes()[2].Vencimento, hoje.addYears(3));
    EXPECT_EQ(LerPendentes(ArquivoPendentes(banco.pasta())), e.pendentes());
    EXPECT_EQ(e.EdtNumeroNota->text(), "321");
    EXPECT_EQ(e.EdtFornecedor->text(), "44.555.666/0001-72");
    EXPECT_EQ(e.cabecalho().DataNota, hoje.addDays(-2));

    ASSERT_TRUE(e.BtnGravarClick()) << dialogs.messages().join("; ").toStdString();
    EXPECT_EQ(saldo("ESTOQUEANVISA", "7891000000011", "A2"), 3.0);  // whole packs, as when typed
    EXPECT_EQ(saldo("ESTOQUEANVISA", "7891000000042", "E1X"), 10.0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ITENSENTRADACONTROLADOS I JOIN ENTRADACONTROLADOS E ON E.SEQUENCIAL = "
                    "I.SEQUENCIALENTRADA WHERE E.NUMERONOTA = '321'")
                  .toInt(),
              3);
    EXPECT_EQ(saldo("ESTOQUEANVISA", "7891000000011", "ANTIGO"), 0.0);
}

TEST_F(JanelaImportacao, QuestionsBeforeReadingAndBadFiles) {
    TEntradas e(nullptr, *dm, sessao);
    TFrmImportaXML j(&e, *dm, sessao, e);
    // Another recipient, answered No: nothing is listed.
    dialogs.answerQuestion(false);
    EXPECT_FALSE(j.ImportarArquivo(arquivo(nota("99888777000166"))));
    EXPECT_TRUE(j.linhas().empty());
    EXPECT_TRUE(j.EdtNumeroNota->text().isEmpty());
    EXPECT_FALSE(j.BtnLancar->isEnabled());

    ASSERT_TRUE(j.ImportarArquivo(arquivo(nota())));
    ASSERT_EQ(j.linhas().size(), 4u);
    // Space on the "X" column toggles a row from the keyboard.
    j.Grade->setCurrentCell(2, TFrmImportaXML::ColX);
    QTest::keyClick(j.Grade, Qt::Key_Space);
    EXPECT_TRUE(j.linhas()[2].Selecionar);
    EXPECT_EQ(j.Grade->item(2, TFrmImportaXML::ColX)->checkState(), Qt::Checked);
    // A new reading over rows asks first; No keeps the rows and no file is chosen.
    dialogs.answerQuestion(false);
    j.BtnImportarClick();
    EXPECT_EQ(j.linhas().size(), 4u);
    // Yes, then a truncated file: the reason is shown and the rows read before the fault stay.
    QByteArray truncada = nota();
    truncada.replace("<qLote>1</qLote>", "<qLote>um</qLote>");
    dialogs.answerQuestion(true);
    dialogs.answerFile(arquivo(truncada, "ruim.xml"));
    dialogs.clear();
    j.BtnImportarClick();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].startsWith("Falha na importação do arquivo XML: quantidade do lote (qLote)"))
        << dialogs.messages()[0].toStdString();
    EXPECT_EQ(j.linhas().size(), 2u);  // the batches of the first item, read before the fault
    EXPECT_EQ(j.EdtNumeroNota->text(), "321");

    dialogs.clear();
    j.MarcarTodos(false);
    EXPECT_FALSE(j.BtnLancarClick());
    EXPECT_EQ(dialogs.messages(), QStringList{"Não foi selecionado nenhum produto!!!"});
    for (const char* ruim : {"", "<NFe/>", "<?xml version=\"1.0\"?><a>"}) {
        dialogs.clear();
        EXPECT_FALSE(j.ImportarArquivo(arquivo(QByteArray(ruim), "x.xml"))) << ruim;
        ASSERT_EQ(dialogs.messages().size(), 1) << ruim;
        EXPECT_TRUE(dialogs.messages()[0].startsWith("Falha na importação do arquivo XML: ")) << ruim;
        EXPECT_TRUE(j.linhas().empty());
    }
}

// "Produto cadastrado com outro código": for a selected unregistered row the product search opens;
// leaving it changes nothing, choosing a product by keyboard gives the row that product's code and
// name and marks it registered, and the invoice is then stored under that code.
TEST_F(JanelaImportacao, AnotherCodeMapsTheRowToTheProductChosenInTheSearch) {
    produto("7891000000011", "DIAZEPAM");
    entrada(medicamento("7891000000011", "1234567890123", "OLD", 1, "A"));
    produto("P-OUTRO", "CLONAZEPAM GENERICO");
    TEntradas e(nullptr, *dm, sessao);
    TFrmImportaXML j(&e, *dm, sessao, e);
    ASSERT_TRUE(j.ImportarArquivo(arquivo(nota())));
    ASSERT_EQ(j.linhas().size(), 4u);
    EXPECT_EQ(j.BtnOutroCodigo->text(), "Produto cadastrado com &outro código");
    j.Grade->setCurrentCell(0, TFrmImportaXML::ColCodigo);
    EXPECT_FALSE(j.BtnOutroCodigo->isEnabled());  // registered
    j.Grade->setCurrentCell(2, TFrmImportaXML::ColCodigo);
    EXPECT_FALSE(j.BtnOutroCodigo->isEnabled());  // not selected
    j.AlternarSelecao(2);
    ASSERT_TRUE(j.BtnOutroCodigo->isEnabled());
    EXPECT_EQ(j.LblStatus->text(), "Produto não cadastrado. Clique no botão NOVO MEDICAMENTO para cadastrar.");

    // Esc leaves the search: the row stays as read.
    int abertas = 0;
    QTimer::singleShot(0, [&] {
        auto* p = qobject_cast<registries::TFrmPesquisaProdutos*>(QApplication::activeModalWidget());
        if (!p) return;
        ++abertas;
        QTest::keyClick(p, Qt::Key_Escape);
    });
    j.BtnOutroCodigoClick();
    EXPECT_EQ(abertas, 1);
    EXPECT_FALSE(j.linhas()[2].ProdutoCadastrado);
    EXPECT_EQ(j.linhas()[2].CodigoProduto, "7891000000042");
    EXPECT_TRUE(j.BtnOutroCodigo->isEnabled());

    // Typed in the search, Enter to the list, Enter chooses.
    QTimer::singleShot(0, [&] {
        auto* p = qobject_cast<registries::TFrmPesquisaProdutos*>(QApplication::activeModalWidget());
        if (!p) return;
        ++abertas;
        QTest::keyClicks(p->EdtPesquisa, "GENERICO");
        QTest::keyClick(p->EdtPesquisa, Qt::Key_Return);
        QTest::keyClick(p->Grade, Qt::Key_Return);
    });
    j.BtnOutroCodigoClick();
    EXPECT_EQ(abertas, 2);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("; ").toStdString();
    const LinhaImportacao& l = j.linhas()[2];
    EXPECT_TRUE(l.ProdutoCadastrado);
    EXPECT_EQ(l.CodigoProduto, "P-OUTRO");
    EXPECT_EQ(l.Produto, "CLONAZEPAM GENERICO");
    EXPECT_EQ(l.RegistroMS, "1234567890127");
    EXPECT_EQ(l.Lote, "E1");
    EXPECT_EQ(j.Grade->item(2, TFrmImportaXML::ColCodigo)->text(), "P-OUTRO");
    EXPECT_EQ(j.Grade->item(2, TFrmImportaXML::ColDescricao)->text(), "CLONAZEPAM GENERICO");
    EXPECT_FALSE(j.linhas()[3].ProdutoCadastrado);  // the other batch of the item is a row of its own
    EXPECT_FALSE(j.BtnOutroCodigo->isEnabled());
    EXPECT_FALSE(j.BtnNovo->isEnabled());
    EXPECT_EQ(j.LblStatus->text(), "Selecione a classe terapêutica do produto");

    ASSERT_TRUE(j.EditarCelula(2, TFrmImportaXML::ColClasse, "Controlado"));
    EXPECT_EQ(j.LblStatus->text(), "Produto OK");
    ASSERT_TRUE(j.BtnLancarClick()) << dialogs.messages().join("; ").toStdString();
    ASSERT_EQ(e.pendentes().size(), 3u);
    EXPECT_EQ(e.pendentes()[2].CodigoProduto, "P-OUTRO");
    ASSERT_TRUE(e.BtnGravarClick()) << dialogs.messages().join("; ").toStdString();
    EXPECT_EQ(saldo("ESTOQUEANVISA", "P-OUTRO", "E1"), 10.0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PRODUTOS WHERE CODIGO = '7891000000042'").toInt(), 0);
}

// The transfer applies the limits of a typed item to every selected row: a refusal shows the
// entry screen's message on the refused row and hands nothing over; accepted rows arrive in whole
// packs with their batch in capitals, one batch's lines summed into one item.
TEST_F(JanelaImportacao, TransferAppliesTheLimitsOfATypedItem) {
    produto("7891000000011", "DIAZEPAM");
    entrada(medicamento("7891000000011", "1234567890123", "OLD", 1, "A"));
    struct Caso {
        const char* nome;
        QStringList rastros;
        const char* mensagem;  // empty: accepted
        int linha;
        int coluna;
    };
    const Caso casos[] = {
        {"half_a_pack", {"A1;0.5;"}, "A Quantidade não pode ser nula ou negativa!!!", 0, TFrmImportaXML::ColQuantidade},
        {"above_the_maximum",
         {"A1;2;", "A2;1000;"},
         "A quantidade máxima permitida pela ANVISA é 999.9!!!",
         1,
         TFrmImportaXML::ColQuantidade},
        {"one_batch_with_two_expiry_dates",
         {"A1;2;2030-05-31", "a1;3;2031-05-31"},
         "Já foi feito um lançamento para este lote!!!",
         1,
         TFrmImportaXML::ColLote},
        {"accepted", {"a1;2.2;", "A2;999.9;", "A1;1.8;"}, "", -1, -1},
    };
    const ItemEntrada antigo = medicamento("7891000000011", "1234567890123", "ANTIGO", 1, "A");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TEntradas e(nullptr, *dm, sessao);
        e.ReceberImportacao(CabecalhoEntrada{"C", hoje, hoje, "1", QStringLiteral("99888777000166")}, {antigo});
        TFrmImportaXML j(&e, *dm, sessao, e);
        const QByteArray xml = nfeXml(QString::fromLatin1(entradas_teste::CnpjFornecedor),
                                      QString::fromLatin1(entradas_teste::CnpjFarmacia), "654", hoje.addDays(-1),
                                      {{"7891000000011", "DIAZEPAM 10MG", "1234567890123", c.rastros}});
        ASSERT_TRUE(j.ImportarArquivo(arquivo(xml)));
        ASSERT_EQ(j.linhas().size(), size_t(c.rastros.size()));
        dialogs.clear();
        const bool lancou = j.BtnLancarClick();
        if (c.linha >= 0) {
            EXPECT_FALSE(lancou);
            EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(c.mensagem)});
            EXPECT_EQ(j.Grade->currentRow(), c.linha);
            EXPECT_EQ(j.Grade->currentColumn(), c.coluna);
            EXPECT_TRUE(j.RbTodos->isChecked());
            EXPECT_EQ(e.pendentes(), std::vector<ItemEntrada>{antigo});  // nothing handed over
            EXPECT_EQ(e.EdtNumeroNota->text(), "1");
            EXPECT_EQ(valor("SELECT COUNT(*) FROM FORNECEDORES WHERE CGC = :C",
                            {{"C", QString::fromLatin1(entradas_teste::CnpjFornecedor)}})
                          .toInt(),
                      0);
            continue;
        }
        ASSERT_TRUE(lancou) << dialogs.messages().join("; ").toStdString();
        ASSERT_EQ(e.pendentes().size(), 2u);
        EXPECT_EQ(e.pendentes()[0].Lote, "A1");
        EXPECT_EQ(e.pendentes()[0].Quantidade, 4.0);  // the batch's two lines, summed
        EXPECT_EQ(e.pendentes()[1].Quantidade, 999.0);
        ASSERT_TRUE(e.BtnGravarClick()) << dialogs.messages().join("; ").toStdString();
        EXPECT_EQ(saldo("ESTOQUEANVISA", "7891000000011", "A1"), 4.0);
        EXPECT_EQ(saldo("ESTOQUEANVISA", "7891000000011", "A2"), 999.0);
    }
}

// A stored invoice typed as "00321" is the NF-e numbered 321: reading it asks the repeated-invoice
// question with the stored date, and No lists nothing. "3210" is another invoice.
TEST_F(JanelaImportacao, ARepeatedInvoiceIsRecognisedByItsNumberAsANumber) {
    produto("7891000000011", "DIAZEPAM");
    entrada(medicamento("7891000000011", "1234567890123", "OLD", 1, "A"), 4, "3210");
    TEntradas e(nullptr, *dm, sessao);
    TFrmImportaXML j(&e, *dm, sessao, e);
    ASSERT_TRUE(j.ImportarArquivo(arquivo(nota())));
    EXPECT_TRUE(dialogs.calls().isEmpty());
    EXPECT_EQ(j.linhas().size(), 4u);

    entrada(medicamento("7891000000011", "1234567890123", "OLD2", 1, "A"), 3, "00321");
    dialogs.clear();
    dialogs.answerQuestion(false);
    EXPECT_FALSE(j.ImportarArquivo(arquivo(nota())));
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].text,
              "Já foi cadastrada uma nota com o mesmo número e CNPJ do fornecedor com data de " +
                  DataParaTexto(hoje.addDays(-3)) + "!!!\nDeseja Continuar?");
    EXPECT_TRUE(j.linhas().empty());
    EXPECT_TRUE(j.EdtNumeroNota->text().isEmpty());
}
