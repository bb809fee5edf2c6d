// The exclusion windows and the deletion history driven offscreen over a real database.
#include "correcao_fixture.h"

#include "movements/FExcluiComum.h"
#include "movements/FExcluiEntradas.h"
#include "movements/FExcluiPerdas.h"
#include "movements/FExcluiSaidas.h"
#include "movements/FExcluiTransferencias.h"
#include "movements/FHistoricoExclusao.h"

#include "common/Formatos.h"
#include "common/GridModel.h"

#include <QPushButton>
#include <QRadioButton>
#include <functional>

using namespace testes;
using Kind = ScriptedDialogs::Kind;

namespace {

const QString R1 = QStringLiteral("1000100010001");

class ExclusaoJanelas : public MovimentosTeste {
protected:
    void SetUp() override {
        MovimentosTeste::SetUp();
        sql("INSERT INTO INSUMOS (DCB, INSUMO) VALUES ('03456', 'ÁCIDO BÓRICO')");
        inventario({{"M", "P1", R1, "L1", "50", "C", "DIAZEPAM"}, {"I", "03456", "", "LI", "100", "", "ÁCIDO BÓRICO"}},
                   hoje.addDays(-10));
        aberto = hoje.addDays(-2);
    }
    // Reads one column by name from a grid's model, in row order, as display text.
    static QStringList coluna(const movements::ListaExclusao* g, const QString& nome) {
        QStringList r;
        for (int i = 0; i < g->modelo()->rowCount(); ++i)
            r << g->modelo()->data(g->modelo()->index(i, g->modelo()->columnIndex(nome))).toString();
        return r;
    }
    QDate aberto;
};

TEST_F(ExclusaoJanelas, CorrecaoDeEntradas) {
    entrada({{"M", "P1", R1, "L5", "10"}}, aberto, "200");
    entrada({{"M", "P1", R1, "L6", "4"}}, aberto, "201");
    saida({{"M", "P1", R1, "L5", "8"}}, hoje, "N1");

    // The window lists both open-period invoices, with the first invoice's items shown in the item
    // grid.
    movements::TExcluiEntradas w(nullptr, *dm, sessao);
    mostrar(w);
    EXPECT_EQ(coluna(w.gradeNotas, "NUMERONOTA"), (QStringList{"200", "201"}));
    EXPECT_EQ(coluna(w.gradeNotas, "CNPJFORNECEDOR").value(0), QStringLiteral("12.345.678/0001-95"));
    EXPECT_EQ(coluna(w.gradeNotas, "ORIGEM").value(0), QStringLiteral("Entrada por Compra"));
    // The registration is shown with dots and a dash, and quantities with a comma and six
    // decimals.
    EXPECT_EQ(coluna(w.gradeItens, "REGISTROMS"), QStringList{"1.0001.0001.000-1"});
    EXPECT_EQ(coluna(w.gradeItens, "QUANTIDADE"), QStringList{"10,000000"});

    // The sold batch cannot lose its entry.
    QTest::mouseClick(w.btnExcluir, Qt::LeftButton);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Esta entrada não pode ser excluidas pois existem saídas "
                                                             "cadastradas que irão deixar o estoque negativo!!!")});
    EXPECT_TRUE(dialogs.texts(Kind::Question).isEmpty());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ITENSENTRADACONTROLADOS"), 2);

    // Search by invoice number, then say no, then yes.
    digitar(w.edtPesquisa, QStringLiteral("201"));
    // Return runs the search; the grid then holds only invoice 201.
    QTest::keyClick(w.edtPesquisa, Qt::Key_Return);
    EXPECT_EQ(coluna(w.gradeNotas, "NUMERONOTA"), QStringList{"201"});
    dialogs.clear();
    // A "no" answer leaves both items in place.
    dialogs.answerQuestion(false);
    QTest::mouseClick(w.btnExcluir, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(Kind::Question), QStringList{QStringLiteral("Confirma a exclusão do item da nota???")});
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ITENSENTRADACONTROLADOS"), 2);
    dialogs.clear();
    dialogs.answerQuestion(true);
    QTest::mouseClick(w.btnExcluir, Qt::LeftButton);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Entrada excluída com sucesso!!!")});
    EXPECT_TRUE(coluna(w.gradeNotas, "NUMERONOTA").isEmpty());  // the invoice went with its only item
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ENTRADACONTROLADOS WHERE NUMERONOTA = '201'"), 0);
    // The history row records the session's operator.
    EXPECT_EQ(valor("SELECT OPERADOR FROM HISTORICOEXCLUSAOANVISA WHERE LOTE = 'L6'").toString(), sessao.nomeUsuario);

    // Nothing listed: nothing to delete.
    dialogs.clear();
    QTest::mouseClick(w.btnExcluir, Qt::LeftButton);
    // With nothing listed, pressing delete only reports that there is nothing to remove.
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Não há itens para serem excluidos!!!")});
    // Clearing the box lists every invoice of the open period again.
    w.edtPesquisa->clear();
    EXPECT_EQ(coluna(w.gradeNotas, "NUMERONOTA"), QStringList{"200"});
}

