// backup: the automatic backup of the program, for scheduled copies and support.
#include "cli/Comandos.h"
#include "data/Configuracao.h"
#include "data/UBackup.h"
#include "data/UDatacliente.h"

#include <QDateTime>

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
        const data::ResultadoBackup r = [&] {
            try {
                return data::FazerBackup(cfg, conexao, opcoes);
            } catch (const fb::Error& e) {
                throw cli::ErroComando{e.message()};
            }
        }();
        for (const QString& nome : r.removidos) c.err << "Backup antigo apagado: " << nome << "\n";
        c.out << r.arquivo << "\n";
        if (!r.copiaPendrive.isEmpty()) c.out << r.copiaPendrive << "\n";
        if (r.falhaPendrive) {
            c.out.flush();
            c.err << data::MensagemFalhaPendrive << "\n";
            return 3;
        }
        return 0;
    });

}  // namespace
