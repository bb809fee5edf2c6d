// Opening the embedded connection, and a prepared one-row statement executed many times.
#include "Bench.h"
#include "data/Configuracao.h"
#include "data/Esquema.h"
#include "data/UDatacliente.h"
#include "data/fb/Firebird.h"

#include <QDir>

namespace {

// Creates the database, warms the engine, then takes the median of 15 attaches for a bare
// attachment and for the data module.
const bench::Registro conexao("conexao", [](bench::Contexto& c) {
    fb::ConnectionParams p;
    p.database = QDir(c.pasta).filePath(QStringLiteral("VORDANE.FDB"));
    data::CriarBancoDados(p);

    // Warm the engine once so that neither figure carries its start.
    {
        fb::Attachment a;
        a.attach(p);
    }

    const int n = 15;
    const double bruto = bench::medianaMs(n, [&] {
        fb::Attachment a;
        a.attach(p);
    });
    const double modulo = bench::medianaMs(n, [&] {
        // The module is built and connected inside the lambda, so it goes out of scope at the end
        // of each sample.
        data::TDatacliente dm(c.pasta);
        dm.ConectarComoAdministrador();
    });
    c.figura(QStringLiteral("attach_bare_embedded"), bruto, QStringLiteral("ms"));
    c.figura(QStringLiteral("attach_tdatacliente_embedded"), modulo, QStringLiteral("ms"));
    // Gives the module's extra cost as a percentage: 12 ms against 10 ms bare gives (1.2 - 1) ×
    // 100 = 20%.
    c.figura(QStringLiteral("attach_tdatacliente_overhead"), (modulo / bruto - 1.0) * 100.0, QStringLiteral("%"));

    fb::Attachment a;
    a.attach(p);
    fb::Transaction t(a);
    fb::Statement s(t, QStringLiteral("SELECT CODIGO, RAZAOSOCIAL FROM PADRAO WHERE CODIGO = :C"));
    const int execucoes = 10000;
    const double total = bench::tempoMs([&] {
        for (int i = 0; i < execucoes; ++i) {
            // The named parameter :C is set by its position, 0.
            s.set(0, 1);
            auto cur = s.open();
            cur->next();
        }
    });
    // Converts the total milliseconds to microseconds per execution: 500 ms over 10,000 runs gives
    // 50 us.
    c.figura(QStringLiteral("prepared_one_row_select"), total * 1000.0 / execucoes, QStringLiteral("us"));
    t.commit();
});

}  // namespace
