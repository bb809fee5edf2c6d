// The registry window base, driven offscreen over a registry of names kept in memory.
#include "common/FCadastroBase.h"
#include "common/GridModel.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <map>

#include <gtest/gtest.h>

namespace {

// Caption handed to the base window; the tests compare it with the window title and with the title
// of the refusal warning.
const QString kTitulo = QStringLiteral("Cadastro de Teste");

// A registry of names: key -> (name, active).
class TRegistroNomes : public TCadastroBase {
public:
    // Puts both editors under one container, names them edtNOME and chkATIVO, and gives the
    // container, the list's column names, their titles and the search hint to MontarJanela. The
    // map is held by reference, so the fixture sees every change Salvar and ExcluirRegistro make.
    // aposEnter goes straight to the base: the search test expects filtering on each key when it
    // is false and only on Enter when it is true.
    TRegistroNomes(std::map<int, std::pair<QString, bool>>& dados, bool aposEnter)
        : TCadastroBase(kTitulo, aposEnter), dados_(dados) {
        auto* campos = new QWidget(this);
        nome = new QLineEdit(campos);
        nome->setObjectName(QStringLiteral("edtNOME"));
        ativo = new QCheckBox(QStringLiteral("&Ativo"), campos);
        ativo->setObjectName(QStringLiteral("chkATIVO"));
        auto* lay = new QVBoxLayout(campos);
        lay->addWidget(nome);
        lay->addWidget(ativo);
        // The column names match the two values Listar puts in each row, so column 1 holds the
        // name that nomesListados reads.
        MontarJanela(campos, {QStringLiteral("CODIGO"), QStringLiteral("NOME")},
                     {QStringLiteral("Código"), QStringLiteral("Nome")}, QStringLiteral("Digite o nome"));
    }

