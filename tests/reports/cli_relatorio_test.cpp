// farmavigil-cli relatorio: the windows' reports written to PDF, run as the built program.
#include "Fixture.h"
#include "Pdf.h"
#include "reports/URelatorios.h"
#include "support/ExecutaCli.h"

#include <QFileInfo>
#include <QProcess>

using namespace reportstest;

namespace {

using Saida = testsupport::SaidaCli;

// Runs the built program against the fixture's database. Each run leaves `dm` disconnected, so
// every fixture helper is called before the first run.
class CliRelatorio : public Farmacia {
protected:
    Saida cli(const QStringList& args) {
        if (dm->Conectado()) dm->Desconectar();  // the embedded engine opens the file in one process at a time
        return testsupport::ExecutarCli(QStringList{"--home", banco.pasta(), "relatorio"} + args);
    }
};

TEST_F(CliRelatorio, WritesEachReportWithTheWindowsDefaultsAndRefusesAsTheWindow) {
    insumo("123", "ALFA CLI", "A1");
    // Inventory of 20 on March 1 for 123, lot LI; April 1 stock is 20 and a stock date before
    // March 1 is refused.
    inventario(dia(3, 1), {Item{"I", "123", "", "LI", "20"}});  // recording rebuilds the products
    produto("P1", "REMEDIO CLI", "CX 10");
    // Note 555 of May 5 adds 50 to lot LI and 4 of one medicine; the lot book then shows 20 + 50 =
    // 70.
    entrada(dia(5, 5), {Item{"I", "123", "", "LI", "50"}, Item{"M", "P1", "1000000000001", "L1", "4"}}, "555");
    const QString ano = QString::number(this->ano);
    const QString de = dia(5, 1).toString(Qt::ISODate);
    const QString ate = dia(5, 31).toString(Qt::ISODate);

    struct Caso {
        QStringList args;
        QStringList textos;
    };
    // Each case lists arguments and texts the PDF must contain. The lot movements count the
    // inventory and the entry (2), and only the medicine lot is counted in the expiry report.
    const Caso casos[] = {
        {{"bspo", "--ano", ano, "--trimestre", "2"},
         {"Total de Folhas Utilizadas: 2", "BALANÇO DE AQUISIÇÕES", "00123 ALFA CLI 50,000000"}},
        {{"bmpo", "--ano", ano, "--anual"}, {"Anual ( X )", "BALANÇO DE AQUISIÇÃO DE MEDICAMENTOS"}},
        {{"rmnrb2", "--mes", QStringLiteral("%1-02").arg(ano)},
         {"RMNRB2", "Mês: Fevereiro", "SEM MOVIMENTAÇÃO NO MÊS"}},
        {{"livro", "--de", de, "--ate", ate, "--tipo", "I", "--lotes"},
         {"Livro Eletrônico de Insumos", "LOTE", "Estoque Anterior", "70,000000"}},
        {{"movimentacao", "--de", de, "--ate", ate, "--numero", "555"},
         {"RELATÓRIO DE ENTRADA DE MEDICAMENTOS", "REMEDIO CLI"}},
        {{"estoque", "--tipo", "I", "--data", dia(4, 1).toString(Qt::ISODate)},
         {"Estoque de Insumos na data de " + DataParaTexto(dia(4, 1)), "Estoque Total: 20,000000"}},
        {{"vencimento-lotes", "--de", hoje.toString(Qt::ISODate), "--ate", hoje.addYears(2).toString(Qt::ISODate)},
         {"RELATÓRIO DE VENCIMENTO DE MEDICAMENTOS", "Total de Medicamentos: 1"}},
        {{"compradores"},
         {"RELATÓRIO DE COMPRADORES", "Nenhum registro encontrado para as opções escolhidas.", "Total de Clientes: 0"}},
        {{"movimento-lote", "--tipo", "I", "--produto", "123", "--lote", "LI"},
         {"ALFA CLI - LOTE: LI", "Total de Movimentações: 2"}},
    };
    testsupport::TestDir dir;
    int n = 0;
    for (const Caso& c : casos) {
        const QString pdf = dir.file(QStringLiteral("c%1.pdf").arg(++n));
        const Saida s = cli(c.args + QStringList{"--pdf", pdf});
        ASSERT_EQ(s.codigo, 0) << c.args.join(' ').toStdString() << "\n" << s.err.toStdString();
        // The program reports on standard output the report name followed by ": ".
        EXPECT_TRUE(s.out.contains(c.args.first() + QStringLiteral(": "))) << s.out.toStdString();
        const QString t = Simples(TextoPdf(pdf));
        for (const QString& x : c.textos)
            EXPECT_TRUE(t.contains(x)) << c.args.join(' ').toStdString() << ": " << x.toStdString() << "\n"
                                       << t.toStdString();
    }

    const QString recusado = dir.file("recusado.pdf");
    // February 1 is before the March inventory: the run fails with the same message the stock
    // window gives, and no PDF is written.
    const Saida r = cli({"estoque", "--data", dia(2, 1).toString(Qt::ISODate), "--pdf", recusado});
    EXPECT_NE(r.codigo, 0);
    EXPECT_EQ(r.err.trimmed(), QString::fromUtf8(reports::MensagemEstoqueAntesInventario));
    EXPECT_FALSE(QFileInfo::exists(recusado));
    const Saida t = cli({"movimentacao", "--movimento", "transferencias", "--tipo", "T", "--pdf", recusado});
    EXPECT_NE(t.codigo, 0);
    EXPECT_EQ(t.err.trimmed(), "Não existe a rotina de transferência com medicamentos transformados!!!");

    const Saida ajuda = cli({"--help"});
    EXPECT_EQ(ajuda.codigo, 0);
    for (const char* nome : {"bspo", "rmnra, rmnrb2", "livro", "movimentacao", "estoque", "vencimento-lotes",
                             "compradores", "movimento-lote", "--pagina-por-produto", "--sem-zerados"})
        EXPECT_TRUE(ajuda.out.contains(QString::fromUtf8(nome))) << nome;
    // A date not in ISO form is rejected with exit code 2 and a message naming the option.
    const Saida invalido = cli({"livro", "--de", "31/01/2020", "--pdf", recusado});
    EXPECT_EQ(invalido.codigo, 2);
    EXPECT_TRUE(invalido.err.contains("Data inválida para --de")) << invalido.err.toStdString();
}

}  // namespace
