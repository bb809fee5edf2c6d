// Database subcommands: init-db (new database or upgrade) and verificar-estoque (stock check).
#include "cli/Comandos.h"
#include "data/ArquivosBanco.h"
#include "data/Configuracao.h"
#include "data/UAtualizaBanco.h"
#include "data/UDatacliente.h"
#include "data/UVerificaEstoque.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Before connecting: only a new installation gets a database unasked; any other missing
// database is created only with --criar, and the database kept aside by an interrupted restore
// (else a safety copy) beside it is put back only with --restaurar-copia. Returns true when it
// created the database.
bool prepararArquivo(cli::Contexto& c, const data::Configuracao& cfg) {
    // The configured database file is inspected before any connection. An unreadable configuration
    // stops the command with its message.
    const data::SituacaoBanco s = data::VerificarArquivoBanco(cfg);
    if (s.configuracaoIlegivel) throw cli::ErroComando{data::textos::ConfiguracaoIlegivel(cfg)};
    // There is nothing to prepare for a remote database or for one that already exists.
    if (!s.local || s.existe) return false;
    const bool criar = c.args.contains(QStringLiteral("--criar"));
    // With --restaurar-copia, a database kept aside by an unfinished restore takes priority over a
    // safety copy. After either is put back, the function returns false, because nothing was
    // created.
    if (!s.bancoAnterior.isEmpty() && c.args.contains(QStringLiteral("--restaurar-copia"))) {
        try {
            data::RecolocarBancoAnterior(s);
        } catch (const data::ErroArquivo& e) {
            // File errors are rethrown as command errors so that the CLI prints their message.
            throw cli::ErroComando{e.mensagem()};
        }
        c.out << data::textos::AnteriorRecolocado(s) << "\n";
        return false;
    }
    if (!s.copiaSeguranca.isEmpty() && c.args.contains(QStringLiteral("--restaurar-copia"))) {
        try {
            // The result of RestaurarCopiaSeguranca goes straight into the confirmation text, so
            // the restore happens before anything is printed.
            c.out << data::textos::CopiaRestaurada(s, data::RestaurarCopiaSeguranca(s)) << "\n";
        } catch (const data::ErroArquivo& e) {
            throw cli::ErroComando{e.mensagem()};
        }
        return false;
    }
    // Without --criar, a missing database outside a new installation is reported, never created.
    // The hints are added in order: the missing folder, then the kept database or else the safety
    // copy, and always how to create an empty database.
    if (!s.novaInstalacao && !criar) {
        QString texto = QStringLiteral("O banco de dados \"%1\" não foi encontrado. Nenhum banco de dados foi criado.")
                            .arg(QDir::toNativeSeparators(s.arquivo));
        if (!s.pastaExiste)
            texto += QStringLiteral(" A pasta \"%1\" não existe ou não está acessível.")
                         .arg(QDir::toNativeSeparators(QFileInfo(s.arquivo).absolutePath()));
        if (!s.bancoAnterior.isEmpty())
            texto += QStringLiteral(
                         " Existe o banco de dados \"%1\" guardado por uma restauração que não terminou: use "
                         "init-db --restaurar-copia para colocá-lo de volta.")
                         .arg(QDir::toNativeSeparators(s.bancoAnterior));
        else if (!s.copiaSeguranca.isEmpty())
            texto += QStringLiteral(
                         " Existe a cópia de segurança \"%1\" gravada em %2: use init-db --restaurar-copia "
                         "para restaurá-la.")
                         .arg(QDir::toNativeSeparators(s.copiaSeguranca),
                              s.dataCopia.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        texto +=
            QStringLiteral(" Para criar um banco de dados novo, sem nenhum registro, neste local use init-db --criar.");
        throw cli::ErroComando{texto};
    }
    try {
        // Creation uses the database password from the configuration's services. An engine error
        // becomes a command error naming the path.
        data::CriarBancoConfigurado(cfg, cfg.servico(data::servicos::SenhaBanco));
    } catch (const fb::Error& e) {
        throw cli::ErroComando{
            QStringLiteral("Não foi possível criar o banco de dados \"%1\": %2").arg(cfg.caminhoBanco(), e.message())};
    }
    return true;
}

const cli::Registro initDb(
    "init-db",
    "init-db [--sim] [--criar] [--restaurar-copia]  atualiza o banco configurado (versão atual); cria um banco "
    "novo só numa instalação nova ou com --criar",
    [](cli::Contexto& c) {
        data::Configuracao cfg(c.pasta);
        // This runs before connecting, so a missing database is created or put back first.
        const bool criado = prepararArquivo(c, cfg);
        std::unique_ptr<data::TDatacliente> dm;
        try {
            dm = c.abrirBanco();
        } catch (const fb::Error& e) {
            const data::SituacaoBanco s = data::VerificarArquivoBanco(cfg);
            // Only a local, existing file that has a safety copy, with an error that
            // BancoDanificado recognizes, is handled here. Any other connection error is rethrown
            // unchanged.
            if (!s.local || !s.existe || s.copiaSeguranca.isEmpty() || !data::BancoDanificado(e)) throw;
            // Without --restaurar-copia, the engine message is returned with a hint and the file
            // is left untouched.
            if (!c.args.contains(QStringLiteral("--restaurar-copia")))
                throw cli::ErroComando{
                    e.message() + QStringLiteral("\nExiste a cópia de segurança \"%1\" gravada em %2: use init-db "
                                                 "--restaurar-copia para restaurá-la (o arquivo atual será mantido "
                                                 "com outro nome).")
                                      .arg(QDir::toNativeSeparators(s.copiaSeguranca),
                                           s.dataCopia.toString(QStringLiteral("dd/MM/yyyy HH:mm")))};
            try {
                c.out << data::textos::CopiaRestaurada(s, data::RestaurarCopiaSeguranca(s)) << "\n";
            } catch (const data::ErroArquivo& erro) {
                throw cli::ErroComando{erro.mensagem()};
            }
            // Reconnects after the restore; if this second attempt fails, its error propagates.
            dm = c.abrirBanco();
        }
        if (criado) c.out << "Banco de dados criado: " << cfg.caminhoBanco() << "\n";
        // Notices go to the error stream; questions take the answer given ("--sim" answers yes).
        const bool sim = c.args.contains(QStringLiteral("--sim"));
        data::OpcoesAtualizacao op;
        op.avisar = [&c](const QString& texto) {
            c.err << texto << "\n";
            c.err.flush();
        };
        op.perguntar = [&c, sim](const QString& texto) {
            c.err << texto << (sim ? QStringLiteral(" [Sim]") : QStringLiteral(" [Não]")) << "\n";
            c.err.flush();
            return sim;
        };
        const data::ResultadoAtualizacao r = data::AtualizarBanco(*dm, op);
        // In a database shared with DROVANTIS no upgrade step runs. Either the database is refused
        // (encerrar), with its notice and error appended to the message, or the command ends with
        // code 0.
        if (r.compartilhado) {
            if (r.encerrar) {
                QString texto = QStringLiteral("Banco de dados do DROVANTIS recusado (versão %1).").arg(r.versao);
                for (const QString& m : {r.aviso, r.erro})
                    if (!m.isEmpty()) texto += QLatin1Char(' ') + m;
                throw cli::ErroComando{texto};
            }
            c.out << "Banco de dados compartilhado com o DROVANTIS (versão " << r.versao
                  << "): nenhuma etapa executada.\n";
            return 0;
        }
        c.out << "Versão do banco de dados: " << r.versao << "\n";
        // The version is printed even when the upgrade failed, before the failure is turned into
        // an error.
        if (r.falhou)
            throw cli::ErroComando{QStringLiteral("A atualização da estrutura do banco de dados falhou.") +
                                   (r.erro.isEmpty() ? QString() : QLatin1Char(' ') + r.erro)};
        return 0;
    });

const cli::Registro verificarEstoque(
    "verificar-estoque", "verificar-estoque           recalcula o estoque a partir do inventário e das movimentações",
    [](cli::Contexto& c) {
        auto dm = c.abrirBanco();
        // Stock is recomputed on the main connection, and each difference found is printed on its
        // own line.
        const auto diferencas = data::VerificarEstoque(dm->IBVordane());
        for (const auto& d : diferencas) c.out << data::DescreverDiferenca(d) << "\n";
        if (diferencas.empty()) {
            c.out << "Estoque conferido: nenhuma diferença.\n";
            return 0;
        }
        c.out << diferencas.size() << " linha(s) de estoque com diferença.\n";
        // Exit code 1 signals that differences were found, so a script can tell them apart from a
        // clean check.
        return 1;
    });

}  // namespace