TEST_F(ExclusaoJanelas, FalhaNaExclusaoEMostradaENadaMuda) {
    entrada({{"M", "P1", R1, "L6", "4"}}, aberto, "201");
    data::TDatacliente semMarcador(banco.pasta());
    semMarcador.CarregarParametrosConexao("SYSDBA", "masterkey");
    semMarcador.Conectar();
    // The window runs on the connection without the session marker, so the deletion fails inside
    // the database.
    movements::TExcluiEntradas w(nullptr, semMarcador, sessao);
    mostrar(w);
    dialogs.answerQuestion(true);
    QTest::mouseClick(w.btnExcluir, Qt::LeftButton);
    const QStringList erros = dialogs.texts(Kind::Error);
    ASSERT_EQ(erros.size(), 1);
    // The error text starts with a fixed prefix followed by CRLF and then the database's message.
    EXPECT_TRUE(erros[0].startsWith(
        QStringLiteral("Falha na operação!!! Anote a mensagem abaixo e envie para a Trevalis System: \r\n")));
    // Nothing was marked deleted and no history was written.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ITENSENTRADACONTROLADOS WHERE EXCLUIDOPOR IS NULL"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM HISTORICOEXCLUSAOANVISA"), 0);
}

// The three windows that only give stock back: a movement in the open period and one before it.
struct CasoExclusao {
    const char* nome;
    // Builds the window the case tests. The test owns it through a unique_ptr.
    std::function<QDialog*(ExclusaoJanelas&, QWidget*)> abrir;
    const char* pergunta;
    const char* sucesso;
    const char* tabela;  // rows left after the deletion are counted here
};

// Every case shares the open-period setup of the test below and differs only in its window and
// texts.
class ExclusoesSimples : public ExclusaoJanelas, public ::testing::WithParamInterface<CasoExclusao> {};

