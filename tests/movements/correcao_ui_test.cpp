// The correction windows driven offscreen over a real database.
#include "correcao_fixture.h"

#include "movements/Correcoes.h"
#include "movements/FFrmAlteraQuantidade.h"
#include "movements/FFrmCorrecaoClasseTerapeutica.h"
#include "movements/FFrmCorrecaoRegistroMS.h"

#include "common/GridModel.h"
#include "data/UVerificaEstoque.h"

#include <QComboBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTimer>

using namespace testes;
using movements::LinhaInventario;

namespace {

using Kind = ScriptedDialogs::Kind;

// Drives the correction dialogs offscreen over the fixture's real database: it types and clicks as
// a user would, and reads what was shown from the scripted dialog recorder. The inventory-row
// dialogs are checked for the order of refusals, focus after a refusal, decimal limits, Enter
// navigation, database errors passed through, and the supplier lookup. The class and registration
// windows are checked for their searches, their refusals and the rows they rewrite across the
// stock, inventory, entry, exit, product and class tables. Each fixture's SetUp seeds inventory,
// entries and exits through MovimentosTeste helpers before the window is built, and the recorder
// is cleared before each action whose messages are compared.
fb::Decimal dec(const char* s) {
    return fb::Decimal::fromString(QString::fromLatin1(s));
}

// ---------------------------------------------------------------- inventory row dialogs

class CorrecaoInventario : public MovimentosTeste {};

// The store callback throws a key-violation text while falhar is true, so one dialog covers both a
// database refusal and a real store. gravadas collects each row the callback accepts.
TEST_F(CorrecaoInventario, LinhaDeMedicamentoRecusaEGravaPelaJanela) {
    std::vector<LinhaInventario> gravadas;
    bool falhar = true;
    movements::TFrmAlteraQuantidade w(nullptr, QStringLiteral("L1"), dec("5"), [&](const LinhaInventario& l) {
        if (falhar) throw fb::Error(QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint"));
        gravadas.push_back(l);
    });
    mostrar(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Alteração de Lote e Quantidade"));
    // The starting quantity 5 is shown with three decimals, as 5,000, the scale used for medicine
    // rows.
    EXPECT_EQ(w.edtQuantidade->text(), QStringLiteral("5,000"));

    // Each refusal shows one message, leaves the dialog open and moves focus to the field at
    // fault. A blank batch is reported even when the quantity is valid.
    struct {
        const char* lote;
        const char* quantidade;
        const char* mensagem;
        QLineEdit* foco;
    } recusas[] = {
        {"  ", "1", "O número do lote não pode estar em branco!!!", w.edtLote},
        {"L2", "0", "A quantidade não pode ser nula ou negativa!!!", w.edtQuantidade},
        {"L2", "-3", "A quantidade não pode ser nula ou negativa!!!", w.edtQuantidade},
    };
    for (const auto& r : recusas) {
        dialogs.clear();
        digitar(w.edtLote, QString::fromLatin1(r.lote));
        digitar(w.edtQuantidade, QString::fromLatin1(r.quantidade));
        QTest::mouseClick(w.btnOK, Qt::LeftButton);
        EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(r.mensagem)});
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), r.foco) << r.quantidade;
    }

    // The field keeps no more decimals than the quantity has.
    digitar(w.edtQuantidade, QStringLiteral("1,23456"));
    EXPECT_EQ(w.edtQuantidade->text(), QStringLiteral("1,234"));

    // A database refusal is shown as it comes and the dialog stays open.
    dialogs.clear();
    // The batch is typed with spaces around it; the store further on shows it saved as L2. Return
    // in the quantity field presses OK, so the callback runs and its exception text appears
    // verbatim as an error dialog, with no result kept.
    digitar(w.edtLote, QStringLiteral(" L2 "));
    digitar(w.edtQuantidade, QStringLiteral("0,001"));
    QTest::keyClick(w.edtQuantidade, Qt::Key_Return);
    EXPECT_EQ(dialogs.texts(Kind::Error), QStringList{QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint")});
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.resultado().has_value());

    // Enter in the batch moves to the quantity, Enter in the quantity stores and closes.
    falhar = false;
    dialogs.clear();
    w.edtLote->setFocus();
    // Return in the batch field only moves focus on; the next Return, in the quantity, stores the
    // row and accepts the dialog.
    QTest::keyClick(w.edtLote, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.edtQuantidade);
    QTest::keyClick(w.edtQuantidade, Qt::Key_Return);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    ASSERT_EQ(gravadas.size(), 1u);
    EXPECT_EQ(gravadas[0].lote, QStringLiteral("L2"));
    // rescaled(6) turns 0,001 at scale 3 into 1000 millionths, which checks the stored amount
    // whatever scale it was kept at.
    EXPECT_EQ(gravadas[0].quantidade.rescaled(6).value, 1000);
    ASSERT_TRUE(w.resultado().has_value());
    EXPECT_EQ(w.resultado()->lote, QStringLiteral("L2"));
}

