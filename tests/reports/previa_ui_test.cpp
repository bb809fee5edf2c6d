// The report preview driven offscreen: the first page shown before the report is laid out,
// the rest laid out while the window is open, pages turned by keyboard, saved as PDF.
#include "Pdf.h"
#include "reports/engine/Listagem.h"
#include "reports/engine/Previa.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDirs.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSpinBox>
#include <QTest>

using namespace reports;

namespace {

Relatorio grande(int linhas) {
    auto l = std::make_shared<Listagem>();
    l->titulo = QStringLiteral("PRÉVIA LONGA");
    l->colunas = {{QStringLiteral("Código"), 1}, {QStringLiteral("Nome"), 4}};
    for (int i = 1; i <= linhas; ++i) l->linhas.push_back({QString::number(i), QStringLiteral("NOME %1").arg(i)});
    return MontarListagem(l);
}

// Dark pixels of the painted page (text and lines on white).
int escuros(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2)
            if (qGray(img.pixel(x, y)) < 128) ++n;
    return n;
}

TEST(Previa, ShowsThePageOneBeforeTheLayoutEndsAndTurnsPagesByKeyboard) {
    ScriptedDialogs dialogs;
    testsupport::TestDir dir;
    const Relatorio r = grande(6000);
    const int total = ContarPaginas(r);
    ASSERT_GT(total, 50);

    TPreviaRelatorio w(r);
    // page 1 is painted at once, while only its own layout is done
    EXPECT_FALSE(w.paginacaoCompleta());
    EXPECT_LT(w.paginasConhecidas(), total);
    EXPECT_EQ(w.paginaAtual(), 1);
    const QImage primeira = w.imagemPagina();
    EXPECT_GT(escuros(primeira), 100);
    EXPECT_EQ(w.objectName(), QStringLiteral("PreviewRelatorio"));

    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // the rest is laid out in the background
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.paginacaoCompleta(); }, 120000));
    EXPECT_EQ(w.paginasConhecidas(), total);
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblPaginas"))->text().trimmed(), QStringLiteral("de %1").arg(total));
    // painted again with the report's total instead of the pages known at first
    EXPECT_NE(w.imagemPagina(), primeira);

    QTest::keyClick(&w, Qt::Key_PageDown);
    EXPECT_EQ(w.paginaAtual(), 2);
    EXPECT_NE(w.imagemPagina(), primeira);
    QTest::keyClick(&w, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(w.paginaAtual(), total);
    EXPECT_EQ(w.findChild<QSpinBox*>(QStringLiteral("edtPagina"))->value(), total);
    EXPECT_GT(escuros(w.imagemPagina()), 100);
    QTest::keyClick(&w, Qt::Key_PageDown);  // no page after the last
    EXPECT_EQ(w.paginaAtual(), total);
    QTest::keyClick(&w, Qt::Key_PageUp);
    EXPECT_EQ(w.paginaAtual(), total - 1);
    QTest::keyClick(&w, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(w.paginaAtual(), 1);

    // "Salvar como PDF" writes the whole report
    const QString pdf = dir.file("previa.pdf");
    dialogs.answerFile(pdf);
    w.findChild<QAction*>(QStringLiteral("SalvarPdf"))->trigger();
    const QStringList paginas = reportstest::PaginasPdf(pdf);
    ASSERT_EQ(paginas.size(), total);
    EXPECT_TRUE(reportstest::Simples(paginas.last()).contains(QStringLiteral("Página: %1 de %1").arg(total)));
    EXPECT_TRUE(dialogs.messages().isEmpty());

    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

// Turning to a page not laid out yet lays it out then, without waiting for the rest.
TEST(Previa, APageAheadOfTheLayoutIsLaidOutWhenAskedFor) {
    const Relatorio r = grande(6000);
    TPreviaRelatorio w(r);
    ASSERT_FALSE(w.paginacaoCompleta());
    const int alvo = w.paginasConhecidas() + 20;
    w.irParaPagina(alvo);
    EXPECT_EQ(w.paginaAtual(), alvo);
    EXPECT_GT(w.paginasConhecidas(), alvo);
    EXPECT_FALSE(w.paginacaoCompleta());
    EXPECT_GT(escuros(w.imagemPagina()), 100);
}

}  // namespace
