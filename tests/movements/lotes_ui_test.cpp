// What the loss and transfer windows share, run on both: removing a launched item and the
// look-only mode.
#include "lotes_tela_apoio.h"
#include "movements/FGradeEstoque.h"
#include "movements/FPerdas.h"
#include "movements/FTransferencias.h"
#include "perdas_apoio.h"

#include <QAbstractItemModel>
#include <QPushButton>
#include <QTableView>

using namespace movements;
using namespace perdastest;

namespace {

QStringList lotes(const TPerdas& w) {
    QStringList l;
    for (const auto& p : w.pendentes()) l << p.Lote;
    return l;
}
QStringList lotes(const TTransfAnvisa& w) {
    QStringList l;
    for (const auto& i : w.itens()) l << i.Lote;
    return l;
}
QTableView* lista(const TPerdas& w) {
    return w.GradePerdas;
}
QTableView* lista(const TTransfAnvisa& w) {
    return w.GradeItens;
}

template <typename Janela>
class LancamentosLote : public TelaLotes<Janela> {
protected:
    void SetUp() override {
        TelaLotes<Janela>::SetUp();
        entrada(*this->dm, "M", "P1", R1, "L2", "4", this->hoje.addDays(-3));
    }
};

using Janelas = ::testing::Types<TPerdas, TTransfAnvisa>;
TYPED_TEST_SUITE(LancamentosLote, Janelas);

// "Excluir" on an empty list says so; otherwise it asks, and Yes removes the item of the current
// row of the list (not the last one launched).
TYPED_TEST(LancamentosLote, ExcluirRemovesTheCurrentItemAfterAsking) {
    this->abrir();
    auto& w = *this->w;
    w.BtnExcluirClick();
    EXPECT_EQ(this->dialogs.messages(), QStringList{"Não existem registros a serem excluídos!!!"});
    w.BtnLancarClick();
    w.Pesquisa->Grade->selectRow(1);
    w.BtnLancarClick();
    ASSERT_EQ(lotes(w), (QStringList{"L1", "L2"})) << this->dialogs.messages().join("; ").toStdString();
    EXPECT_EQ(lista(w)->currentIndex().row(), 1);  // the last one launched

    lista(w)->selectRow(0);
    this->dialogs.clear();
    this->dialogs.answerQuestion(false);
    w.BtnExcluirClick();
    EXPECT_EQ(lotes(w), (QStringList{"L1", "L2"}));
    this->dialogs.answerQuestion(true);
    w.BtnExcluirClick();
    EXPECT_EQ(lotes(w), QStringList{"L2"});
    EXPECT_EQ(lista(w)->model()->rowCount(), 1);
    ASSERT_EQ(this->dialogs.calls().size(), 2);
    EXPECT_EQ(this->dialogs.calls()[0].text, "Confirma a exclusão?");
    EXPECT_EQ(this->dialogs.calls()[1].text, "Confirma a exclusão?");
}

// Opened to look only, the window launches, removes and saves nothing, and says nothing.
TYPED_TEST(LancamentosLote, LookingOnlyLeavesTheActionsOff) {
    TypeParam j(nullptr, *this->dm, this->sessao, true);
    for (QPushButton* b : {j.BtnLancar, j.BtnExcluir, j.BtnGravar}) EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(j.BtnFornecedor->isEnabled());
    j.BtnLancarClick();
    j.BtnExcluirClick();
    j.BtnGravarClick();
    EXPECT_TRUE(lotes(j).isEmpty());
    EXPECT_TRUE(this->dialogs.calls().isEmpty());
}

}  // namespace