// Raw-material rows use four decimals, so 2.5 shows as 2,5000. The supplier CNPJ appears masked in
// a read-only field, while the result keeps the unmasked digits passed in.
TEST_F(CorrecaoInventario, LinhaDeInsumoTrazOFornecedorEQuatroDecimais) {
    movements::TFrmAlteraQuantInsumo w(nullptr, *dm, sessao, QStringLiteral("LI"), dec("2.5"),
                                       QStringLiteral("12345678000195"), {});
    mostrar(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Alteração de Quantidade"));
    EXPECT_EQ(w.edtQuantidade->text(), QStringLiteral("2,5000"));
    EXPECT_EQ(w.edtFornecedor->text(), QStringLiteral("12.345.678/0001-95"));
    EXPECT_TRUE(w.edtFornecedor->isReadOnly());
    // Enter in the batch moves on; Enter in the quantity presses OK.
    w.edtLote->setFocus();
    QTest::keyClick(w.edtLote, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.edtQuantidade);
    digitar(w.edtQuantidade, QStringLiteral("0,0125"));
    QTest::keyClick(w.edtQuantidade, Qt::Key_Return);
    // 0,0125 at scale 4 becomes value 125.
    ASSERT_TRUE(w.resultado().has_value());
    EXPECT_EQ(w.resultado()->quantidade.scale, 4);
    EXPECT_EQ(w.resultado()->quantidade.value, 125);
    EXPECT_EQ(w.resultado()->cnpjFornecedor, QStringLiteral("12345678000195"));
}

// With no supplier given, the field starts without digits. Opening the supplier registry and
// closing it without a choice still fills the field from the registry's current row, which here is
// the one supplier inserted.
TEST_F(CorrecaoInventario, FornecedorVemDaLinhaAtualDoCadastroAoFechar) {
    sql("INSERT INTO FORNECEDORES (CODIGO, NOME, CGC) VALUES (1, 'DISTRIBUIDORA', '11222333000181')");
    movements::TFrmAlteraQuantInsumo w(nullptr, *dm, sessao, QStringLiteral("LI"), dec("1"), QString(), {});
    mostrar(w);
    EXPECT_FALSE(w.edtFornecedor->text().contains(QRegularExpression(QStringLiteral("[0-9]"))));
    // The registry opens modally; it is closed without a choice as soon as it shows.
    QString vista;
    // The registry runs modally, so mouseClick does not return until it closes. A 10 ms timer
    // polls for a visible modal widget other than w, records its object name and closes it.
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        QWidget* m = QApplication::activeModalWidget();
        if (m && m != &w && m->isVisible()) {
            vista = m->objectName();
            m->close();
        }
    });
    vigia.start(10);
    QTest::mouseClick(w.btnFornecedor, Qt::LeftButton);
    vigia.stop();
    EXPECT_EQ(vista, QStringLiteral("TFornecedor"));
    EXPECT_EQ(w.edtFornecedor->text(), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(w.focusWidget(), w.edtLote);  // the window's focus, whether or not it is active again yet
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    ASSERT_TRUE(w.resultado().has_value());
    // The result carries the picked supplier's CNPJ unmasked.
    EXPECT_EQ(w.resultado()->cnpjFornecedor, QStringLiteral("11222333000181"));
}

// ---------------------------------------------------------------- class correction