    QLineEdit* nome;
    QCheckBox* ativo;
    // Raised by AoFechar. The closing test expects 1 when the window really closes and 0 when a
    // refusal keeps it open.
    int fechamentos = 0;

protected:
    // The match is a case-insensitive prefix match. std::map visits keys in ascending order, so
    // rows follow key order. With the fixture data, filter "be" gives only {3, "Beatriz"}, "b"
    // gives Bruno and Beatriz, and an empty filter gives all three rows.
    QList<QVariantList> Listar(const QString& filtro) override {
        QList<QVariantList> r;
        for (const auto& [k, v] : dados_)
            if (v.first.startsWith(filtro, Qt::CaseInsensitive)) r << QVariantList{k, v.first};
        return r;
    }
    void MostrarRegistro(const QVariant& chave) override {
        // A null key (nothing selected) and a key missing from the map both lead to end(). The
        // editors are then cleared and the box unticked, and end() is never dereferenced.
        const auto it = chave.isNull() ? dados_.end() : dados_.find(chave.toInt());
        nome->setText(it == dados_.end() ? QString() : it->second.first);
        ativo->setChecked(it != dados_.end() && it->second.second);
    }
    // A new record starts with an empty name and Ativo ticked; the first test checks the tick
    // after Novo.
    void NovoRegistro() override {
        nome->clear();
        ativo->setChecked(true);
    }
    // Only a blank or whitespace-only name is refused. The refusal test expects the base to show
    // this text as a warning and to move focus to the name editor.
    std::optional<Recusa> Validar() override {
        if (nome->text().trimmed().isEmpty())
            return Recusa{QStringLiteral("NOME"), QStringLiteral("O nome não pode ficar em branco!!!")};
        return std::nullopt;
    }
    std::optional<QVariant> Salvar(bool inclusao) override {
        // On inclusion the key is one past the largest key (rbegin of the ordered map), or 1 when
        // the map is empty: with keys 1..3 the new record gets 4. On alteration the current key is
        // overwritten in place. The refusal test expects the returned key to become chaveAtual.
        const int k = inclusao ? (dados_.empty() ? 1 : dados_.rbegin()->first + 1) : chaveAtual().toInt();
        dados_[k] = {nome->text(), ativo->isChecked()};
        return QVariant(k);
    }
    // erase returns how many entries it removed, so this is true only when the key existed.
    bool ExcluirRegistro(const QVariant& chave) override { return dados_.erase(chave.toInt()) == 1; }
    void AoFechar() override { ++fechamentos; }

private:
    // The fixture declares dados before janela, so the window is destroyed first and never holds a
    // dangling reference.
    std::map<int, std::pair<QString, bool>>& dados_;
};

class CadastroBase : public ::testing::Test {
protected:
    // Assigning a new unique_ptr destroys any previous window, so loops can reopen the window with
    // a different aposEnter. The wait for activation is needed because the key tests depend on
    // focus. ASSERT_TRUE here returns only from this helper.
    void abrir(bool aposEnter = false) {
        janela = std::make_unique<TRegistroNomes>(dados, aposEnter);
        janela->show();
        QApplication::setActiveWindow(janela.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
    }
    // Enabled state of Novo, Gravar, Cancelar, Excluir, the search box and the list.
    std::vector<bool> habilitados() const {
        // The order matches the consulta and edicao vectors of the first test.
        return {janela->botaoNovo()->isEnabled(),     janela->botaoGravar()->isEnabled(),
                janela->botaoCancelar()->isEnabled(), janela->botaoExcluir()->isEnabled(),
                janela->campoPesquisa()->isEnabled(), janela->lista()->isEnabled()};
    }
    QStringList nomesListados() const {
        QStringList r;
        for (int i = 0; i < janela->modelo()->rowCount(); ++i) r << janela->modelo()->value(i, 1).toString();
        return r;
    }

    // Bruno and Beatriz share the prefix "B", and only Beatriz starts with "be", which the search
    // test relies on. Bruno is inactive, so saves must keep false.
    std::map<int, std::pair<QString, bool>> dados{{1, {"Ana", true}}, {2, {"Bruno", false}}, {3, {"Beatriz", true}}};
    // While it lives it answers every Dialogs call. Being declared before janela, it outlives the
    // window.
    ScriptedDialogs dialogs;
    std::unique_ptr<TRegistroNomes> janela;
};

TEST_F(CadastroBase, TheButtonsFollowTheEditState) {
    abrir();
    using E = TCadastroBase::Estado;
    // While browsing, Novo, Excluir, the search box and the list are enabled; edicao is the exact
    // inverse, used for both Alteracao and Inclusao.
    const std::vector<bool> consulta{true, false, false, true, true, true};
    const std::vector<bool> edicao{false, true, true, false, false, false};
    EXPECT_EQ(janela->estado(), E::Consulta);
    EXPECT_EQ(habilitados(), consulta);
    EXPECT_EQ(janela->nome->text(), "Ana");

    struct Passo {
        const char* acao;
        std::function<void(TRegistroNomes&)> fazer;
        E estado;
        QString nome;
    };
    // The steps run in order on one window, so each starts from the state the previous one left.
    // Typing changes the name to "Anax" and enters Alteracao. Cancelar reloads "Ana" from the map.
    // Ticking the box also enters Alteracao. Novo clears the name.
    const Passo passos[] = {
        {"typing in a field", [](TRegistroNomes& j) { QTest::keyClicks(j.nome, "x"); }, E::Alteracao, "Anax"},
        {"Cancelar", [](TRegistroNomes& j) { QTest::mouseClick(j.botaoCancelar(), Qt::LeftButton); }, E::Consulta,
         "Ana"},
        {"ticking a check box",
         [](TRegistroNomes& j) {
             // Focus must be on the check box for the Space key to toggle it.
             j.ativo->setFocus();
             QTest::keyClick(j.ativo, Qt::Key_Space);
         },
         E::Alteracao, "Ana"},
        {"Cancelar again", [](TRegistroNomes& j) { j.BtnCancelarClick(); }, E::Consulta, "Ana"},
        {"Novo", [](TRegistroNomes& j) { QTest::mouseClick(j.botaoNovo(), Qt::LeftButton); }, E::Inclusao, ""},
    };
    for (const Passo& p : passos) {
        p.fazer(*janela);
        EXPECT_EQ(janela->estado(), p.estado) << p.acao;
        EXPECT_EQ(habilitados(), p.estado == E::Consulta ? consulta : edicao) << p.acao;
        EXPECT_EQ(janela->nome->text(), p.nome) << p.acao;
    }
    // After Novo, NovoRegistro has ticked Ativo and focus is expected on the name editor.
    EXPECT_TRUE(janela->ativo->isChecked());
    EXPECT_TRUE(janela->nome->hasFocus());
    EXPECT_EQ(dados.at(1), std::make_pair(QString("Ana"), true));  // nothing was saved on the way
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

TEST_F(CadastroBase, KeysTypedOnTheListSearchAsTypedOrOnEnter) {
    // Each pass opens a fresh window with the same data, first with filtering on every key, then
    // only on Enter.
    for (const bool aposEnter : {false, true}) {
        abrir(aposEnter);
        janela->lista()->setFocus();
        // A printable key on the list is expected to move focus to the search box and carry the
        // letter there.
        QTest::keyClick(janela->lista(), Qt::Key_B);
        EXPECT_TRUE(janela->campoPesquisa()->hasFocus()) << aposEnter;
        EXPECT_EQ(janela->campoPesquisa()->text(), "b") << aposEnter;
        QTest::keyClicks(janela->campoPesquisa(), "e");
        // Snapshot after "be" but before Enter. Live filtering already shows only Beatriz, while
        // the Enter mode still lists all three rows.
        const QStringList antesDoEnter = nomesListados();
        QTest::keyClick(janela->campoPesquisa(), Qt::Key_Return);
        EXPECT_TRUE(janela->campoPesquisa()->hasFocus()) << aposEnter;
        const QStringList esperadoAntes =
            aposEnter ? QStringList({"Ana", "Bruno", "Beatriz"}) : QStringList({"Beatriz"});
        EXPECT_EQ(antesDoEnter, esperadoAntes) << aposEnter;
        // After Enter, both modes list Beatriz alone, select her and load key 3 into the editors.
        EXPECT_EQ(nomesListados(), QStringList({"Beatriz"})) << aposEnter;
        EXPECT_EQ(janela->nome->text(), "Beatriz") << aposEnter;
        EXPECT_EQ(janela->chaveAtual().toInt(), 3) << aposEnter;
    }
}

TEST_F(CadastroBase, TheEnterChainEndsOnGravarAndEnterSaves) {
    abrir();
    // Record 2 is Bruno, whose Ativo is false, so the saved pair must keep false.
    janela->selecionar(2);
    janela->nome->setFocus();
    QTest::keyClicks(janela->nome, " Lima");
    // Enter walks the editors in order: name, then check box, then Gravar.
    QTest::keyClick(janela->nome, Qt::Key_Return);
    EXPECT_TRUE(janela->ativo->hasFocus());
    QTest::keyClick(janela->ativo, Qt::Key_Return);
    ASSERT_TRUE(janela->botaoGravar()->hasFocus());
    // Enter on Gravar saves instead of moving on, and the window stays open in Consulta on the
    // same key.
    QTest::keyClick(janela->botaoGravar(), Qt::Key_Return);
    EXPECT_EQ(janela->estado(), TCadastroBase::Estado::Consulta);
    EXPECT_EQ(dados.at(2), std::make_pair(QString("Bruno Lima"), false));
    EXPECT_EQ(janela->chaveAtual().toInt(), 2);
    EXPECT_TRUE(janela->isVisible());
}

TEST_F(CadastroBase, ARefusalShowsItsMessageFocusesTheFieldAndKeepsTheEdit) {
    abrir();
    janela->BtnNovoClick();
    janela->ativo->setFocus();
    // Gravar with a blank name returns false, shows a single warning titled with the caption, and
    // moves focus from the box to the name.
    EXPECT_FALSE(janela->BtnGravarClick());
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Warning), QStringList({"O nome não pode ficar em branco!!!"}));
    EXPECT_EQ(dialogs.calls().front().title, kTitulo);
    EXPECT_TRUE(janela->nome->hasFocus());
    EXPECT_EQ(janela->estado(), TCadastroBase::Estado::Inclusao);
    EXPECT_EQ(dados.size(), 3u);

