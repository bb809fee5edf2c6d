/*
 * Drives the shared window helpers with real key and mouse events. It covers the Enter-moves-focus
 * filter on a dialog of mixed widgets, the Sim/Não and OK boxes of QtDialogs, the TAguarde prompt
 * and the TProgresso window. It also covers the PopCopiarMS menu, which copies a grid row's
 * REGISTROMS value, and header-click sorting on a grid set up by attachGrid. Modal dialogs are
 * answered by a zero-delay timer queued before the blocking call, so the key press runs inside the
 * dialog's own event loop.
 */
#include "common/Dialogs.h"
#include "common/EnterMoveFocusFilter.h"
#include "common/FAguarde.h"
#include "common/FProgresso.h"
#include "common/GridModel.h"
#include "common/PopCopiarMS.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A data-entry window: three fields, a search box, a notes box and a button.
class EnterFilterTest : public testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&dialog);
        // Layout order is the focus order, so Enter from first lands on search and Enter from
        // second lands on notes.
        for (QWidget* w : std::initializer_list<QWidget*>{first, search, second, notes, button, third})
            layout->addWidget(w);
        // This property marks the line edit whose Enter the filter must leave alone.
        search->setProperty("searchBox", true);
        // Starts without auto-default; ButtonsAreClickedNotSkipped tries both settings.
        button->setAutoDefault(false);
        // Installed on this dialog only; OtherWindowsAreNotAffected depends on that.
        installEnterMoveFocus(&dialog);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    QDialog dialog;
    // Members are built in declaration order, so dialog exists before these children are parented
    // to it, and it deletes them.
    QLineEdit* first = new QLineEdit(&dialog);
    QLineEdit* search = new QLineEdit(&dialog);
    QLineEdit* second = new QLineEdit(&dialog);
    QPlainTextEdit* notes = new QPlainTextEdit(&dialog);
    QPushButton* button = new QPushButton(QStringLiteral("Gravar"), &dialog);
    QLineEdit* third = new QLineEdit(&dialog);
};

TEST_F(EnterFilterTest, EnterMovesToTheNextFieldLikeTab) {
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_TRUE(search->hasFocus());
    second->setFocus();
    // The keypad Enter, which carries KeypadModifier, is expected to behave like Return.
    QTest::keyClick(second, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(notes->hasFocus());
}

TEST_F(EnterFilterTest, SearchBoxesKeepTheirEnter) {
    QSignalSpy returnPressed(search, &QLineEdit::returnPressed);
    search->setFocus();
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_TRUE(search->hasFocus());
    // The line edit still receives Enter: returnPressed fires once and focus does not move.
    EXPECT_EQ(returnPressed.count(), 1);
}

TEST_F(EnterFilterTest, MultiLineEditsGetANewLine) {
    notes->setFocus();
    QTest::keyClicks(notes, "a");
    QTest::keyClick(notes, Qt::Key_Return);
    QTest::keyClicks(notes, "b");
    EXPECT_TRUE(notes->hasFocus());
    // In a multi-line edit Return inserts a line break instead of moving focus.
    EXPECT_EQ(notes->toPlainText(), "a\nb");
}

TEST_F(EnterFilterTest, ButtonsAreClickedNotSkipped) {
    // Once whether or not the button is an auto-default one, and never twice.
    for (const bool autoDefault : {true, false}) {
        button->setAutoDefault(autoDefault);
        QSignalSpy clicked(button, &QPushButton::clicked);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Return);
        // Exactly one click in each mode, and focus stays on the button.
        EXPECT_EQ(clicked.count(), 1) << autoDefault;
        EXPECT_TRUE(button->hasFocus()) << autoDefault;
    }
}

TEST_F(EnterFilterTest, OtherWindowsAreNotAffected) {
    QDialog other;
    auto* a = new QLineEdit(&other);
    auto* b = new QLineEdit(&other);
    auto* layout = new QVBoxLayout(&other);
    layout->addWidget(a);
    layout->addWidget(b);
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    a->setFocus();
    QTest::keyClick(a, Qt::Key_Return);
    // Without the filter, Return in a line edit leaves focus where it was.
    EXPECT_TRUE(a->hasFocus());
}

// Texts of the buttons of the message box on screen; then presses `key` on it.
void answerBox(QStringList* buttons, Qt::Key key) {
    // Queued before the blocking call, so it runs inside the message box's modal loop. ASSERT_NE
    // returns only from the lambda. The caller's list must outlive the dialog.
    QTimer::singleShot(0, [buttons, key] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons()) buttons->append(b->text());
        QTest::keyClick(box, key);
    });
}

TEST(QtDialogs, AsksWithSimAndNao) {
    QtDialogs dialogs;
    QStringList buttons;
    answerBox(&buttons, Qt::Key_Return);
    EXPECT_TRUE(dialogs.question(nullptr, "Confirmação", "Confirma a exclusão ?"));
    // Sorted so the check does not depend on the order the box lays out its buttons.
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({"Não", "Sim"}));

    buttons.clear();
    answerBox(&buttons, Qt::Key_Escape);
    // Escape on the question gives false.
    EXPECT_FALSE(dialogs.question(nullptr, "Confirmação", "Confirma a exclusão ?"));

    buttons.clear();
    answerBox(&buttons, Qt::Key_Return);
    dialogs.warning(nullptr, "Atenção", "CNPJ inválido.");
    EXPECT_EQ(buttons, QStringList({"OK"}));
}

