// The gate in front of the movement windows: as a table of dates, and on a real database.
#include "common/Formatos.h"
#include "data/UDatacliente.h"
#include "data/URegrasMovimentacao.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>

namespace {

// Expected message when no inventory has been recorded.
const QString kSemInventario = "Os lançamentos somente poderão ser realizados 1 dia após a gravação do inventário.";

// Expected message naming the first allowed date, formatted with DataParaTexto.
QString aPartirDe(const QDate& d) {
    return "Os lançamentos somente poderão ser realizados a partir de " + DataParaTexto(d) +
           ", 1 dia após a gravação do inventário.";
}

TEST(BloqueioMovimentacao, OpensFromTheDayAfterTheInventory) {
    const QDate hoje = QDate::currentDate();
    struct Caso {
        const char* descricao;
        QDate inventario;
        std::optional<QString> esperado;
    };
    // An inventory on day D opens movements on D+1. Yesterday or earlier gives no block, today
    // names tomorrow, tomorrow names the day after. A null date means no inventory.
    const Caso casos[] = {
        {"inventory yesterday", hoje.addDays(-1), std::nullopt},
        {"inventory long ago", hoje.addDays(-400), std::nullopt},
        {"inventory today", hoje, aPartirDe(hoje.addDays(1))},
        {"inventory tomorrow", hoje.addDays(1), aPartirDe(hoje.addDays(2))},
        {"no inventory", QDate(), kSemInventario},
    };
    for (const Caso& c : casos) EXPECT_EQ(data::BloqueioMovimentacao(hoje, c.inventario), c.esperado) << c.descricao;
}

// The database overload takes the date from the server and the inventory date from
// GRAVACAOINVENTARIO. An empty table blocks, CURRENT_DATE blocks until tomorrow, and yesterday
// lifts the block.
TEST(BloqueioMovimentacao, ReadsTheServerDateAndTheRecordedInventory) {
    testsupport::BancoTeste banco;
    data::TDatacliente dm(banco.pasta());
    dm.CarregarParametrosConexao("SYSDBA", "masterkey");
    dm.Conectar();
    const QDate hoje = dm.DataServidor();
    EXPECT_EQ(data::BloqueioMovimentacao(dm), kSemInventario);
    dm.Executar("INSERT INTO GRAVACAOINVENTARIO (DATA) VALUES (CURRENT_DATE)");
    EXPECT_EQ(data::BloqueioMovimentacao(dm), aPartirDe(hoje.addDays(1)));
    dm.Executar("UPDATE GRAVACAOINVENTARIO SET DATA = DATEADD(-1 DAY TO CURRENT_DATE)");
    EXPECT_EQ(data::BloqueioMovimentacao(dm), std::nullopt);
}

}  // namespace
