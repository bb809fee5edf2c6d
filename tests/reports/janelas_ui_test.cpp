// The report windows driven offscreen: options, "Gerar Relatório" by keyboard, the preview
// saving the PDF, refusals shown as messages, header data and list selection saved.
#include "Fixture.h"
#include "Pdf.h"
#include "data/Sessao.h"
#include "reports/FRelatorios.h"
#include "reports/Relatorios.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDirs.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

using namespace reports;
using namespace reportstest;

namespace {

// Watches for the report preview; when it opens, saves it as PDF to `arquivo` and closes it.
class Preview {
public:
    // Queues the file the save dialog will answer, then polls every 10 ms for the modal preview by
    // its object name. It must be built before the step that opens the preview, because the
    // preview's modal loop is what keeps the timer firing.
    Preview(ScriptedDialogs& d, const QString& arquivo) {
        d.answerFile(arquivo);
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!w || !w->isVisible() || w->objectName() != QLatin1String("PreviewRelatorio")) return;
            // Stopping after the first match means each watcher handles one preview only.
            timer_.stop();
            ++abertas;
            // Saving through the preview's own action writes the PDF that the test reads back.
            // reject() then closes the modal dialog, so the step that opened it returns.
            if (auto* a = w->findChild<QAction*>(QStringLiteral("SalvarPdf"))) a->trigger();
            w->reject();
        });
        timer_.start();
    }
    // Previews seen. The timer stops after the first, so this is 0 or 1.
    int abertas = 0;

private:
    QTimer timer_;
};

class Janelas : public Farmacia {
protected:
    // Shows and activates the window, then presses Return on the focused generate button, so the
    // keyboard path is exercised. A failed ASSERT here returns only from this helper; the calling
    // test goes on.
    void gerar(QDialog& w) {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        auto* botao = w.findChild<QPushButton*>(QStringLiteral("btnGerar"));
        ASSERT_TRUE(botao);
        // The ampersand marks R as the button's mnemonic letter.
        EXPECT_EQ(botao->text(), QStringLiteral("Gerar &Relatório"));
        botao->setFocus();
        QTest::keyClick(botao, Qt::Key_Return);
    }
    // Answers file dialogs and records every message shown, which tests compare at the end.
    ScriptedDialogs dialogs;
    testsupport::TestDir dir;
};

TEST_F(Janelas, BspoSavesTheHeaderAndListsAndPreviewsTheReport) {
    insumo("123", "ALFA JANELA", "A1");
    entrada(dia(5, 5), {Item{"I", "123", "", "LI", "50"}});
    TBSPO w(*dm);
    EXPECT_EQ(w.windowTitle(), "B.S.P.O.");
    // No saved list row existed, so the window starts with every list checked.
    EXPECT_EQ(w.listasMarcadas(), kListas);  // the row was created with every list
    // A checked list is stored under its own name. After generating, the unchecked C5 list is
    // expected to read "XX".
    EXPECT_EQ(dm->ConsultarValor("SELECT D1 FROM LISTARELATORIOSANVISA WHERE RELATORIO = 'BSPO'").toString(), "D1");
    auto* licenca = w.findChild<QLineEdit*>("edtNUMEROLICENCA");
    ASSERT_TRUE(licenca);
    EXPECT_EQ(licenca->text(), "LIC-77");
    licenca->setText("LIC-NOVA");
    w.findChild<QCheckBox*>("chkC5")->setChecked(false);
    w.findChild<QSpinBox*>("edtExercicio")->setValue(ano);
    // Choosing the second quarter of the chosen year fills the period from 1 April to 30 June.
    w.findChild<QRadioButton*>("rbTrimestre2")->click();
    EXPECT_EQ(w.findChild<QLineEdit*>("edtDataInicial")->text(), DataParaTexto(dia(4, 1)));
    EXPECT_EQ(w.findChild<QLineEdit*>("edtDataFinal")->text(), DataParaTexto(dia(6, 30)));
    const QString pdf = dir.file("bspo.pdf");
    Preview preview(dialogs, pdf);
    // Generating saves the edited licence and the list marks, then opens the preview. The two
    // queries after the preview confirm both were written.
    gerar(w);
    EXPECT_EQ(preview.abertas, 1);
    EXPECT_EQ(dm->ConsultarValor("SELECT NUMEROLICENCA FROM PADRAO").toString(), "LIC-NOVA");
    EXPECT_EQ(dm->ConsultarValor("SELECT C5 FROM LISTARELATORIOSANVISA WHERE RELATORIO = 'BSPO'").toString(), "XX");
    const QString t = Simples(TextoPdf(pdf));
    EXPECT_TRUE(t.contains("Número da Licença de Funcionamento LIC-NOVA")) << t.toStdString();
    // The material code prints padded to five digits and the quantity to six decimals.
    EXPECT_TRUE(t.contains("00123 ALFA JANELA 50,000000"));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join('\n').toStdString();
}

