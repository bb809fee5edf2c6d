// What every window shares: start-up failures, Enter on buttons, both themes readable, exact
// captions, mnemonics, the backdrop, and the users' blank-name rule, on the real windows.
#include "app/FFuncionarios.h"
#include "app/FLogin.h"
#include "app/FMenuSNGPC.h"
#include "app/Inicializacao.h"
#include "app/JanelasTeste.h"
#include "app/USessao.h"
#include "common/GridModel.h"
#include "common/Janelas.h"
#include "support/BancoTeste.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QUuid>
#include <QVBoxLayout>

using testes::conectar;
using testes::criarUsuario;
using testes::esperar;
using testes::RoteiroModais;
using testes::todasPermissoes;
using testsupport::BancoTeste;

namespace {

// Relative luminance: each sRGB channel is linearised (values up to 0.03928 are divided by 12.92,
// the rest raised to the power 2.4) and then weighted. White gives 1.0 and black gives 0.
double luminancia(const QColor& c) {
    auto canal = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * canal(c.redF()) + 0.7152 * canal(c.greenF()) + 0.0722 * canal(c.blueF());
}

// The ratio does not depend on argument order and ranges from 1 (equal colours) to 21 (white on
// black: 1.05 / 0.05).
double contraste(const QColor& a, const QColor& b) {
    const double la = luminancia(a), lb = luminancia(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The most frequent colour of a region (its background) and how many pixels stand out from it by
// at least `minimo` of contrast ratio.
std::pair<QColor, int> fundoEDestaques(const QImage& img, const QRect& r, double minimo) {
    // Counts each exact RGB value in the rectangle; the bounds are inclusive, so the rectangle
    // must lie inside the image.
    QHash<QRgb, int> conta;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) ++conta[img.pixel(x, y)];
    // On a tie the first colour in hash iteration order wins. An empty rectangle returns black
    // with no highlights.
    QRgb fundo = 0;
    int maior = -1;
    for (auto it = conta.begin(); it != conta.end(); ++it)
        if (it.value() > maior) {
            maior = it.value();
            fundo = it.key();
        }
    int destaques = 0;
    // The background itself has a ratio of 1, so it never counts when minimo is above 1.
    // Anti-aliased pixels below the threshold are left out.
    for (auto it = conta.begin(); it != conta.end(); ++it)
        if (contraste(QColor(it.key()), QColor(fundo)) >= minimo) destaques += it.value();
    return {QColor(fundo), destaques};
}

// A fresh database with the company and user ANA (password "a1", every permission). TearDown
// restores the light theme so the next test does not inherit the dark one.
class Estrutura : public ::testing::Test {
protected:
    void SetUp() override {
        dm = conectar(banco);
        testes::preencherEmpresa(*dm);
        usuario = criarUsuario(*dm, "ANA", "a1", todasPermissoes());
    }
    void TearDown() override { AplicarTema(false); }

    BancoTeste banco;
    ScriptedDialogs dialogs;
    std::unique_ptr<data::TDatacliente> dm;
    int usuario = 0;
};

TEST(EstruturaInicio, ADamagedDatabaseShowsWhatFailedAndEndsWithAFailureStatus) {
    using R = app::Inicializacao::Resultado;
    struct Caso {
        const char* descricao;
        std::function<void(BancoTeste&)> estragar;
        R esperado;
        QString prefixo;
    };
    // Two damaged databases: the file overwritten with 8192 'x' bytes must fail at connection, and
    // a dropped table must fail at start-up, each with its own sentence prefix.
    const Caso casos[] = {
        {"a file that is no database",
         [](BancoTeste& b) {
             QFile f(b.caminho());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(QByteArray(8192, 'x'));
         },
         R::FalhaConexao, "Falha ao conectar ao banco de dados: "},
        {"a missing table", [](BancoTeste& b) { conectar(b)->Executar("DROP TABLE PRESCRITORES"); }, R::FalhaInicio,
         "Falha ao iniciar o programa: "},
    };
    for (const Caso& c : casos) {
        BancoTeste banco;
        c.estragar(banco);
        ScriptedDialogs dialogs;
        app::EtapasInicializacao etapas = app::etapasPadrao();
        // Upgrade, imports and waiting become no-ops, so only the remaining default steps run
        // against the damaged database.
        etapas.atualizarBanco = [](data::TDatacliente&) { return app::ResultadoBanco{}; };
        etapas.importarPrescritores = [](data::TDatacliente&) {};
        etapas.importarGuiaFarmacia = [](data::TDatacliente&) {};
        etapas.importarInsumos = [](data::TDatacliente&, const QString&) {};
        etapas.aguardar = [](int) {};
        app::Inicializacao ini(banco.pasta(), etapas);
        // A fresh UUID-based name for each case, so the single-instance check never meets another
        // copy or an earlier case.
        ini.nomeInstancia = QStringLiteral("fv-teste-") + QUuid::createUuid().toString(QUuid::Id128);
        const R r = ini.executar();
        EXPECT_EQ(r, c.esperado) << c.descricao;
        EXPECT_NE(app::Inicializacao::codigoSaida(r), 0) << c.descricao;
        const QStringList erros = dialogs.texts(ScriptedDialogs::Kind::Error);
        // Exactly one error dialog: a failed start-up must not pile up further messages.
        ASSERT_EQ(erros.size(), 1) << c.descricao;
        EXPECT_TRUE(erros.front().startsWith(c.prefixo)) << erros.front().toStdString();
        // The engine's own text follows the Portuguese sentence.
        EXPECT_GT(erros.front().size(), c.prefixo.size() + 5) << c.descricao;
    }
}

// A new login window for each case. Return in the password field moves focus to OK, and the second
// Return presses whichever button has focus: OK emits aceito, Cancel emits abandonado.
TEST_F(Estrutura, EnterPressesTheFocusedButtonOfTheLogin) {
    struct Caso {
        const char* botao;
        bool aceito;
    };
    for (const Caso c : {Caso{"btnOk", true}, Caso{"btnCancelar", false}}) {
        app::Tfrm_LOGIN login(*dm);
        QSignalSpy aceito(&login, &app::Tfrm_LOGIN::aceito);
        QSignalSpy abandonado(&login, &app::Tfrm_LOGIN::abandonado);
        login.show();
        QApplication::setActiveWindow(&login);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&login));
        QTest::keyClicks(login.campoSenha(), "a1");
        QTest::keyClick(login.campoSenha(), Qt::Key_Return);  // Enter moves on to OK
        ASSERT_EQ(QApplication::focusWidget(), login.botaoOk()) << c.botao;
        if (QLatin1String(c.botao) == QLatin1String("btnCancelar")) login.botaoCancelar()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(aceito.count(), c.aceito ? 1 : 0) << c.botao;
        EXPECT_EQ(abandonado.count(), c.aceito ? 0 : 1) << c.botao;
    }
}

