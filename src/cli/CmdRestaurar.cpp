// restaurar: puts a backup in place of the database, as the restore window does after its question.
#include "app/InstanciaUnica.h"
#include "cli/Comandos.h"
#include "data/ArquivosBanco.h"
#include "data/UDatacliente.h"
#include "data/URestauracao.h"

#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

namespace {

const cli::Registro restaurar(
    "restaurar",
    "restaurar ARQUIVO.fbk --sim  restaura o backup no lugar do banco (o banco substituído fica como "
    "VORDANE_ANTIGO.FDB); o programa não pode estar aberto",
    [](cli::Contexto& c) {
        const QString arquivo = c.posicional(0);
        if (arquivo.isEmpty()) throw cli::ErroComando{QStringLiteral("Informe o arquivo de backup (.fbk).")};
        if (!QFileInfo(arquivo).isFile())
            throw cli::ErroComando{QStringLiteral("O arquivo \"%1\" não foi encontrado.").arg(arquivo)};
        if (!c.args.contains(QStringLiteral("--sim")))
            throw cli::ErroComando{QString::fromUtf8(data::PerguntaRestauracao) +
                                   QStringLiteral(" Repita o comando com --sim para confirmar.")};
        // Held until the end: the program cannot start while the database is being replaced.
        const QString nome = qEnvironmentVariableIsSet("FARMAVIGIL_INSTANCIA")
                                 ? qEnvironmentVariable("FARMAVIGIL_INSTANCIA")
                                 : QStringLiteral("farmavigil-instancia");
        app::InstanciaUnica instancia(nome);
        if (instancia.outraEmExecucao())
            throw cli::ErroComando{
                QStringLiteral("O Sistema está aberto: feche o programa antes de restaurar o backup.")};

        auto dm = c.abrirBanco();
        const fb::ConnectionParams conexao = dm->parametrosConexao();
        dm->Desconectar();
        // The embedded engine's service thread may still be ending after the service returns;
        // unloading the engine at exit under it crashes, so the process ends here at once.
        const auto sair = [&c](int codigo) {
            c.out.flush();
            c.err.flush();
            std::fflush(nullptr);
            std::_Exit(codigo);
            return codigo;
        };
        QString temporario;
        try {
            temporario = data::RestaurarParaTemporario(conexao, QFileInfo(arquivo).absoluteFilePath(), {});
        } catch (const fb::Error& e) {
            c.err << e.message() << "\n";
            return sair(1);
        }
        try {
            data::ColocarBancoRestaurado(conexao, temporario);
        } catch (const data::ErroArquivo& e) {
            c.err << QString::fromUtf8(data::MensagemRestauracaoFalhaTroca) << '\n' << e.mensagem() << "\n";
            return sair(1);
        }
        c.out << conexao.database << "\n";
        c.out << data::NomeBancoAnterior(conexao.database) << "\n";
        return sair(0);
    });

}  // namespace