TEST_F(Janelas, ListButtonsAndCancel) {
    TBMPO w(*dm);
    // The default set of checked lists for this window; "Marcar Padrão" must restore exactly this
    // set.
    EXPECT_EQ(w.listasMarcadas(), QStringList({"A1", "A2", "A3", "B2", "C4"}));
    w.findChild<QPushButton*>("btnDesmarcarTodas")->click();
    EXPECT_TRUE(w.listasMarcadas().isEmpty());
    w.findChild<QPushButton*>("btnMarcarTodas")->click();
    EXPECT_EQ(w.listasMarcadas(), kListas);
    w.findChild<QPushButton*>("btnMarcarPadrao")->click();
    EXPECT_EQ(w.listasMarcadas(), QStringList({"A1", "A2", "A3", "B2", "C4"}));
    w.findChild<QLineEdit*>("edtBMPOREGIAO")->setText("NORTE");
    w.findChild<QCheckBox*>("chkC1")->setChecked(true);
    // Cancelling discards unsaved edits: the region field and the C1 box revert to their stored
    // values.
    w.findChild<QPushButton*>("btnCancelar")->click();
    EXPECT_EQ(w.findChild<QLineEdit*>("edtBMPOREGIAO")->text(), "");
    EXPECT_FALSE(w.findChild<QCheckBox*>("chkC1")->isChecked());
    w.findChild<QLineEdit*>("edtBMPOREGIAO")->setText("NORTE");
    // Saving writes the region to PADRAO straight away, without generating a report.
    w.findChild<QPushButton*>("btnGravar")->click();
    EXPECT_EQ(dm->ConsultarValor("SELECT BMPOREGIAO FROM PADRAO").toString(), "NORTE");

    TRMNRB b(*dm);
    // This window offers only list B2, so there is no checkbox for A1.
    EXPECT_EQ(b.listasMarcadas(), QStringList({"B2"}));
    EXPECT_FALSE(b.findChild<QCheckBox*>("chkA1"));
    auto* mes = b.findChild<QLineEdit*>("edtMes");
    mes->setText(QStringLiteral("02/2024"));
    // Typing a month fills the period's last day; 2024 is a leap year, so February ends on the
    // 29th.
    EXPECT_EQ(b.findChild<QLineEdit*>("edtDataFinal")->text(), "29/02/2024");
    mes->setText(QStringLiteral("13/2024"));
    // An invalid month is refused with a message. No preview watcher is set up, and none is
    // expected.
    gerar(b);
    EXPECT_EQ(dialogs.messages(), QStringList({"'13/2024' não é um mês válido"}));
}