class CorrecaoClasse : public MovimentosTeste {
protected:
    const QString reg = QStringLiteral("1000100010001");
    const QString outro = QStringLiteral("1000200020002");
    void SetUp() override {
        MovimentosTeste::SetUp();
        // Two stock batches of one registration, an inventory row of it without stock (sold out
        // rows are inventory only), and another registration that must not move.
        inventario({{"M", "P1", reg, "L1", "3", "A", "DIAZEPAM"}, {"M", "P2", outro, "L9", "1", "C", "OUTRO"}},
                   hoje.addDays(-5));
        // The stock-less inventory row P3 is inserted directly, so it has no stock row; the
        // registration is bound through :R.
        sql("INSERT INTO INVENTARIOANVISA (TIPO, CODIGO, LOTE, NOME, APRESENTACAO, QUANTIDADE, REGISTROMS, "
            "CLASSETERAPEUTICA) VALUES ('M', 'P3', 'L3', 'SEM ESTOQUE', NULL, 1, :R, 'A')",
            {{"R", reg}});
        // A second batch, L2, of the same registration enters today, giving reg two stock batches
        // plus the inventory-only L3.
        entrada({{"M", "P1", reg, "L2", "4", "A"}}, hoje);
    }
    // Joins the first four columns of each row into a|b|c|d and sorts the result, so comparisons
    // do not depend on row order.
    QStringList lista(const GridModel& m) {
        QStringList r;
        for (int i = 0; i < m.rowCount(); ++i)
            r << m.value(i, 0).toString() + "|" + m.value(i, 1).toString() + "|" + m.value(i, 2).toString() + "|" +
                     m.value(i, 3).toString();
        r.sort();
        return r;
    }
};

TEST_F(CorrecaoClasse, MenuListaEstoqueEInventarioEAlteraARegistracao) {
    movements::TFrmCorrecaoClasseTerapeutica w(nullptr, *dm, sessao);
    mostrar(w);
    // Built without a registration, the window runs an empty search that lists nothing and shows
    // no message.
    EXPECT_EQ(w.modelo->rowCount(), 0);
    EXPECT_TRUE(dialogs.messages().isEmpty());  // the opening search says nothing

    // "Alterar Classe" with nothing listed.
    QTest::mouseClick(w.btnAlterar, Qt::LeftButton);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Não existe nenhum registro MS com este número!!!")});
    EXPECT_EQ(QApplication::focusWidget(), w.edtPesquisa);

    dialogs.clear();
    digitar(w.edtPesquisa, reg);
    QTest::keyClick(w.edtPesquisa, Qt::Key_Return);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    // The registration is shown masked with dots and a dash. All three rows of reg are listed,
    // both stock batches and the stock-less inventory row, while the other registration is not.
    const QString fmt = QStringLiteral("1.0001.0001.000-1");
    EXPECT_EQ(lista(*w.modelo),
              (QStringList{fmt + "|DIAZEPAM CX 10|L1|ANTIMICROBIANO", fmt + "|DIAZEPAM CX 10|L2|ANTIMICROBIANO",
                           fmt + "|SEM ESTOQUE|L3|ANTIMICROBIANO"}));

    // No class chosen.
    QTest::mouseClick(w.btnAlterar, Qt::LeftButton);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Selecione a classe terapêutica do medicamento!!!")});
    EXPECT_EQ(QApplication::focusWidget(), w.cbClasse);

    dialogs.clear();
    // After a class is chosen, Alterar reports success, searches again (which resets the combo to
    // -1), and lists every row as CONTROLADO.
    w.cbClasse->setCurrentText(QStringLiteral("CONTROLADO"));
    QTest::mouseClick(w.btnAlterar, Qt::LeftButton);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Classe Terapêutica alterada com sucesso!!!")});
    EXPECT_EQ(w.cbClasse->currentIndex(), -1);  // the search again clears the choice
    EXPECT_EQ(lista(*w.modelo),
              (QStringList{fmt + "|DIAZEPAM CX 10|L1|CONTROLADO", fmt + "|DIAZEPAM CX 10|L2|CONTROLADO",
                           fmt + "|SEM ESTOQUE|L3|CONTROLADO"}));
    // The two inventory rows of reg (L1 and L3) now hold C, the entry item of L2 is rewritten, and
    // the other registration's class row still holds the C it was seeded with.
    EXPECT_EQ(
        valor("SELECT COUNT(*) FROM INVENTARIOANVISA WHERE REGISTROMS = '" + reg + "' AND CLASSETERAPEUTICA = 'C'")
            .toInt(),
        2);
    EXPECT_EQ(valor("SELECT CLASSETERAPEUTICA FROM REGISTROMS_CLASSETERAPEUTICA WHERE REGISTROMS = '" + outro + "'")
                  .toString(),
              QStringLiteral("C"));
    EXPECT_EQ(valor("SELECT CLASSETERAPEUTICA FROM ITENSENTRADACONTROLADOS WHERE LOTE = 'L2'").toString(),
              QStringLiteral("C"));

    // A registration without a class row lists nothing and changes nothing.
    dialogs.clear();
    // A registration with no class row lists nothing and gets the no-registration message, this
    // time through the search button.
    digitar(w.edtPesquisa, QStringLiteral("1999999999999"));
    QTest::mouseClick(w.btnPesquisar, Qt::LeftButton);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Não existe nenhum registro MS com este número!!!")});
    EXPECT_EQ(w.modelo->rowCount(), 0);
}