TEST_F(Estrutura, ListTitlesAndOptionsAreReadableInBothThemes) {
    criarUsuario(*dm, "BRUNO", "b", {"CADASTRO"});
    // The same checks run for the light theme, then the dark one.
    for (const bool escuro : {false, true}) {
        AplicarTema(escuro);
        app::TFuncionarios w(*dm, usuario, false);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.modelo()->OrdenarGrid(1);  // one sorted title, one plain
        QHeaderView* cab = w.lista()->horizontalHeader();
        const QImage img = cab->grab().toImage();
        for (int s = 0; s < w.modelo()->columnCount(); ++s) {
            // A section with no colour of its own from the model falls back to the header's
            // palette Button/ButtonText pair.
            const QVariant fundo = w.modelo()->headerData(s, Qt::Horizontal, Qt::BackgroundRole);
            const QVariant texto = w.modelo()->headerData(s, Qt::Horizontal, Qt::ForegroundRole);
            const QColor bg = fundo.isValid() ? fundo.value<QBrush>().color() : cab->palette().color(QPalette::Button);
            const QColor fg =
                texto.isValid() ? texto.value<QBrush>().color() : cab->palette().color(QPalette::ButtonText);
            // 4.5 is the ratio required between the title's text and its background, for both the
            // sorted and the plain sections.
            EXPECT_GE(contraste(bg, fg), 4.5) << "theme " << escuro << " section " << s;
            // And on screen: the title's letters stand out of the section's background.
            const QRect r(cab->sectionViewportPosition(s) + 2, 2, cab->sectionSize(s) - 4, cab->height() - 4);
            const auto [corFundo, destaques] = fundoEDestaques(img, r.intersected(img.rect()), 3.0);
            // At least 15 pixels must differ from the section's most frequent colour by a ratio of
            // 3 or more.
            EXPECT_GE(destaques, 15) << "theme " << escuro << " section " << s;
        }

        // A radio button's ring stands out of the window's colour (as much as the light theme's does;
        // Fusion's dark ring, darker than the window, did not).
        QWidget janela;
        auto* lay = new QVBoxLayout(&janela);
        auto* opcao = new QRadioButton(QStringLiteral("ARQUIVO XML DE MOVIMENTAÇÕES"), &janela);
        lay->addWidget(opcao);
        janela.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
        const QImage radio = opcao->grab().toImage();
        // The left strip, up to 20 pixels wide and the widget's full height, holds the ring; at
        // least 12 pixels must differ from the window colour by a ratio of 1.5.
        const int lado = std::min(radio.height(), 20);
        const auto [corJanela, anel] = fundoEDestaques(radio, QRect(0, 0, lado, radio.height()), 1.5);
        EXPECT_GE(anel, 12) << "theme " << escuro;
    }
}