TEST(TAguarde, EnterAnswersYesAndEscNo) {
    // The QPointer goes null when the dialog deletes itself, which the test expects once exec
    // returns.
    QPointer<TAguarde> yes = new TAguarde(QStringLiteral("Coloque o pen drive e tecle ENTER."));
    EXPECT_TRUE(yes->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(yes->message(), "Coloque o pen drive e tecle ENTER.");
    // With yes as context object, the timer is dropped if the dialog is gone before it fires.
    QTimer::singleShot(0, yes, [yes] { QTest::keyClick(yes, Qt::Key_Return); });
    EXPECT_EQ(yes->exec(), QDialog::Accepted);
    EXPECT_TRUE(yes.isNull());  // freed when closed

    // ask builds its own prompt, so the timer finds it as the active modal widget.
    QTimer::singleShot(0, [] {
        auto* prompt = qobject_cast<TAguarde*>(QApplication::activeModalWidget());
        ASSERT_NE(prompt, nullptr);
        QTest::keyClick(prompt, Qt::Key_Escape);
    });
    EXPECT_FALSE(TAguarde::ask(QStringLiteral("Continuar?")));
}

TEST(TProgresso, ShowsTextAndPositionAndFreesItselfWhenClosed) {
    QPointer<TProgresso> p = new TProgresso;
    EXPECT_EQ(p->windowTitle(), "Aguarde o Processamento...");
    EXPECT_EQ(p->text(), "Processando dados...");
    p->show();
    p->setMaximum(3);
    for (int i = 1; i <= 3; ++i) {
        p->setText(QStringLiteral("Importando Prescritores de SP"));
        p->setPosition(i);
        p->processEvents();
    }
    EXPECT_EQ(p->position(), 3);
    EXPECT_EQ(p->text(), "Importando Prescritores de SP");
    // Escape must not close it.
    QTest::keyClick(p, Qt::Key_Escape);  // the user cannot dismiss it
    EXPECT_TRUE(p->isVisible());
    p->close();
    // Runs pending deferred deletions so that the self-deletion after close has taken place before
    // the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(p.isNull());
}

class PopCopiarMSTest : public testing::Test {
protected:
    void SetUp() override {
        model.setColumns({"CODIGO", "NOME", "REGISTROMS"});
        // REGISTROMS is column 2; row 1 is DIAZEPAM.
        model.setRows({{1, "RIVOTRIL", "1010001920011"}, {2, "DIAZEPAM", "1057304120017"}});
        attachGrid(&view, &model);
        PopCopiarMS(&view);
        // Marker text that shows whether a copy happened.
        QGuiApplication::clipboard()->setText("antes");
    }

    void triggerMenuEntry(const QString& text) {
        // The menu is looked up by object name among the view's children, so PopCopiarMS must
        // already have run.
        auto* menu = view.findChild<QMenu*>("PopCopiarMS");
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions()) {
            if (a->text() == text) {
                a->trigger();
                return;
            }
        }
        // Reached only when no action matched; FAIL returns from this helper only.
        FAIL() << "no menu entry " << text.toStdString();
    }

    GridModel model;
    QTableView view;
};

TEST_F(PopCopiarMSTest, CopiesTheCurrentRowWithAndWithoutMask) {
    view.setCurrentIndex(model.index(1, 0));
    triggerMenuEntry(QStringLiteral("Copiar Registro MS sem máscara"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "1057304120017");
    triggerMenuEntry(QStringLiteral("Copiar Registro MS com máscara"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "1.0573.0412.001-7");

    // The current cell is in the NOME column, yet the REGISTROMS value of that row is copied.
    view.setCurrentIndex(model.index(0, 1));
    EXPECT_TRUE(CopiarRegistroMS(&view, true));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "1.0100.0192.001-1");
}

TEST_F(PopCopiarMSTest, NothingHappensWithoutARegistroMSColumnOrRow) {
    // No current index has been set yet, so nothing is copied.
    EXPECT_FALSE(CopiarRegistroMS(&view, false));  // no current row yet
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "antes");

    // With no REGISTROMS column, neither the menu entry nor the direct call touches the clipboard.
    model.setColumns({"CODIGO", "DCB"});
    model.setRows({{1, "04587"}});
    view.setCurrentIndex(model.index(0, 0));
    triggerMenuEntry(QStringLiteral("Copiar Registro MS sem máscara"));
    EXPECT_FALSE(CopiarRegistroMS(&view, true));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "antes");
}

TEST(AttachGrid, HeaderClicksSortTheList) {
    GridModel model;
    model.setColumns({"CODIGO", "NOME"}, {"Código", "Nome"});
    model.setRows({{2, "B"}, {1, "A"}, {3, "C"}});
    QTableView view;
    attachGrid(&view, &model);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    QHeaderView* header = view.horizontalHeader();
    // Centre of column 1's header, in header viewport coordinates.
    const QPoint nameTitle(header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, nameTitle);
    EXPECT_EQ(model.value(0, "NOME").toString(), "A");
    // The first click sorts ascending and marks the title ▲; the second reverses to descending,
    // putting C first, and marks it ▼.
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Nome ▲");
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, nameTitle);
    EXPECT_EQ(model.value(0, "NOME").toString(), "C");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Nome ▼");
}

}  // namespace
