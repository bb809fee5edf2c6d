// importar-referencias: the two reference imports of start-up, on the files in the program folder.
#include "cli/Comandos.h"
#include "data/Configuracao.h"
#include "data/UDatacliente.h"
#include "registries/UReferencias.h"

namespace {

// Returns true when the query yields no rows; callers pass a "SELECT FIRST 1 1" probe, so at most
// one row is fetched just to learn whether the table has data.
bool tabelaVazia(data::TDatacliente& dm, const QString& sql) {
    return dm.Consultar(sql).empty();
}

const cli::Registro importarReferencias(
    "importar-referencias",
    "importar-referencias        importa MEDICAMENTOS.TXT e INSUMOS.TXT da pasta do sistema (tabelas vazias)",
    [](cli::Contexto& c) {
        // One connection serves both imports, and a failure in the first import does not stop the
        // second from being tried.
        auto dm = c.abrirBanco();
        const QString pasta = c.pasta;
        // Counts each import that threw; any failure turns the exit code into 1 after both files
        // have been handled.
        int falhas = 0;
        // Like start-up, a table already filled is never reloaded.
        if (tabelaVazia(*dm, QStringLiteral("SELECT FIRST 1 1 FROM TABELAGUIADAFARMACIA"))) {
            try {
                // The result carries three counts: lines read, medicines written and laboratories
                // created, all printed on one line.
                const registries::ResultadoGuia r = registries::ImportarGuiaFarmacia(
                    *dm, data::arquivoNaPasta(pasta, QString::fromLatin1(registries::ArquivoMedicamentos)));
                c.out << "MEDICAMENTOS.TXT: " << r.linhas << " linha(s) lida(s), " << r.gravadas
                      << " medicamento(s) gravado(s), " << r.laboratorios << " laboratório(s) criado(s).\n";
            } catch (const registries::ErroReferencia& e) {
                c.err << e.mensagem() << "\n";
                ++falhas;
            } catch (const fb::Error& e) {
                c.err << "MEDICAMENTOS.TXT: " << e.message() << "\n";
                ++falhas;
            }
        } else {
            c.out << "MEDICAMENTOS.TXT: a tabela de medicamentos já está preenchida; nada foi importado.\n";
        }
        if (tabelaVazia(*dm, QStringLiteral("SELECT FIRST 1 1 FROM INSUMOS"))) {
            try {
                const int n = registries::ImportarInsumos(
                    *dm, data::arquivoNaPasta(pasta, QString::fromLatin1(registries::ArquivoInsumos)));
                c.out << "INSUMOS.TXT: " << n << " comando(s) executado(s).\n";
            } catch (const registries::ErroReferencia& e) {
                c.err << e.mensagem() << "\n";
                ++falhas;
            }
        } else {
            c.out << "INSUMOS.TXT: a tabela de insumos já está preenchida; nada foi importado.\n";
        }
        // Both streams are flushed before the exit code is returned, so everything written reaches
        // the terminal first.
        c.out.flush();
        c.err.flush();
        // 0 when each import either succeeded or was skipped because its table already had rows; 1
        // otherwise.
        return falhas == 0 ? 0 : 1;
    });

}  // namespace
