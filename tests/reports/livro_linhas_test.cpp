// The book's compact lines give back every field of every line as it was stored.
#include "reports/URelatorios.h"

#include <gtest/gtest.h>

using reports::LinhaLivro;
using reports::LinhasLivro;

TEST(LinhasDoLivro, EveryFieldComesBackAsStored) {
    const QDate d = QDate::currentDate();
    const std::vector<LinhaLivro> linhas = {
        {d.addDays(-1), "P1", "1000 - ALFA CX", "Estoque Anterior", "", {10000000, 6}, {0, 6}, {0, 6}, {10000000, 6}},
        {d,
         "P1",
         "1000 - ALFA CX",
         "Saída por Venda (Notif.: 7 - Comprador: JOSÉ)",
         "L1",
         {0, 6},
         {3, 0},
         {0, 6},
         {7000000, 6}},
        // another product, a batch with an accent, a negative balance and three decimals
        {d, "P2", "2000 - BETA", "Saída por Perda (Motivo: Avaria)", "LÇ", {0, 6}, {0, 6}, {1500, 3}, {-1500, 3}},
        // the same code under another label is another product; no date, no texts
        {QDate(), "P2", "2000 - BETA FR", "", "", {0, 6}, {0, 6}, {0, 6}, {0, 6}},
        {d, "P1", "1000 - ALFA CX", "Entrada no Inventário", "L2", {5, 0}, {0, 6}, {0, 6}, {12000000, 6}},
    };
    LinhasLivro v;
    for (const auto& l : linhas) v.push_back(l);
    v.compactar();
    ASSERT_EQ(v.size(), linhas.size());
    size_t i = 0;
    for (const LinhaLivro l : v) {
        const LinhaLivro& e = linhas[i];
        EXPECT_EQ(l.data, e.data) << i;
        EXPECT_EQ(l.codigo, e.codigo) << i;
        EXPECT_EQ(l.produto, e.produto) << i;
        EXPECT_EQ(v.codigo(i), e.codigo) << i;
        EXPECT_EQ(v.produto(i), e.produto) << i;
        EXPECT_EQ(l.descricao, e.descricao) << i;
        EXPECT_EQ(l.lote, e.lote) << i;
        EXPECT_EQ(l.entrada.scale, 6) << i;
        EXPECT_EQ(l.entrada, e.entrada.rescaled(6)) << i;
        EXPECT_EQ(l.saida, e.saida.rescaled(6)) << i;
        EXPECT_EQ(l.perda, e.perda.rescaled(6)) << i;
        EXPECT_EQ(l.estoque, e.estoque.rescaled(6)) << i;
        ++i;
    }
    EXPECT_EQ(i, linhas.size());
    EXPECT_EQ(v[2].saida, (fb::Decimal{0, 6}));
    EXPECT_EQ(v[2].estoque.value, -1500000);
}
