// backup: the automatic backup of the program, for scheduled copies and support.
#include "cli/Comandos.h"
#include "data/Configuracao.h"
#include "data/UBackup.h"
#include "data/UDatacliente.h"

#include <QDateTime>
#include <cstdio>
#include <cstdlib>

namespace {

const cli::Registro backup(
    "backup",
    "backup [--pasta PASTA]      faz o backup do banco (BackupSNGPC_DDMMYYYY_HHmm.fbk), apaga as cópias com mais de "
    "um mês e copia para o pen drive quando BackupAutomatico = 2; sai com 3 quando só a cópia para o pen drive falhou",
    [](cli::Contexto& c) {
        auto dm = c.abrirBanco();
        const data::Configuracao cfg(c.pasta);
        data::OpcoesBackup opcoes;
        opcoes.pastaEscolhida = c.opcao(QStringLiteral("--pasta"));
        if (opcoes.pastaEscolhida.isEmpty()) opcoes.pastaEscolhida = data::PastaBackupPrograma(c.pasta);
        opcoes.automatico = true;
        opcoes.copiarPendrive = cfg.backupAutomatico() == 2;
        opcoes.agora = QDateTime::currentDateTime();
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
        data::ResultadoBackup r;
        try {
            r = data::FazerBackup(cfg, conexao, opcoes);
        } catch (const fb::Error& e) {
            c.err << e.message() << "\n";
            return sair(1);
        } catch (const std::runtime_error& e) {
            c.err << QString::fromStdString(e.what()) << "\n";
            return sair(1);
        }
        for (const QString& nome : r.removidos) c.err << "Backup antigo apagado: " << nome << "\n";
        c.out << r.arquivo << "\n";
        if (!r.copiaPendrive.isEmpty()) c.out << r.copiaPendrive << "\n";
        if (r.falhaPendrive) {
            c.out.flush();
            c.err << data::MensagemFalhaPendrive << "\n";
            return sair(3);
        }
        return sair(0);
    });

}  // namespace