    QTest::keyClicks(janela->nome, "Carla");
    EXPECT_TRUE(janela->BtnGravarClick());
    EXPECT_EQ(dados.at(4).first, "Carla");
    EXPECT_EQ(janela->chaveAtual().toInt(), 4);
    // Record 4 is listed after the three fixture rows, at row 3, because rows follow key order.
    EXPECT_EQ(janela->lista()->currentIndex().row(), 3);
}

TEST_F(CadastroBase, ClosingWhileEditingAsksWhetherToSave) {
    struct Caso {
        const char* descricao;
        QString digitado;
        bool resposta;
        bool fechada;
        QString gravado;
    };
    // In the third case the name is left empty, so "yes" hits the Validar refusal and the close is
    // abandoned.
    const Caso casos[] = {
        {"yes saves and closes", "Carla", true, true, "Carla"},
        {"no discards and closes", "Carla", false, true, "Ana"},
        {"yes with a refusal keeps the window open", "", true, false, "Ana"},
    };
    for (const Caso& c : casos) {
        // Each case starts over with one record and a new window.
        dados = {{1, {"Ana", true}}};
        abrir();
        // The same ScriptedDialogs serves every case, so earlier records are dropped to keep
        // texts() at one question.
        dialogs.clear();
        janela->nome->setFocus();
        janela->nome->selectAll();
        // Emptying the field by keystrokes counts as an edit even when nothing is typed next, so
        // Escape still has a change to ask about.
        QTest::keyClick(janela->nome, Qt::Key_Delete);
        QTest::keyClicks(janela->nome, c.digitado);
        // This queued answer is used by the question that Escape raises.
        dialogs.answerQuestion(c.resposta);
        QTest::keyClick(janela->nome, Qt::Key_Escape);
        EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Question), QStringList({"Deseja salvar as alterações ?"}))
            << c.descricao;
        EXPECT_EQ(janela->isVisible(), !c.fechada) << c.descricao;
        EXPECT_EQ(janela->fechamentos, c.fechada ? 1 : 0) << c.descricao;
        EXPECT_EQ(dados.at(1).first, c.gravado) << c.descricao;
        // After a refusal the window keeps the unsaved text.
        if (!c.fechada) {
            EXPECT_EQ(janela->nome->text(), c.digitado) << c.descricao;
        }
    }
}