TEST_F(Estrutura, AUserWithABlankNameIsRefused) {
    app::TFuncionarios w(*dm, usuario, false);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const int antes = dm->ConsultarValor("SELECT COUNT(*) FROM FUNCIONARIOS").toInt();
    // Three spaces are typed as the new name. Saving returns false, shows the single message, puts
    // focus back on the name and keeps the form in editing, with no row added.
    w.BtnNovoClick();
    QTest::keyClicks(w.campoNome(), "   ");
    EXPECT_FALSE(w.BtnGravarClick());
    EXPECT_EQ(dialogs.messages(), QStringList{"É obrigatório o preenchimento do Nome do usuário!!!"});
    EXPECT_EQ(w.focusWidget(), w.campoNome());
    EXPECT_TRUE(w.editando());
    EXPECT_EQ(dm->ConsultarValor("SELECT COUNT(*) FROM FUNCIONARIOS").toInt(), antes);
    // Renaming an existing user to blanks is refused the same way.
    w.BtnCancelarClick();
    ASSERT_TRUE(w.selecionar(usuario));
    w.campoNome()->selectAll();
    QTest::keyClick(w.campoNome(), Qt::Key_Delete);
    EXPECT_FALSE(w.BtnGravarClick());
    EXPECT_EQ(app::LerUsuario(*dm, usuario)->nome, "ANA");
}