TEST_P(ExclusoesSimples, ExcluemSoOQueEstaNoPeriodoAberto) {
    const CasoExclusao& c = GetParam();
    // Closes everything up to four days ago, so each movement dated fechado lies outside the open
    // period.
    envio(QStringLiteral("A"), hoje.addDays(-10), hoje.addDays(-4));
    const QDate fechado = hoje.addDays(-5);
    saida({{"M", "P1", R1, "L1", "1"}}, fechado, "N-VELHA");
    // The open-period receipt takes 2 of L1 plus one input item; the transfer and the loss also
    // take 2 of L1.
    saida({{"M", "P1", R1, "L1", "2"}, {"I", "03456", "", "LI", "1"}}, aberto, "N-NOVA", "JOANA D'ARC");
    transferencia({{"M", "P1", R1, "L1", "1"}}, fechado, "500");
    transferencia({{"M", "P1", R1, "L1", "2"}}, aberto, "600");
    perda({"M", "P1", R1, "L1", "1"}, fechado);
    perda({"M", "P1", R1, "L1", "2"}, aberto);
    const double antes = *saldo("P1", "L1");
    const int linhasAntes = contar(QStringLiteral("SELECT COUNT(*) FROM ") + c.tabela);

    std::unique_ptr<QDialog> w(c.abrir(*this, nullptr));
    mostrar(*w);
    auto* botao = w->findChild<QPushButton*>(QStringLiteral("btnExcluir"));
    ASSERT_NE(botao, nullptr);
    dialogs.answerQuestion(true);
    QTest::mouseClick(botao, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(Kind::Question), QStringList{QString::fromUtf8(c.pergunta)});
    EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(c.sucesso)});
    // The open-period movement went back to stock; the one before the open day is untouched.
    EXPECT_EQ(*saldo("P1", "L1"), antes + 2.0) << c.nome;
    // Rows drop, but the closed-period movement remains, so the table is not emptied.
    EXPECT_LT(contar(QStringLiteral("SELECT COUNT(*) FROM ") + c.tabela), linhasAntes);
    EXPECT_GT(contar(QStringLiteral("SELECT COUNT(*) FROM ") + c.tabela), 0);
    // The history names the session's operator, whose apostrophe is doubled in the SQL literal.
    EXPECT_GE(contar("SELECT COUNT(*) FROM HISTORICOEXCLUSAOANVISA WHERE OPERADOR = 'MARIA D''AJUDA' AND LOTE = 'L1'"),
              1);
    // Nothing else is listed: the next press has nothing to delete.
    dialogs.clear();
    // The window lists only the open period, so after one deletion nothing is left to delete.
    QTest::mouseClick(botao, Qt::LeftButton);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Não há itens para serem excluidos!!!")});
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ExclusoesSimples,
    ::testing::Values(CasoExclusao{"Receituarios",
                                   [](ExclusaoJanelas& t, QWidget* p) -> QDialog* {
                                       auto* w = new movements::TExcluiSaidas(p, *t.dmPublico(), t.sessaoPublica());
                                       // The search by the patient's name with an apostrophe finds it.
                                       digitar(w->edtPesquisa, QStringLiteral("JOANA D'ARC"));
                                       QTest::keyClick(w->edtPesquisa, Qt::Key_Return);
                                       return w;
                                   },
                                   "Confirma a exclusão da receita???", "Receituário excluído com sucesso!!!",
                                   "SAIDACONTROLADOS"},
                      CasoExclusao{"Transferencias",
                                   [](ExclusaoJanelas& t, QWidget* p) -> QDialog* {
                                       return new movements::TExcluiTransferencias(p, *t.dmPublico(),
                                                                                   t.sessaoPublica());
                                   },
                                   "Confirma a exclusão do item da nota???", "Transferência excluída com sucesso!!!",
                                   "ITENSTRANSFERENCIAANVISA"},
                      CasoExclusao{"Perdas",
                                   [](ExclusaoJanelas& t, QWidget* p) -> QDialog* {
                                       return new movements::TExcluiPerdas(p, *t.dmPublico(), t.sessaoPublica());
                                   },
                                   "Confirma a exclusão da receita???", "Perda excluída com sucesso!!!", "ITENSPERDA"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(ExclusaoJanelas, PerdasDeInsumosMostramODcb) {
    perda({"I", "03456", "", "LI", "3"}, aberto);
    perda({"M", "P1", R1, "L1", "2"}, aberto);
    movements::TExcluiPerdas w(nullptr, *dm, sessao);
    mostrar(w);
    // Medicines are shown by default, with the registration formatted and a "Registro MS" header.
    EXPECT_EQ(coluna(w.grade, "REGISTROMS"), QStringList{"1.0001.0001.000-1"});
    EXPECT_EQ(w.grade->modelo()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Registro MS"));
    // Checking the inputs button reloads the grid by itself, without pressing execute.
    w.rbInsumos->setChecked(true);
    EXPECT_EQ(coluna(w.grade, "REGISTROMS"), QStringList{"03456"});
    EXPECT_EQ(coluna(w.grade, "PRODUTO"), QStringList{"ÁCIDO BÓRICO"});
    // Input quantities are shown with three decimals, and the first header changes to the DCB.
    EXPECT_EQ(coluna(w.grade, "QUANTIDADE"), QStringList{"3,000"});
    EXPECT_TRUE(w.grade->modelo()->headerData(0, Qt::Horizontal).toString().startsWith(QStringLiteral("DCB")));
}

TEST_F(ExclusaoJanelas, HistoricoDeHojeComFiltro) {
    entrada({{"M", "P1", R1, "L5", "10"}, {"I", "03456", "", "LJ", "3", ""}}, aberto, "200");
    movements::ExcluirItemEntrada(
        *dm, valor("SELECT SEQUENCIAL FROM ITENSENTRADACONTROLADOS WHERE LOTE = 'L5'").toInt(), sessao.nomeUsuario);
    movements::ExcluirItemEntrada(
        *dm, valor("SELECT SEQUENCIAL FROM ITENSENTRADACONTROLADOS WHERE LOTE = 'LJ'").toInt(), sessao.nomeUsuario);
    sql("INSERT INTO HISTORICOEXCLUSAOANVISA (DATA, HORA, TABELA, TIPO, CODIGOPRODUTO, LOTE, QUANTIDADE, OPERADOR) "
        "VALUES (CURRENT_DATE, CURRENT_TIME, 'Inventario', 'Z', '', '', 0, 'SISTEMA')");
    movements::THistoricoExclusao w(nullptr, *dm, sessao);
    mostrar(w);
    // The start date defaults to today, so today's rows are listed on opening.
    EXPECT_EQ(w.edtDe->text(), DataParaTexto(hoje));
    auto tipos = [&] {
        QStringList t = coluna(w.grade, "TIPO");
        t.sort();
        return t;
    };
    EXPECT_EQ(tipos(), (QStringList{"I", "M", "Z"}));
    EXPECT_TRUE(coluna(w.grade, "OPERADOR").contains(sessao.nomeUsuario));
    // Changing the filter takes effect only once execute is pressed.
    w.rbMedicamentos->setChecked(true);
    QTest::mouseClick(w.btnExecutar, Qt::LeftButton);
    // Kind Z stays under either filter, matching the history filter's rule.
    EXPECT_EQ(tipos(), (QStringList{"M", "Z"}));
    w.rbInsumos->setChecked(true);
    QTest::mouseClick(w.btnExecutar, Qt::LeftButton);
    EXPECT_EQ(tipos(), (QStringList{"I", "Z"}));
    // A period before today lists nothing; a period that is not a date says so.
    digitar(w.edtDe, DataParaTexto(hoje.addDays(-3)));
    digitar(w.edtAte, DataParaTexto(hoje.addDays(-1)));
    QTest::mouseClick(w.btnExecutar, Qt::LeftButton);
    EXPECT_TRUE(tipos().isEmpty());
    // A period with no rows empties the grid without any message.
    EXPECT_TRUE(dialogs.messages().isEmpty());
    digitar(w.edtAte, QStringLiteral("99/99/9999"));
    QTest::mouseClick(w.btnExecutar, Qt::LeftButton);
    // An invalid end date produces exactly one message.
    EXPECT_EQ(dialogs.messages().size(), 1);
}

}  // namespace
