// The electronic book's procedure gives exactly the rows of its earlier text (kept in the
// upgrade steps) on a generated pharmacy: every option, class and period, row by row, also
// after movements are corrected and deleted (the book's rows are kept by triggers).
#include "Fixture.h"
#include "data/ScriptExecutor.h"

#include <QFile>
#include <random>

using namespace reportstest;

namespace {

class LivroProcedimento : public Farmacia {
protected:
    // The earlier text under another name, beside the current procedure.
    void criarAnterior() {
        QFile f(QStringLiteral(":/sql/steps/early/PROC_LIVROREGISTRO_40.sql"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString texto = QString::fromUtf8(f.readAll());
        const QString nome = QStringLiteral("CREATE OR ALTER PROCEDURE PROC_LIVROREGISTRO (");
        ASSERT_TRUE(texto.contains(nome));
        texto.replace(nome, QStringLiteral("CREATE OR ALTER PROCEDURE PROC_LIVROREGISTRO_ANTERIOR ("));
        data::ScriptExecutor(dm->IBVordane()).run(texto, QStringLiteral("anterior"));
    }

    // Products, raw materials of both classes, an inventory and a year of movements drawn at
    // random (fixed seed) around it.
    void gerar() {
        std::mt19937 rnd(18);
        auto sorteio = [&](int n) { return static_cast<int>(rnd() % static_cast<unsigned>(n)); };
        struct Med {
            QString codigo, registro;
        };
        std::vector<Med> meds;
        const char* nomes[] = {"ZETA", "ALFA", "BETA", "ALFA", "GAMA", "DELTA", "EPSILON", "ALFA", "OMEGA", "KAPA"};
        for (int i = 0; i < 10; ++i) {
            const QString c = QStringLiteral("P%1").arg(9 - i);  // codes in another order than names
            produto(c, QString::fromLatin1(nomes[i]), QStringLiteral("CX %1").arg(i));
            meds.push_back({c, QStringLiteral("10000000000%1").arg(i, 2, 10, QLatin1Char('0'))});
        }
        sql("INSERT INTO PRODUTOS (CODIGO) VALUES ('PSEMNOME')");  // no name
        meds.push_back({QStringLiteral("PSEMNOME"), QStringLiteral("1000000000099")});
        const QStringList insumos = {"101", "102", "103", "104", "105"};
        for (int i = 0; i < insumos.size(); ++i)
            insumo(insumos[i], QStringLiteral("INSUMO %1").arg(QChar('E' - i)), i % 2 ? "B1" : "C1", {},
                   i % 3 == 2 ? QStringLiteral("A") : QStringLiteral("C"));

        // inventory early in the year, two batches each (one product and one raw material left out)
        std::vector<Item> inv;
        for (size_t i = 0; i + 1 < meds.size(); ++i)
            for (const char* l : {"L1", "L2"}) inv.push_back(Item{"M", meds[i].codigo, meds[i].registro, l, "500"});
        for (int i = 0; i + 1 < insumos.size(); ++i) inv.push_back(Item{"I", insumos[i], "", "LI", "900"});
        inventario(dia(1, 10), inv);

        const QStringList lotes = {"L1", "L2", "L3"};
        for (int k = 0; k < 260; ++k) {
            // several movements on the same days
            const QDate d = dia(1, 11).addDays(sorteio(350) / 3 * 3);
            const Med& m = meds[static_cast<size_t>(sorteio(static_cast<int>(meds.size())))];
            const QString lote = lotes[sorteio(lotes.size())];
            const QString ins = insumos[sorteio(insumos.size())];
            // a movement the procedures refuse (e.g. more than the batch's stock) is left out
            try {
                switch (sorteio(9)) {
                    case 0:
                    case 1: {
                        const QString classe = m.codigo == QLatin1String("P3") || m.codigo == QLatin1String("P6")
                                                   ? QStringLiteral("A")
                                                   : QStringLiteral("C");
                        std::vector<Item> itens{
                            Item{"M", m.codigo, m.registro, lote, QString::number(5 + sorteio(20))}};
                        if (sorteio(3) == 0)
                            itens.push_back(Item{"I", ins, "", "LI", QString::number(sorteio(40) + 0.5)});
                        entrada(d, itens, QString::number(100 + sorteio(5)), classe,
                                QLatin1Char(sorteio(4) ? 'C' : 'T'));
                        break;
                    }
                    case 2: {
                        // a transformation consumes packs of a medicine
                        Item t{"T", m.codigo, m.registro, lote, "2"};
                        t.porUnidade = QStringLiteral("1");
                        entrada(d, {t}, QString::number(200 + sorteio(3)));
                        break;
                    }
                    case 3:
                    case 4:
                    case 5: {
                        std::vector<Item> itens{Item{"M", m.codigo, m.registro, lote, QString::number(1 + sorteio(3))}};
                        if (sorteio(2) == 0)
                            itens.push_back(Item{"M", m.codigo, m.registro, lote, "1"});  // same batch twice
                        saida(d, itens, QStringLiteral("N%1").arg(sorteio(6)));
                        break;
                    }
                    case 6: {
                        // raw material by weight: outputs rounded per batch
                        Item i{"I", ins, "", "LI", QString::number(1 + sorteio(30))};
                        i.porUnidade = QStringLiteral("0.%1").arg(333333 + sorteio(5) * 111111);
                        saida(d, {i, i}, QStringLiteral("R%1").arg(sorteio(3)));
                        break;
                    }
                    case 7:
                        perda(d,
                              Item{sorteio(3) ? "M" : "I", sorteio(3) ? m.codigo : ins, sorteio(3) ? m.registro : "",
                                   sorteio(3) ? lote : "LI", "1"},
                              QString::number(1 + sorteio(9)));
                        break;
                    default:
                        transferencia(d, {Item{"M", m.codigo, m.registro, lote, "2"}},
                                      QString::number(70 + sorteio(3)));
                }
            } catch (const fb::Error&) {
            }
        }
    }

    QList<QVariantList> linhas(const QString& procedimento, const QString& tipo, const QString& classe, const QDate& de,
                               const QDate& ate, bool lotes) {
        fb::Transaction t(dm->IBVordane(), fb::TransactionMode::ReadOnly);
        fb::Statement st(t, QStringLiteral("SELECT DATA, CODIGO, PRODUTO, DESCRICAO, LOTE, ENTRADA, SAIDA, PERDA, "
                                           "ESTOQUE FROM %1(:T, :C, :DI, :DF, :L)")
                                .arg(procedimento));
        st.set("T", tipo);
        st.set("C", classe);
        st.set("DI", de);
        st.set("DF", ate);
        st.set("L", lotes ? QStringLiteral("Y") : QStringLiteral("N"));
        auto c = st.open();
        QList<QVariantList> v;
        while (c->next()) {
            QVariantList l;
            for (const QVariant& x : c->row().values())
                l << (fb::isDecimal(x) ? QVariant(fb::toDecimal(x, 6).toString()) : x);
            v.push_back(l);
        }
        t.commit();
        return v;
    }
    // Every option, class and period gives the rows of the earlier text; returns how many
    // combinations list more than a few lines.
    int compararComAnterior() {
        const std::pair<QDate, QDate> periodos[] = {
            {dia(1, 1), dia(12, 31)},   // from before the inventory
            {dia(4, 1), dia(6, 30)},    // with balances carried over
            {dia(7, 15), dia(7, 15)},   // a single day
            {dia(3, 1), dia(3, 1, 1)},  // across the year
        };
        int comMovimento = 0;
        for (const char* tipo : {"M", "I"})
            for (const char* classe : {"T", "A", "C"})
                for (bool lotes : {false, true})
                    for (const auto& [de, ate] : periodos) {
                        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4 a %5")
                                         .arg(QLatin1String(tipo), QLatin1String(classe), lotes ? "lotes" : "-",
                                              de.toString(Qt::ISODate), ate.toString(Qt::ISODate))
                                         .toStdString());
                        const auto esperado = linhas("PROC_LIVROREGISTRO_ANTERIOR", tipo, classe, de, ate, lotes);
                        const auto obtido = linhas("PROC_LIVROREGISTRO", tipo, classe, de, ate, lotes);
                        EXPECT_EQ(obtido.size(), esperado.size());
                        if (obtido.size() != esperado.size()) return comMovimento;
                        for (qsizetype i = 0; i < esperado.size(); ++i) {
                            EXPECT_EQ(obtido[i], esperado[i]) << "linha " << i;
                            if (obtido[i] != esperado[i]) return comMovimento;
                        }
                        if (esperado.size() > 20) ++comMovimento;
                    }
        return comMovimento;
    }

    // The kept rows are exactly those the movement tables make now.
    void conferirMovimentosLivro() {
        const QString campos = QStringLiteral(
            "SEQUENCIA, SEQUENCIAL, TIPO, CODIGO, DATA, DESCRICAO, LOTE, CAST(ENTRADA AS VARCHAR(30)), "
            "CAST(SAIDA AS VARCHAR(30)), CAST(PERDA AS VARCHAR(30))");
        auto ler = [&](const QString& sql) {
            QList<QVariantList> v;
            fb::Transaction t(dm->IBVordane(), fb::TransactionMode::ReadOnly);
            fb::Statement st(t, sql);
            auto c = st.open();
            while (c->next()) v.push_back(c->row().values());
            t.commit();
            return v;
        };
        const auto mantidas = ler(QStringLiteral("SELECT %1 FROM MOVIMENTOSLIVRO ORDER BY 1, 2").arg(campos));
        const auto fontes = ler(QStringLiteral("SELECT %1 FROM (SELECT * FROM LIVROENTRADAS UNION ALL "
                                               "SELECT * FROM LIVROSAIDAS UNION ALL SELECT * FROM LIVROPERDAS "
                                               "UNION ALL SELECT * FROM LIVROTRANSFERENCIAS) ORDER BY 1, 2")
                                    .arg(campos));
        ASSERT_FALSE(fontes.isEmpty());
        ASSERT_EQ(mantidas.size(), fontes.size());
        for (qsizetype i = 0; i < fontes.size(); ++i) ASSERT_EQ(mantidas[i], fontes[i]) << "linha " << i;
    }

    // Corrections of every kind the pharmacist or the shared ERP may make; a change the stock
    // procedures refuse is left out, as on the screens.
    void corrigir() {
        auto tentar = [&](const QString& s) {
            try {
                sql(s);
            } catch (const fb::Error&) {
            }
        };
        // headers: dates, buyer, patient, prescriber, supplier, invoice, origin, destination
        tentar(QStringLiteral("UPDATE SAIDACONTROLADOS SET DATAVENDA = DATAVENDA + 1 WHERE MOD(SEQUENCIAL, 5) = 0"));
        tentar(QStringLiteral("UPDATE SAIDACONTROLADOS SET NOMECOMPRADOR = 'OUTRO COMPRADOR', NOMEPACIENTE = "
                              "'OUTRO PACIENTE' WHERE MOD(SEQUENCIAL, 7) = 1"));
        tentar(QStringLiteral("UPDATE SAIDACONTROLADOS SET TIPORECEITUARIO = '5', REGPROFISSIONAL = '999' "
                              "WHERE MOD(SEQUENCIAL, 9) = 2"));
        tentar(QStringLiteral("UPDATE SAIDACONTROLADOS SET NUMERONOTIFICACAO = NULL WHERE MOD(SEQUENCIAL, 11) = 3"));
        tentar(QStringLiteral("UPDATE ENTRADACONTROLADOS SET DATARECEBIMENTO = DATARECEBIMENTO - 2, "
                              "NUMERONOTA = '555' WHERE MOD(SEQUENCIAL, 4) = 1"));
        tentar(QStringLiteral("UPDATE ENTRADACONTROLADOS SET ORIGEM = IIF(ORIGEM = 'C', 'T', 'C') "
                              "WHERE MOD(SEQUENCIAL, 6) = 2"));
        tentar(QStringLiteral("UPDATE TRANSFERENCIAANVISA SET CNPJDESTINO = '11222333000181', "
                              "DATATRANSFERENCIA = DATATRANSFERENCIA + 3 WHERE MOD(SEQUENCIAL, 3) = 0"));
        // items: quantity, batch, reason and date of a loss, the header an item belongs to
        tentar(QStringLiteral("UPDATE ITENSSAIDACONTROLADOS SET QUANTIDADE = 1 WHERE MOD(SEQUENCIAL, 4) = 0"));
        tentar(QStringLiteral("UPDATE ITENSPERDA SET MOTIVO = '9', DATAPERDA = DATAPERDA + 1 "
                              "WHERE MOD(SEQUENCIAL, 2) = 0"));
        tentar(QStringLiteral("UPDATE ITENSTRANSFERENCIAANVISA SET QUANTIDADE = 1 WHERE MOD(SEQUENCIAL, 2) = 1"));
        tentar(QStringLiteral("UPDATE ITENSSAIDACONTROLADOS SET SEQUENCIALSAIDA = SEQUENCIALSAIDA + 1 "
                              "WHERE MOD(SEQUENCIAL, 13) = 5"));
        // deletions of items and of whole movements, and an item left without its prescription
        tentar(QStringLiteral("DELETE FROM ITENSSAIDACONTROLADOS WHERE MOD(SEQUENCIAL, 8) = 3"));
        tentar(QStringLiteral("DELETE FROM ITENSPERDA WHERE MOD(SEQUENCIAL, 5) = 1"));
        tentar(QStringLiteral("DELETE FROM TRANSFERENCIAANVISA WHERE MOD(SEQUENCIAL, 4) = 1"));
        tentar(QStringLiteral("DELETE FROM SAIDACONTROLADOS WHERE MOD(SEQUENCIAL, 10) = 4"));
        tentar(QStringLiteral("UPDATE ITENSSAIDACONTROLADOS SET SEQUENCIALSAIDA = -1 WHERE MOD(SEQUENCIAL, 17) = 6"));
        for (const char* m : {"ITENSENTRADACONTROLADOS", "ENTRADACONTROLADOS"}) {
            // the latest entries only, whose stock was not consumed
            tentar(QStringLiteral("DELETE FROM %1 WHERE SEQUENCIAL%2 IN (SELECT FIRST 3 SEQUENCIAL FROM "
                                  "ENTRADACONTROLADOS ORDER BY SEQUENCIAL DESC)")
                       .arg(QLatin1String(m), QLatin1String(m[0] == 'I' ? "ENTRADA" : "")));
        }
    }
};

TEST_F(LivroProcedimento, SameRowsAsTheEarlierTextForEveryOption) {
    gerar();
    criarAnterior();
    conferirMovimentosLivro();
    // the fixture exercises the book (most combinations list movements)
    EXPECT_GT(compararComAnterior(), 20);
}

TEST_F(LivroProcedimento, SameRowsAfterMovementsAreCorrectedAndDeleted) {
    gerar();
    criarAnterior();
    const auto antes = linhas("PROC_LIVROREGISTRO", "M", "T", dia(1, 1), dia(12, 31), true);
    corrigir();
    conferirMovimentosLivro();
    // the corrections changed the book
    EXPECT_NE(linhas("PROC_LIVROREGISTRO", "M", "T", dia(1, 1), dia(12, 31), true), antes);
    EXPECT_GT(compararComAnterior(), 20);
}

}  // namespace
