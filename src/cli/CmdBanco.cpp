// Database subcommands: init-db (new database or upgrade) and verificar-estoque (stock check).
#include "cli/Comandos.h"
#include "common/Dialogs.h"
#include "data/Configuracao.h"
#include "data/UAtualizaBanco.h"
#include "data/UDatacliente.h"
#include "data/UVerificaEstoque.h"

namespace {

// Messages of the runner go to the error stream; questions take the answer given on the
// command line ("--sim" answers yes, otherwise no).
class DialogosConsole : public Dialogs {
public:
    DialogosConsole(QTextStream& err, bool sim) : err_(err), sim_(sim), anterior_(&Dialogs::instance()) {
        Dialogs::setInstance(this);
    }
    ~DialogosConsole() override { Dialogs::setInstance(anterior_ == this ? nullptr : anterior_); }
    DialogosConsole(const DialogosConsole&) = delete;
    DialogosConsole& operator=(const DialogosConsole&) = delete;

    void information(QWidget*, const QString&, const QString& text) override { linha(text); }
    void warning(QWidget*, const QString&, const QString& text) override { linha(text); }
    void error(QWidget*, const QString&, const QString& text) override { linha(text); }
    bool question(QWidget*, const QString&, const QString& text) override {
        linha(text + (sim_ ? QStringLiteral(" [Sim]") : QStringLiteral(" [Não]")));
        return sim_;
    }
    QString openFile(QWidget*, const QString&, const QString&, const QString&) override { return QString(); }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&) override { return QString(); }
    QString chooseFolder(QWidget*, const QString&, const QString&) override { return QString(); }

private:
    void linha(const QString& text) {
        err_ << text << "\n";
        err_.flush();
    }
    QTextStream& err_;
    bool sim_;
    Dialogs* anterior_;
};

const cli::Registro initDb(
    "init-db", "init-db [--sim]             cria o banco configurado (versão atual) ou atualiza a sua estrutura",
    [](cli::Contexto& c) {
        DialogosConsole dialogos(c.err, c.args.contains(QStringLiteral("--sim")));
        data::Configuracao cfg(c.pasta);
        bool criado = false;
        try {
            criado = data::CriarBancoSeAusente(cfg, cfg.servico(data::servicos::SenhaBanco));
        } catch (const fb::Error& e) {
            throw cli::ErroComando{QStringLiteral("Não foi possível criar o banco de dados \"%1\": %2")
                                       .arg(cfg.caminhoBanco(), e.message())};
        }
        auto dm = c.abrirBanco();
        if (criado) c.out << "Banco de dados criado: " << cfg.caminhoBanco() << "\n";
        const data::ResultadoAtualizacao r = data::AtualizarBanco(*dm);
        if (r.compartilhado) {
            if (r.encerrar)
                throw cli::ErroComando{QStringLiteral("Banco de dados do DROVANTIS recusado (versão %1).").arg(r.versao)};
            c.out << "Banco de dados compartilhado com o DROVANTIS (versão " << r.versao
                  << "): nenhuma etapa executada.\n";
            return 0;
        }
        c.out << "Versão do banco de dados: " << r.versao << "\n";
        if (r.falhou) throw cli::ErroComando{QStringLiteral("A atualização da estrutura do banco de dados falhou.")};
        return 0;
    });

const cli::Registro verificarEstoque(
    "verificar-estoque", "verificar-estoque           recalcula o estoque a partir do inventário e das movimentações",
    [](cli::Contexto& c) {
        auto dm = c.abrirBanco();
        const auto diferencas = data::VerificarEstoque(dm->IBVordane());
        for (const auto& d : diferencas) c.out << data::DescreverDiferenca(d) << "\n";
        if (diferencas.empty()) {
            c.out << "Estoque conferido: nenhuma diferença.\n";
            return 0;
        }
        c.out << diferencas.size() << " linha(s) de estoque com diferença.\n";
        return 1;
    });

}  // namespace