TEST_F(CorrecaoClasse, ModoInventarioDevolveAClasseEFecha) {
    // Given a registration at construction, the window enters inventory mode: the search field is
    // read-only, the three rows are listed at once, and Alterar accepts the dialog without a
    // message. The chosen code is exposed through classeAlterada, and the class table is still
    // updated.
    movements::TFrmCorrecaoClasseTerapeutica w(nullptr, *dm, sessao, reg);
    mostrar(w);
    EXPECT_TRUE(w.modoInventario());
    EXPECT_TRUE(w.edtPesquisa->isReadOnly());
    EXPECT_EQ(w.modelo->rowCount(), 3);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    w.cbClasse->setCurrentText(QStringLiteral("CONTROLADO"));
    QTest::mouseClick(w.btnAlterar, Qt::LeftButton);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    ASSERT_TRUE(w.classeAlterada().has_value());
    EXPECT_EQ(*w.classeAlterada(), QStringLiteral("C"));
    EXPECT_EQ(
        valor("SELECT CLASSETERAPEUTICA FROM REGISTROMS_CLASSETERAPEUTICA WHERE REGISTROMS = '" + reg + "'").toString(),
        QStringLiteral("C"));
}

// ---------------------------------------------------------------- registration correction

class CorrecaoRegistro : public MovimentosTeste {
protected:
    const QString r1 = QStringLiteral("1000100010001");
    const QString antimicrobiano = QStringLiteral("1000200020002");
    const QString novo = QStringLiteral("1000300030003");
    void SetUp() override {
        MovimentosTeste::SetUp();
        // r1 has inventory batch L1 ten days ago; batch L5 enters with 7 yesterday and 2 leave
        // today. The antimicrobiano registration is there only to be refused as a target because
        // its class differs.
        inventario({{"M", "P1", r1, "L1", "5", "C", "DIAZEPAM"}, {"M", "P2", antimicrobiano, "L2", "5", "A", "AMOXIL"}},
                   hoje.addDays(-10));
        entrada({{"M", "P1", r1, "L5", "7"}}, hoje.addDays(-1), "303");
        saida({{"M", "P1", r1, "L5", "2"}}, hoje, "N1");
    }
};