TEST_F(CadastroBase, ExcluirAsksFirstAndNoKeepsTheRecord) {
    abrir();
    janela->selecionar(2);
    // The first answer is No, so record 2 stays. The second is Yes, given through a real click,
    // and deletes it. Both attempts ask the same question.
    dialogs.answerQuestion(false);
    janela->BtnExcluirClick();
    EXPECT_EQ(dados.count(2), 1u);
    dialogs.answerQuestion(true);
    QTest::mouseClick(janela->botaoExcluir(), Qt::LeftButton);
    EXPECT_EQ(dados.count(2), 0u);
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Question),
              QStringList({"Deseja excluir este registro ?", "Deseja excluir este registro ?"}));
    // The list is refreshed without Bruno and the window is back in Consulta.
    EXPECT_EQ(nomesListados(), QStringList({"Ana", "Beatriz"}));
    EXPECT_EQ(janela->estado(), TCadastroBase::Estado::Consulta);
}

TEST_F(CadastroBase, ButtonsCarryMnemonicsAndTheCaptionIsExact) {
    abrir();
    EXPECT_EQ(janela->windowTitle(), kTitulo);
    // A leading '&' makes the next letter an Alt mnemonic.
    for (QPushButton* b : {janela->botaoNovo(), janela->botaoGravar(), janela->botaoCancelar(), janela->botaoExcluir()})
        EXPECT_TRUE(b->text().startsWith('&')) << b->text().toStdString();
    // Alt+N starts a new record (a mnemonic press is an animated click: wait for its signal).
    QSignalSpy clicado(janela->botaoNovo(), &QPushButton::clicked);
    QTest::keyClick(janela->windowHandle(), Qt::Key_N, Qt::AltModifier);
    // The click may already have arrived; otherwise wait up to 2 s for the animated click to emit.
    ASSERT_TRUE(clicado.count() == 1 || clicado.wait(2000));
    EXPECT_EQ(janela->estado(), TCadastroBase::Estado::Inclusao);
}

}  // namespace
