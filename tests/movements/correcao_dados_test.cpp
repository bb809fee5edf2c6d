// The registration correction's data: the limit date read from the last file sent, and the
// batches still correctable under it.
#include "correcao_fixture.h"

#include "movements/UCorrecoes.h"

using namespace testes;
using namespace movements;

namespace {

const QString R1 = QStringLiteral("1000100010001");

class CorrecaoRegistroDados : public MovimentosTeste {
protected:
    void SetUp() override {
        MovimentosTeste::SetUp();
        // L1 is an inventory batch that also had a later entry; L3..L5 came in by entries.
        inventario({{"M", "P1", R1, "L1", "5", "C", "DIAZEPAM"}}, hoje.addDays(-10));
        entrada({{"M", "P1", R1, "L3", "1"}}, hoje.addDays(-10), "301");
        entrada({{"M", "P1", R1, "L4", "1"}}, hoje.addDays(-5), "302");
        entrada({{"M", "P1", R1, "L5", "1"}, {"M", "P1", R1, "L1", "1"}}, hoje.addDays(-1), "303");
        // Batches that are never listed: a product missing from PRODUTOS, a registration without class.
        entrada({{"M", "P8", R1, "L8", "1"}}, hoje.addDays(-1), "304");
        sql("DELETE FROM PRODUTOS WHERE CODIGO = 'P8'");
        entrada({{"M", "P1", "1000900090009", "L9", "1", ""}}, hoje.addDays(-1), "305");
    }
};

TEST_F(CorrecaoRegistroDados, DataLimiteEmTresCasos) {
    struct {
        const char* nome;
        const char* status;  // nullptr: no file sent
        QDate inicio, fim, limite;
        QStringList lotes;
    } casos[] = {
        {"nenhum envio: o próprio dia do inventário", nullptr, {}, {}, hoje.addDays(-10), {"L1", "L3", "L4", "L5"}},
        {"aceito", "A", hoje.addDays(-10), hoje.addDays(-6), hoje.addDays(-5), {"L4", "L5"}},
        {"aguardando validação", "V", hoje.addDays(-10), hoje.addDays(-6), hoje.addDays(-5), {"L4", "L5"}},
        {"rejeitado", "R", hoje.addDays(-4), hoje.addDays(-2), hoje.addDays(-4), {"L5"}},
    };
    for (const auto& c : casos) {
        if (c.status)
            envio(QString::fromLatin1(c.status), c.inicio, c.fim);
        else
            sql("DELETE FROM VALIDACAOANVISA");
        const QDate limite = LerDataLimiteCorrecao(*dm);
        EXPECT_EQ(limite, c.limite) << c.nome;
        QStringList lotes;
        for (const LoteRegistro& l : PesquisarLotesRegistro(*dm, R1, limite)) {
            lotes << l.lote;
            EXPECT_EQ(l.produto, QStringLiteral("DIAZEPAM CX 10"));
            EXPECT_EQ(l.classe, QStringLiteral("C"));
        }
        EXPECT_EQ(lotes, c.lotes) << c.nome;
    }
}

}  // namespace
