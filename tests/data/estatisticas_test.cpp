// Index selectivity of the movement tables: stale on a database created empty and filled later,
// fresh after the refresh, after an upgrade run, and at most once a day at start-up.
#include "banco_versao.h"
#include "data/Configuracao.h"
#include "data/UEstatisticas.h"
#include "movimentos.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>

using dbtest::Item;
using dbtest::Movimentos;

namespace {

// Selectivity of every index of the refreshed tables, by index name.
std::map<QString, double> seletividades(fb::Attachment& att) {
    std::map<QString, double> m;
    for (const fb::Row& r : dbtest::linhas(att,
                                           "SELECT TRIM(RDB$INDEX_NAME), TRIM(RDB$RELATION_NAME), "
                                           "RDB$STATISTICS FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"))
        if (data::TabelasEstatisticas().contains(r.at(1).toString())) m[r.at(0).toString()] = r.at(2).toDouble();
    return m;
}

// Outputs on many days, so that the date indices have many distinct keys.
void preencher(fb::Attachment& att) {
    Movimentos m(att);
    m.entrada({"M", "P1", "1000000000001", "L1", "500"});
    for (int i = 0; i < 40; ++i) {
        const int receita = m.saida({{"M", "P1", "1000000000001", "L1", "1"}});
        dbtest::sql(att,
                    "UPDATE SAIDACONTROLADOS SET DATAVENDA = DATEADD(:N DAY TO CURRENT_DATE) WHERE SEQUENCIAL = :S",
                    {{"N", -i}, {"S", receita}});
    }
}

TEST(Estatisticas, TheRefreshGivesEveryMovementIndexTheSelectivityOfItsRows) {
    testsupport::BancoTeste banco;
    fb::Attachment att;
    att.attach(banco.parametros());
    preencher(att);
    const auto antes = seletividades(att);
    ASSERT_TRUE(antes.count("SAIDACONTROLADOS_IDX2"));
    EXPECT_EQ(antes.at("SAIDACONTROLADOS_IDX2"), 0.0);  // built on an empty table

    EXPECT_EQ(data::AtualizarEstatisticasIndices(att), static_cast<int>(antes.size()));
    const auto depois = seletividades(att);
    // 40 sale dates: selectivity 1/40.
    EXPECT_FLOAT_EQ(static_cast<float>(depois.at("SAIDACONTROLADOS_IDX2")), 1.0f / 40);  // kept as a float
    EXPECT_GT(depois.at("ITENSSAIDACONTROLADOS_IDX3"), 0.0);
    att.detach();
}

TEST(Estatisticas, AnUpgradeRunRefreshesThem) {
    dbtest::BancoVersao banco(data::VersaoAtualEsquema - 1);
    auto dm = banco.conectar();
    preencher(dm->IBVordane());
    ASSERT_EQ(seletividades(dm->IBVordane()).at("SAIDACONTROLADOS_IDX2"), 0.0);
    const auto r = dbtest::atualizarQuieto(*dm, data::VersaoAtualEsquema);
    ASSERT_FALSE(r.falhou);
    ASSERT_GT(r.etapasExecutadas, 0);
    EXPECT_FLOAT_EQ(static_cast<float>(seletividades(dm->IBVordane()).at("SAIDACONTROLADOS_IDX2")),
                    1.0f / 40);  // kept as a float
}

TEST(Estatisticas, TheStartUpRefreshRunsOnceADay) {
    testsupport::BancoTeste banco;
    fb::Attachment att;
    att.attach(banco.parametros());
    const QDate hoje = dbtest::hoje(att);
    data::Configuracao cfg(banco.pasta());
    EXPECT_TRUE(data::AtualizarEstatisticasDoDia(att, cfg, hoje));
    EXPECT_EQ(data::Configuracao(banco.pasta()).texto(QString::fromLatin1(data::ChaveDataEstatisticas)),
              hoje.toString(Qt::ISODate));

    preencher(att);
    // Same day, even from a fresh reading of the settings file: nothing runs.
    data::Configuracao mesmoDia(banco.pasta());
    EXPECT_FALSE(data::AtualizarEstatisticasDoDia(att, mesmoDia, hoje));
    EXPECT_EQ(seletividades(att).at("SAIDACONTROLADOS_IDX2"), 0.0);
    // The next day it runs again.
    EXPECT_TRUE(data::AtualizarEstatisticasDoDia(att, mesmoDia, hoje.addDays(1)));
    EXPECT_FLOAT_EQ(static_cast<float>(seletividades(att).at("SAIDACONTROLADOS_IDX2")), 1.0f / 40);  // kept as a float
    att.detach();
}

}  // namespace