TEST_F(Janelas, OptionWindowsPreviewTheirReports) {
    produto("P1", "REMEDIO JANELA", "CX 10");
    entrada(hoje, {Item{"M", "P1", "1000000000001", "L1", "4"}});
    sql("INSERT INTO CLIENTES (CODIGO, NOME) VALUES (1, 'CLIENTE JANELA')");
    struct Caso {
        std::function<QDialog*()> criar;
        const char* titulo;
        const char* texto;
    };
    const Caso casos[] = {
        {[&] { return new TFrmLivro(*dm); }, "Livro de Registro", "Livro Eletrônico de Medicamentos"},
        {[&] { return new TRelMovimentacao(*dm); }, "Relatório de Movimentações",
         "RELATÓRIO DE ENTRADA DE MEDICAMENTOS"},
        {[&] { return new TVencLotes(*dm); }, "Vencimento de Lotes", "RELATÓRIO DE VENCIMENTO DE MEDICAMENTOS"},
        {[&] { return new TRelCompradores(*dm); }, "Relatório de Compradores", "CLIENTE JANELA"},
        {[&] { return new TRelEstoqueAnvisa(*dm); }, "Relatório de Estoque", "REMEDIO JANELA CX 10 L1 4,000"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        // Owned per case so each dialog is deleted before the next is created; each case gets its
        // own watcher and PDF file.
        std::unique_ptr<QDialog> w(c.criar());
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.titulo));
        const QString pdf = dir.file(QStringLiteral("o%1.pdf").arg(++n));
        Preview preview(dialogs, pdf);
        gerar(*w);
        EXPECT_EQ(preview.abertas, 1) << c.titulo;
        EXPECT_TRUE(Simples(TextoPdf(pdf)).contains(QString::fromUtf8(c.texto))) << c.titulo;
    }
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join('\n').toStdString();
}

TEST_F(Janelas, RefusalsAreShownAndNothingIsPreviewed) {
    inventario(hoje.addDays(-5), {Item{"M", "P1", "1000000000001", "L1", "3"}});
    TRelMovimentacao m(*dm);
    // The option combination set here is expected to yield the transformed-transfer refusal, the
    // first message in the list. Switching to rbMovimento1 in between is expected to relabel the
    // "somente" checkbox.
    m.findChild<QRadioButton*>("rbMovimento3")->click();
    m.findChild<QRadioButton*>("rbTipo2")->click();
    m.findChild<QRadioButton*>("rbMovimento1")->click();
    EXPECT_EQ(m.findChild<QCheckBox*>("chkSomenteNota")->text(), "Exibir somente a &receita n°");
    m.findChild<QRadioButton*>("rbMovimento3")->click();
    gerar(m);
    TRelEstoqueAnvisa e(*dm);
    e.findChild<QRadioButton*>("rbEstoqueNaData")->click();
    // Six days back is one day before the inventory dated five days back, so the stock report
    // refuses it.
    e.findChild<QLineEdit*>("edtData")->setText(DataParaTexto(hoje.addDays(-6)));
    gerar(e);
    TFrmLivro l(*dm);
    // 31 February does not exist; the refusal must also return focus to this field.
    l.findChild<QLineEdit*>("edtDe")->setText("31/02/2020");
    gerar(l);
    EXPECT_EQ(dialogs.messages(),
              QStringList({"Não existe a rotina de transferência com medicamentos transformados!!!",
                           QString::fromUtf8(MensagemEstoqueAntesInventario), "'31/02/2020' não é uma data válida"}));
    EXPECT_TRUE(l.findChild<QLineEdit*>("edtDe")->hasFocus());
}

TEST_F(Janelas, StockReportWaitsForTheInventory) {
    // No inventory is recorded in this test, so opening the stock report only shows the waiting
    // message.
    AbrirRelEstoqueAnvisa(nullptr, *dm, data::Sessao{});
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().startsWith(
        "O relatório de estoque estará disponível somente após a confirmação do inventário!!!"));
}

TEST_F(Janelas, BatchMovementPreviewFromTheRegistries) {
    insumo("123", "INSUMO HIST", "A1");
    entrada(hoje, {Item{"I", "123", "", "LI", "10"}});
    const QString pdf = dir.file("lote.pdf");
    Preview preview(dialogs, pdf);
    // Opened directly for material 123, batch LI; the preview watcher saves what it shows.
    AbrirRelatorioMovimentoLote(nullptr, *dm, data::Sessao{}, QLatin1Char('I'), "123", "LI");
    EXPECT_EQ(preview.abertas, 1);
    const QString t = Simples(TextoPdf(pdf));
    EXPECT_TRUE(t.contains("RELATÓRIO DE MOVIMENTAÇÃO DE LOTES"));
    EXPECT_TRUE(t.contains("INSUMO HIST - LOTE: LI"));
    EXPECT_TRUE(t.contains("Total de Movimentações: 1"));
}

}  // namespace
