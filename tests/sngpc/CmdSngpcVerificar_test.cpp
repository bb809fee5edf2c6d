// "farmavigil-cli sngpc verificar", run as a separate process on a scenario database: the offered
// period by default, the chosen one by option, one tab-separated line per problem, exit 1 when any.
#include "CenarioSNGPC.h"
#include "sngpc/UVerificaEnvio.h"
#include "support/ExecutaCli.h"

#include <gtest/gtest.h>
#include <QProcess>

#include <functional>
#include <optional>

using namespace cenario;

namespace {

using Saida = testsupport::SaidaCli;

// Returns the child program's exit code with its standard output and standard error captured as
// separate strings, which the test compares against the in-process check.
Saida executarCli(const QStringList& args) {
    return testsupport::ExecutarCli(args);
}

QString iso(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// The same registration number goes on the inventory row and on the prescription item, so that the
// sale and the stock belong to one product.
const QString kReg = QStringLiteral("1000000000011");

struct CasoCli {
    const char* nome;
    // Gets the test day so that dates in options, such as the "--de" value, are relative to the
    // scenario's fixed today.
    std::function<QStringList(const QDate& hoje)> args;  // after "sngpc verificar"
    int codigo;
    // The file the command must have checked (and whose problems it must list), or none.
    std::function<std::optional<sngpc::PeriodoEnvio>(const QDate& hoje)> periodo;
};

class CliVerificar : public ::testing::TestWithParam<CasoCli> {};

// Inventory recorded 20 days ago and accepted up to 13 days ago: the form offers 12 to 6 days
// ago, where one prescription names a council ANVISA does not take.
TEST_P(CliVerificar, ListsWhatTheCheckFinds) {
#if defined(__SANITIZE_ADDRESS__)
    // Skipped under AddressSanitizer because the separately built program lacks the sanitizers.
    GTEST_SKIP() << "farmavigil-cli is not built with the sanitizers";
#endif
    const CasoCli& c = GetParam();
    auto b = std::make_unique<Banco>();
    const QDate hoje = b->hoje;
    b->empresa(QStringLiteral("11.222.333/0001-81"), QStringLiteral("12345678909"));
    b->inventario("M", "P1", "DIAZEPAM", "L1", "40", kReg, "", "Cx", "C");
    b->chamar("PROC_GRAVAINVENTARIO", {{"USUARIO", "TESTE"}, {"DATA", hoje.addDays(-20)}});
    // Records an accepted movement file for days -19 to -13, so the period the command offers by
    // default starts the day after, at -12.
    b->dm->Executar(
        "INSERT INTO VALIDACAOANVISA (INICIOPERIODO, FINALPERIODO, HASH, ENVIOINVENTARIO, STATUSXML) "
        "VALUES (:I, :F, 'ABC', 'N', 'A')",
        {{"I", hoje.addDays(-19)}, {"F", hoje.addDays(-13)}});
    // Sale ten days ago, inside the offered week -12 to -6, carrying the council the check must
    // report.
    b->receita({.venda = hoje.addDays(-10),
                .tipoReceituario = "2",
                .notificacao = "SP1",
                .prescricao = hoje.addDays(-10),
                .prescritor = "Ana Maria",
                .registroProfissional = "77",
                .conselho = "COREN",
                .ufConselho = "SP"},
               {{"M", "P1", kReg, "L1", "1", "Cx"}});
    const QString pasta = b->banco.pasta();
    // The connection is closed so that the child process can open the database file; it is
    // reopened only after the program has exited.
    b->dm.reset();

    const Saida s = executarCli(QStringList{"--home", pasta, "sngpc", "verificar"} + c.args(hoje));
    EXPECT_EQ(s.codigo, c.codigo) << s.err.toStdString();

    // Reopening here lets the expected lines be built in-process by the same check the command
    // calls, so the test follows the check's wording rather than a copy of it.
    b->dm = std::make_unique<data::TDatacliente>(pasta);
    b->dm->CarregarParametrosConexao("SYSDBA", "masterkey");
    b->dm->Conectar();
    const auto periodo = c.periodo(hoje);
    if (!periodo) {
        EXPECT_TRUE(s.out.isEmpty()) << s.out.toStdString();
        EXPECT_FALSE(s.err.trimmed().isEmpty());
        return;
    }
    QString esperado;
    // Each problem becomes one line of section, document, field and message joined by tabs and
    // ending in a newline; no problems means empty output.
    for (const auto& p : sngpc::VerificarEnvio(*b->dm, *periodo))
        esperado += QStringList{p.secao, p.documento, p.campo, p.mensagem}.join('\t') + '\n';
    EXPECT_EQ(s.out, esperado);
    // Exit code 1 must match non-empty output exactly; 0 is expected only when the check finds
    // nothing.
    EXPECT_EQ(s.codigo == 1, !esperado.isEmpty());
    // Standard error names the period: a single ISO date for an inventory, or "start a end" for
    // movement, for example "2026-03-02 a 2026-03-06".
    EXPECT_TRUE(s.err.contains(periodo->inventario() ? iso(periodo->de) : iso(periodo->de) + " a " + iso(periodo->ate)))
        << s.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, CliVerificar,
    ::testing::Values(
        CasoCli{
            "OfferedWeekWithACouncilOutsideTheList", [](const QDate&) { return QStringList{}; }, 1,
            [](const QDate& h) { return std::optional(sngpc::PeriodoMovimentacao(h.addDays(-12), h.addDays(-6))); }},
        CasoCli{"ChosenPeriodThatBreaksTheChain",
                [](const QDate& h) {
                    // Starts at -5 while the offered period starts at -12, so the chosen dates
                    // leave a gap after the last accepted file.
                    return QStringList{"--de", iso(h.addDays(-5)), "--ate", iso(h.addDays(-1))};
                },
                1,
                [](const QDate& h) { return std::optional(sngpc::PeriodoMovimentacao(h.addDays(-5), h.addDays(-1))); }},
        CasoCli{"RecordedInventoryPasses",
                [](const QDate& h) {
                    // Matches the date PROC_GRAVAINVENTARIO recorded, and exit 0 is expected for
                    // it.
                    return QStringList{"--inventario", iso(h.addDays(-20))};
                },
                0, [](const QDate& h) { return std::optional(sngpc::PeriodoInventario(h.addDays(-20))); }},
        CasoCli{"FirstDayWithoutTheLast",
                [](const QDate& h) {
                    // "--de" without "--ate" is a usage error, exit code 2, so no period is
                    // checked.
                    return QStringList{"--de", iso(h.addDays(-5))};
                },
                2, [](const QDate&) { return std::optional<sngpc::PeriodoEnvio>(); }},
        CasoCli{"DateNotReadable",
                [](const QDate&) {
                    // A day-first date is not ISO and ends with exit code 2 before any check runs.
                    return QStringList{"--inventario", "13/12/2026"};
                },
                2, [](const QDate&) { return std::optional<sngpc::PeriodoEnvio>(); }}),
    [](const ::testing::TestParamInfo<CasoCli>& i) { return std::string(i.param.nome); });

}  // namespace