TEST_F(CorrecaoRegistro, VerificacoesECascataDoNovoRegistro) {
    movements::TFrmCorrecaoRegistroMS w(nullptr, *dm, sessao);
    mostrar(w);
    EXPECT_EQ(w.modelo->rowCount(), 0);
    // Alterar stays disabled until a search lists rows.
    EXPECT_FALSE(w.btnAlterar->isEnabled());
    EXPECT_TRUE(dialogs.messages().isEmpty());

    digitar(w.edtPesquisa, QStringLiteral("1999999999999"));
    QTest::mouseClick(w.btnPesquisar, Qt::LeftButton);
    // An unknown registration gets the longer message, which also covers batches already submitted
    // and accepted.
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral(
                                      "Não existe nenhum registro MS com este número, ou caso exista, ele já pode ter "
                                      "sido enviado, validado e aceito pela ANVISA!!!")});
    EXPECT_FALSE(w.btnAlterar->isEnabled());

    dialogs.clear();
    digitar(w.edtPesquisa, r1);
    QTest::keyClick(w.edtPesquisa, Qt::Key_Return);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    ASSERT_EQ(w.modelo->rowCount(), 2);  // the inventory batch (dated on the limit) and the later entry
    EXPECT_TRUE(w.btnAlterar->isEnabled());
    // Row order is not assumed: L5 is found through its LOTE column before it is selected.
    int linhaL5 = -1;
    for (int i = 0; i < w.modelo->rowCount(); ++i)
        if (w.modelo->value(i, QStringLiteral("LOTE")).toString() == QLatin1String("L5")) linhaL5 = i;
    ASSERT_GE(linhaL5, 0);
    EXPECT_EQ(w.modelo->value(linhaL5, QStringLiteral("CLASSETERAPEUTICA")).toString(), QStringLiteral("CONTROLADO"));
    EXPECT_EQ(w.modelo->value(linhaL5, QStringLiteral("PRODUTO")).toString(), QStringLiteral("DIAZEPAM CX 10"));
    w.grade->selectRow(linhaL5);

    // Wrong length and wrong first digit put focus back on the new-registration field; a target
    // already classed differently does not. None of the three touches the stock, which keeps both
    // batches under r1.
    struct {
        QString novo;
        const char* mensagem;
        bool focoNoNovo;
    } recusas[] = {
        {QStringLiteral("100030003"), "O registro MS deve ter obrigatoriamente 13 dígitos!!!", true},
        {QStringLiteral("2000300030003"), "O registro MS deve sempre começar com o número 1 (um)!!!", true},
        {antimicrobiano, "O registro MS 1000200020002 já está cadastrado como ANTIMICROBIANO!!!", false},
    };
    for (const auto& r : recusas) {
        dialogs.clear();
        digitar(w.edtNovoRegistro, r.novo);
        // Focus goes to the button first, so the focus check shows where the window moves it after
        // the refusal.
        w.btnAlterar->setFocus();
        QTest::mouseClick(w.btnAlterar, Qt::LeftButton);
        EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(r.mensagem)});
        EXPECT_EQ(QApplication::focusWidget() == w.edtNovoRegistro, r.focoNoNovo) << r.mensagem;
        EXPECT_EQ(valor("SELECT COUNT(*) FROM ESTOQUEANVISA WHERE REGISTROMS = '" + r1 + "'").toInt(), 2);
    }

    // A registration without a class row is accepted and receives the old class.
    dialogs.clear();
    digitar(w.edtNovoRegistro, novo);
    QTest::mouseClick(w.btnAlterar, Qt::LeftButton);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Registro MS alterado com sucesso!!!")});
    ASSERT_EQ(w.modelo->rowCount(), 1);  // searched again: only L1 keeps the old registration
    EXPECT_EQ(w.modelo->value(0, QStringLiteral("LOTE")).toString(), QStringLiteral("L1"));
    // Only the selected batch L5 moves to the new registration: its stock row, the product's
    // REGMS, and its entry and exit items. The inventory row and stock of L1 keep r1, and the new
    // registration gets a class row copying the old class C.
    const auto reg = [this](const QString& sqlText) { return valor(sqlText).toString(); };
    EXPECT_EQ(reg("SELECT REGISTROMS FROM ESTOQUEANVISA WHERE LOTE = 'L5'"), novo);
    EXPECT_EQ(reg("SELECT REGISTROMS FROM ESTOQUEANVISA WHERE LOTE = 'L1'"), r1);
    EXPECT_EQ(reg("SELECT REGMS FROM PRODUTOS WHERE CODIGO = 'P1'"), novo);
    EXPECT_EQ(reg("SELECT REGISTROMS FROM ITENSENTRADACONTROLADOS WHERE LOTE = 'L5'"), novo);
    EXPECT_EQ(reg("SELECT REGISTROMS FROM ITENSSAIDACONTROLADOS WHERE LOTE = 'L5'"), novo);
    EXPECT_EQ(reg("SELECT REGISTROMS FROM INVENTARIOANVISA WHERE LOTE = 'L1'"), r1);
    EXPECT_EQ(reg("SELECT CLASSETERAPEUTICA FROM REGISTROMS_CLASSETERAPEUTICA WHERE REGISTROMS = '" + novo + "'"),
              QStringLiteral("C"));
    // The stock check must then find no differences; each one found is reported as a separate
    // failure.
    for (const auto& d : data::VerificarEstoque(dm->IBVordane()))
        ADD_FAILURE() << data::DescreverDiferenca(d).toStdString();
}

TEST_F(CorrecaoRegistro, LoteEnviadoNaoEListado) {
    // A status A submission ending yesterday sets the limit to today, so both the inventory batch
    // (ten days ago) and yesterday's entry fall before it. Nothing is listed, and the single
    // not-found message is shown.
    envio(QStringLiteral("A"), hoje.addDays(-10), hoje.addDays(-1));
    movements::TFrmCorrecaoRegistroMS w(nullptr, *dm, sessao);
    mostrar(w);
    digitar(w.edtPesquisa, r1);
    QTest::mouseClick(w.btnPesquisar, Qt::LeftButton);
    EXPECT_EQ(w.modelo->rowCount(), 0);
    EXPECT_EQ(dialogs.messages().size(), 1);
}

}  // namespace