TEST_F(Estrutura, CaptionsAreExactlyTheRequiredOnes) {
    // A started session supplies the real main window, whose caption is checked below.
    app::Sessao sessao(*dm, false);
    ASSERT_TRUE(sessao.iniciar());
    // No display name is set: the platform would append it to every caption.
    const QString nome = QApplication::applicationName();
    // If the display name follows a changed application name, none was set. The original name is
    // restored before the caption checks.
    QApplication::setApplicationName(QStringLiteral("outro-nome"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "outro-nome");
    QApplication::setApplicationName(nome);
    EXPECT_EQ(nome, "Farmavigil");
    EXPECT_EQ(sessao.principal()->windowTitle(), "Farmavigil");
    app::TFuncionarios w(*dm, usuario, false);
    EXPECT_EQ(w.windowTitle(), "Cadastro de Usuários");
}

// Opens the main window with an inventory and a no-op backup, then makes it active so key presses
// reach it. TearDown destroys the window before the theme is reset.
class JanelaPrincipal : public Estrutura {
protected:
    void abrir() {
        testes::gravarInventario(*dm, 1);
        w = std::make_unique<app::TF_MenuSNGPC>(*dm);
        w->CodigoUsuario = usuario;
        w->executarBackupAutomatico = [](bool) {};
        w->show();
        ASSERT_TRUE(esperar([this] { return w->exibido(); }));
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    void TearDown() override {
        w.reset();
        Estrutura::TearDown();
    }
    std::unique_ptr<app::TF_MenuSNGPC> w;
};

TEST_F(JanelaPrincipal, EveryMenuAndLargeButtonHasItsOwnAltLetter) {
    abrir();
    QSet<QString> letras;
    // Every top-level menu needs a mnemonic, and no two may share one; the set size equal to the
    // menu count confirms it.
    for (QAction* a : w->menuBar()->actions()) {
        const QKeySequence atalho = QKeySequence::mnemonic(a->text());
        ASSERT_FALSE(atalho.isEmpty()) << a->text().toStdString();
        EXPECT_FALSE(letras.contains(atalho.toString())) << a->text().toStdString();
        letras << atalho.toString();
    }
    EXPECT_EQ(letras.size(), w->menuBar()->actions().size());
    // Each large button carries the same Alt letter as the menu it stands for.
    for (const QString& t : w->titulosBotoes())
        EXPECT_EQ(QKeySequence::mnemonic(w->botao(t)->text()), QKeySequence::mnemonic(w->menu(t)->title()))
            << t.toStdString();

    // Alt+L opens the reports menu.
    QTest::keyClick(w->windowHandle(), Qt::Key_L, Qt::AltModifier);
    EXPECT_TRUE(esperar([this] { return QApplication::activePopupWidget() == w->menu("Relatórios"); }, 3000));
    // Closes the popup so it does not carry over into later tests.
    if (QWidget* p = QApplication::activePopupWidget()) p->close();
}

TEST_F(JanelaPrincipal, TheBackdropDimsTheMainWindowWithoutBlackingItOut) {
    abrir();
    // A point 20 pixels in from the left at mid-height of the central widget, mapped to window
    // coordinates so it can be read from the window's grab.
    const QPoint ponto = w->centralWidget()->mapTo(w.get(), QPoint(20, w->centralWidget()->height() / 2));
    const QColor antes = w->grab().toImage().pixelColor(ponto);
    QColor durante;
    bool filhoDaPrincipal = false;
    RoteiroModais roteiro;
    // The hook runs while the dialog is modal. It checks that the backdrop is a visible child
    // widget covering the whole window, not a separate window, samples the same point and closes
    // the dialog.
    roteiro.quando("JanelaTeste", [&](QWidget* j) {
        auto* fundo = w->findChild<TFRMBlack*>();
        filhoDaPrincipal = fundo && !fundo->isWindow() && fundo->geometry() == w->rect() && fundo->isVisible();
        durante = w->grab().toImage().pixelColor(ponto);
        j->close();
    });
    AbrirJanela(w.get(), [](QWidget* pai) {
        auto* d = new QDialog(pai);
        d->setObjectName("JanelaTeste");
        return d;
    });
    EXPECT_TRUE(roteiro.concluido());
    EXPECT_TRUE(filhoDaPrincipal);
    EXPECT_LT(durante.lightness(), antes.lightness());
    // The lightness must drop but stay above 30 on the 0–255 scale, and the backdrop must be gone
    // once the dialog closes.
    EXPECT_GT(durante.lightness(), 30) << "the backdrop must dim, not black out";
    EXPECT_TRUE(w->findChildren<TFRMBlack*>().isEmpty());
}

}  // namespace
