// Prescriptions whose items name the product's current registration: the time of a 5-item
// prescription and the product record versions written, with the procedure as shipped (writes
// the product only when the registration differs) and with the unconditional write it replaced.
#include "Bench.h"
#include "data/Esquema.h"
#include "data/ScriptExecutor.h"
#include "data/UDatacliente.h"
#include "data/fb/Firebird.h"

#include <QDate>
#include <QDir>
#include <stdexcept>

namespace {

// 400 prescriptions of 5 items make 2000 items per measurement, spread over 200 products.
constexpr int kProdutos = 200;
constexpr int kReceitas = 400;  // of 5 items each

// i = 7 gives "P00007".
QString codigo(int i) {
    return QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0'));
}
// i = 7 gives "1000000000007", the registration stored on the product and sent with every item, so
// the two always match.
QString registro(int i) {
    return QStringLiteral("1%1").arg(i, 12, 10, QLatin1Char('0'));
}

// PRODUTOS rows updated by this attachment so far.
qint64 versoesProduto(fb::Attachment& att) {
    fb::Transaction t(att, fb::TransactionMode::ReadOnly);
    fb::Statement s(t,
                    "SELECT COALESCE(SUM(R.MON$RECORD_UPDATES), 0) FROM MON$TABLE_STATS T "
                    "JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = T.MON$RECORD_STAT_ID "
                    "JOIN MON$ATTACHMENTS A ON A.MON$STAT_ID = T.MON$STAT_ID "
                    "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION AND T.MON$TABLE_NAME = 'PRODUTOS'");
    return s.scalar().toLongLong();
}

const bench::Registro registroProduto("registro_produto", [](bench::Contexto& c) {
    fb::ConnectionParams p;
    p.database = QDir(c.pasta).filePath(QStringLiteral("VORDANE.FDB"));
    data::CriarBancoDados(p);

    fb::Attachment att;
    att.attach(p);
    {
        fb::Transaction t(att);
        // The session marker is set in this transaction before the entries are written.
        fb::Statement ctx(t, "EXECUTE PROCEDURE PROC_SETCONTEXTO(:V)");
        ctx.set("V", QString::fromLatin1(data::MarcadorSessao));
        ctx.execute();
        fb::Statement prod(
            t, "INSERT INTO PRODUTOS (CODIGO, PRODUTO, REGMS, UNIDADEMEDIDA) VALUES (:C, 'PRODUTO', :R, 'Cx')");
        fb::Statement ent(t,
                          "EXECUTE PROCEDURE PROC_ENTRADACONTROLADOS(:CODIGONOTA, 'C', CURRENT_DATE, CURRENT_DATE, "
                          "'1', '12345678000195', :TIPO, :CODIGOPRODUTO, :REGISTROMS, 'L1', :VENCIMENTO, "
                          ":QUANTIDADE, 'Cx', NULL, NULL, 'C')");
        // The first call passes note code 0 and reads the new header code from the first output.
        // Every item call then passes that code.
        ent.set("CODIGONOTA", 0);
        const int nota = ent.execute().at(0).toInt();
        for (int i = 0; i < kProdutos; ++i) {
            prod.set("C", codigo(i));
            prod.set("R", registro(i));
            prod.execute();
            ent.clearParams();
            ent.set("CODIGONOTA", nota);
            ent.set("TIPO", "M");
            ent.set("CODIGOPRODUTO", codigo(i));
            ent.set("REGISTROMS", registro(i));
            ent.set("VENCIMENTO", QDate::currentDate().addYears(2));
            // Each product receives 1,000,000 units. The four measurements take 4 × 2000 = 8000
            // units in all, 40 per product, so stock never runs out.
            ent.set("QUANTIDADE", 1000000);
            ent.execute();
        }
        t.commit();
    }

    // Loads the procedure's SQL text from the resources.
    const QString texto = data::ScriptExecutor::resourceLoader()(QStringLiteral("objects/PROC_SAIDACONTROLADOS.sql"));
    const QString guarda = QStringLiteral("\n       AND P.REGMS IS DISTINCT FROM :REGISTROMS;");
    // Throws if the guard text is not found, because without it both variants would be identical
    // and the comparison would mean nothing. Removing the guard ends the product update at ";"
    // with no registration condition.
    if (!texto.contains(guarda)) throw std::runtime_error("PROC_SAIDACONTROLADOS has no registration guard");
    QString semGuarda = texto;
    semGuarda.replace(guarda, QStringLiteral(";"));

    int receita = 0;
    auto medir = [&](const char* nome, const QString& procedimento) {
        // Recreates the procedure in the database with the given text before any sample of this
        // measurement is taken.
        data::ScriptExecutor(att).run(procedimento, QStringLiteral("PROC_SAIDACONTROLADOS"));
        const qint64 versoesAntes = versoesProduto(att);
        std::vector<double> tempos;
        for (int r = 0; r < kReceitas; ++r) {
            tempos.push_back(bench::tempoMs([&] {
                // Each prescription is its own transaction. The timed part covers preparing the
                // statement, the six calls and the commit.
                fb::Transaction t(att);
                fb::Statement s(t,
                                "EXECUTE PROCEDURE PROC_SAIDACONTROLADOS(:CODIGORECEITA, CURRENT_DATE, '2', "
                                ":NUMERO, CURRENT_DATE, 'DR', '1', 'CRM', 'SP', 'C', '1', '1', 'SSP', 'SP', NULL, "
                                "NULL, NULL, NULL, '1', 'M', :CODIGOPRODUTO, :REGISTROMS, :LOTE, :QUANTIDADE, "
                                ":QUANTIDADE, NULL, NULL, 'Cx', NULL, NULL, NULL)");
                // The header call with code 0 returns the prescription code, which is passed to
                // each of the 5 item calls.
                s.set("CODIGORECEITA", 0);
                s.set("NUMERO", QString::number(++receita));
                const int cab = s.execute().at(0).toInt();
                for (int k = 0; k < 5; ++k) {
                    // `receita` keeps increasing across all four measurements. For receita 41,
                    // items 205 to 209 wrap to products 5 to 9.
                    const int i = (receita * 5 + k) % kProdutos;
                    s.clearParams();
                    s.set("CODIGORECEITA", cab);
                    s.set("NUMERO", QString::number(receita));
                    s.set("CODIGOPRODUTO", codigo(i));
                    s.set("REGISTROMS", registro(i));
                    s.set("LOTE", "L1");
                    s.set("QUANTIDADE", 1);
                    s.execute();
                }
                t.commit();
            }));
        }
        std::sort(tempos.begin(), tempos.end());
        const QString n = QString::fromLatin1(nome);
        // The median of the 400 prescription times.
        c.figura(n + QStringLiteral("_prescription_5_items"), tempos[tempos.size() / 2], QStringLiteral("ms"));
        c.figura(n + QStringLiteral("_items"), kReceitas * 5.0, QStringLiteral("rows"));
        // The difference isolates the product updates made during this measurement alone.
        c.figura(n + QStringLiteral("_product_versions"), static_cast<double>(versoesProduto(att) - versoesAntes),
                 QStringLiteral("rows"));
    };
    // Alternating twice evens out the growth of the movement tables between the two.
    medir("regms_always_written", semGuarda);
    medir("regms_written_when_changed", texto);
    medir("regms_always_written_2", semGuarda);
    medir("regms_written_when_changed_2", texto);
    att.detach();
});

}  // namespace
