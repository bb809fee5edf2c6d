// The finalisation window on a real database: the question, the backup before anything is erased,
// the two kinds, and a failed backup that erases nothing.
#include "InventarioTeste.h"
#include "data/UFinalizaInventario.h"
#include "inventory/FFinalizaInventario.h"
#include "inventory/UInventario.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using inventariotest::Inventario;
using namespace inventory;

namespace {

// Fixture for the finalisation window. It holds a confirmed inventory of two medicine batches and
// one raw-material batch, zeroes one batch's stock, adds one validation row, and fixes the clock
// moment that names the backup file.
class JanelaFinalizacao : public Inventario {
protected:
    void SetUp() override {
        Inventario::SetUp();
        insumo("123", "MORFINA");
        linha("M", "7891000000011", "1234567890123", "L1", "4");
        linha("M", "7891000000028", "1234567890999", "L2", "6");
        linha("I", "123", "00123", "L3", "0.5");
        QString erro;
        // The UPDATE below expects an L2 stock row to exist. The tests assert InventarioConfirmado
        // on this state, so confirmation has to happen here, before the stock is changed.
        ASSERT_TRUE(ConfirmarInventario(*dm, "ANA", hoje, &erro)) << erro.toStdString();
        // A batch sold out since: stock at zero stays out of a new inventory.
        sql("UPDATE ESTOQUEANVISA SET QUANTIDADE = 0 WHERE LOTE = 'L2'");
        // This single validation row lets the success test see finalisation empty VALIDACAOANVISA
        // (count 0) and the failure test see it kept (count 1).
        sql("INSERT INTO VALIDACAOANVISA (SEQUENCIAL, DATA, HASH) VALUES (1, CURRENT_DATE, 'H1')");
        // The window reads its time from this value through relogio, so the backup file name is
        // predictable and copia() can rebuild it.
        momento = QDateTime(hoje, QTime(10, 15));
    }
    TFrmFinalizaInventario& abrir() {
        // The clock hook and the aoFinalizar counter are set before show(), so the first click
        // already uses both.
        w = std::make_unique<TFrmFinalizaInventario>(nullptr, *dm, sessao);
        w->relogio = [this] { return momento; };
        w->aoFinalizar = [this] {
            ++renovacoes;
            // Fails if the refresh callback runs after any message was shown. It must come before
            // the success message.
            EXPECT_TRUE(dialogs.messages().isEmpty());  // before the success message
        };
        w->show();
        return *w;
    }
    // Builds the backup path with the same data function as the window, from momento, inside the
    // database's folder. The failure test creates a directory at this path so the backup cannot be
    // written.
    QString copia() const { return QDir(banco.pasta()).filePath(data::NomeArquivoBackupFinalizacao(momento)); }
    // Returns the inventory as "TIPO CODIGO LOTE QUANTIDADE" strings in a stable order, so
    // snapshots can be compared. Quantities have three decimals, so 0.5 reads "0.500".
    QStringList inventario() {
        QStringList r;
        for (const fb::Row& l : dm->Consultar("SELECT TIPO, CODIGO, LOTE, QUANTIDADE FROM INVENTARIOANVISA "
                                              "ORDER BY TIPO, CODIGO, LOTE"))
            r << QStringLiteral("%1 %2 %3 %4")
                     .arg(l.at(0).toString(), l.at(1).toString(), l.at(2).toString(),
                          fb::toDecimal(l.at(3), 3).toString());
        return r;
    }
    // Destroys the window at the end of each test.
    void TearDown() override { w.reset(); }

    std::unique_ptr<TFrmFinalizaInventario> w;
    QDateTime momento;
    // Number of aoFinalizar calls. A success expects 1; declining or a failed backup expects 0.
    int renovacoes = 0;
};

TEST_F(JanelaFinalizacao, AnsweringNoChangesNothingAndTakesNoBackup) {
    auto& j = abrir();
    EXPECT_EQ(j.windowTitle(), QString::fromUtf8("Finalização do Inventário"));
    EXPECT_TRUE(j.RbEstoqueAtual->isChecked());  // the default kind
    const QStringList antes = inventario();
    // The answer is queued before the click because the test checks the outcome as soon as click()
    // returns.
    dialogs.answerQuestion(false);
    j.BtnFinalizar->click();
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Question),
              QStringList{QString::fromUtf8(mensagens::PerguntaFinalizacao)});
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(copia()));
    EXPECT_EQ(inventario(), antes);
    EXPECT_TRUE(InventarioConfirmado(*dm));
    EXPECT_EQ(renovacoes, 0);
    EXPECT_TRUE(j.isVisible());
}

// One kind of finalisation: the test name, whether the Vazio radio button is checked, and the
// inventory rows expected afterwards.
struct CasoTipo {
    const char* nome;
    bool vazio;
    QStringList novoInventario;
};

class TiposJanela : public JanelaFinalizacao, public ::testing::WithParamInterface<CasoTipo> {};

TEST_P(TiposJanela, BackupThenFinalisationIntoTheChosenInventory) {
    auto& j = abrir();
    (GetParam().vazio ? j.RbVazio : j.RbEstoqueAtual)->setChecked(true);
    dialogs.answerQuestion(true);
    j.BtnFinalizar->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(mensagens::FinalizadoComSucesso)});
    EXPECT_EQ(renovacoes, 1);
    EXPECT_TRUE(j.finalizado());
    EXPECT_FALSE(j.isVisible());
    const QFileInfo f(copia());
    ASSERT_TRUE(f.isFile());
    EXPECT_GT(f.size(), 0);
    EXPECT_EQ(inventario(), GetParam().novoInventario);
    EXPECT_FALSE(InventarioConfirmado(*dm));
    // Finalisation clears the validation rows and ESTOQUEANVISA, and leaves a history row of type
    // Z carrying the session user.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VALIDACAOANVISA"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ESTOQUEANVISA"), 0);
    EXPECT_EQ(valor("SELECT OPERADOR FROM HISTORICOEXCLUSAOANVISA WHERE TIPO = 'Z'").toString(), sessao.nomeUsuario);
}

INSTANTIATE_TEST_SUITE_P(Casos, TiposJanela,
                         ::testing::Values(CasoTipo{"Vazio", true, {}},
                                           CasoTipo{
                                               "EstoqueAtual", false, {"I 123 L3 0.500", "M 7891000000011 L1 4.000"}}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(JanelaFinalizacao, AFailedBackupIsShownAndErasesNothing) {
    // A directory with the backup's file name blocks the backup.
    ASSERT_TRUE(QDir(banco.pasta()).mkdir(data::NomeArquivoBackupFinalizacao(momento)));
    auto& j = abrir();
    const QStringList antes = inventario();
    dialogs.answerQuestion(true);
    j.BtnFinalizar->click();
    ASSERT_EQ(dialogs.texts(ScriptedDialogs::Kind::Error).size(), 1);
    EXPECT_TRUE(dialogs.texts(ScriptedDialogs::Kind::Error)[0].startsWith(QString::fromUtf8(mensagens::FalhaBackup) +
                                                                          QStringLiteral("\n\n")));
    // The +2 is the "\n\n" separator, so a longer text shows that a reason follows the fixed
    // message.
    EXPECT_GT(dialogs.texts(ScriptedDialogs::Kind::Error)[0].size(),
              QString::fromUtf8(mensagens::FalhaBackup).size() + 2);  // the engine's reason follows
    EXPECT_EQ(renovacoes, 0);
    EXPECT_FALSE(j.finalizado());
    EXPECT_FALSE(j.isVisible());  // closed also after a failure
    EXPECT_EQ(inventario(), antes);
    EXPECT_TRUE(InventarioConfirmado(*dm));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VALIDACAOANVISA"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ESTOQUEANVISA"), 2);
}

}  // namespace
