/*
 * Holds one entry function per menu action. Each takes the parent widget, the data module and the
 * session, and hands them to the opening function of its module. The inventory and sending actions
 * pass callbacks that refresh the main window's credentials and status light through a QPointer,
 * so a window that is gone is skipped. The file also starts the SNGPC status thread and feeds it:
 * its replies reach aplicarStatus on the user-interface thread and become the window's light and
 * status text. The restore and update dialogs can ask for the program to end, which closes the
 * top-level window.
 */
#include "app/UAcessoFuncoes.h"

#include "app/FAtualizaSNGPC.h"
#include "app/FBackup.h"
#include "app/FLinhaComando.h"
#include "app/FMenuSNGPC.h"
#include "app/FRestauracao.h"
#include "common/Janelas.h"
#include "data/Configuracao.h"
#include "data/UDatacliente.h"
#include "inventory/FFinalizaInventario.h"
#include "inventory/FImportaInventario.h"
#include "inventory/FInventarioAnvisa.h"
#include "movements/Correcoes.h"
#include "movements/Exclusoes.h"
#include "movements/FEntradas.h"
#include "movements/FPerdas.h"
#include "movements/FSaidas.h"
#include "movements/FTransferencias.h"
#include "registries/FCadInsumos.h"
#include "registries/FCadProduto.h"
#include "registries/FCompradores.h"
#include "registries/FFornecedor.h"
#include "registries/FLaboratorios.h"
#include "registries/FPrescritores.h"
#include "reports/Relatorios.h"
#include "sngpc/FArqSNGPC.h"
#include "sngpc/FHistoricoEnvios.h"
#include "sngpc/UConfProtocolo.h"
#include "sngpc/UEnvio.h"
#include "sngpc/UHistoricoEnvios.h"
#include "sngpc/UStatusSNGPC.h"
#include "sngpc/UThreadSNGPC.h"

#include <QPointer>
#include <QTimer>

namespace app::funcoes {

namespace {

// After the inventory is confirmed or finalised: the credentials read again and both hashes cleared.
void RenovarCredenciais(QPointer<TF_MenuSNGPC> principal) {
    // The pointer is null when the main window was destroyed, or when the parent given was not a
    // TF_MenuSNGPC at all.
    if (!principal) return;
    principal->AtualizarCredenciais();
    // AtualizarCredenciais runs first, so any hash it loads is then cleared as well.
    principal->HashPadrao.clear();
    principal->HashEnvio.clear();
}

}  // namespace

// These wrappers, like the ones below, forward their arguments unchanged to the module that opens
// the window.
void CadastroProdutos(QWidget* p, data::TDatacliente& dm, const data::Sessao& s) {
    registries::AbrirCadProduto(p, dm, s);
}
void CadastroInsumos(QWidget* p, data::TDatacliente& dm, const data::Sessao& s) {
    registries::AbrirCadInsumos(p, dm, s);
}
void CadastroLaboratorios(QWidget* p, data::TDatacliente& dm, const data::Sessao& s) {
    registries::AbrirLaboratorios(p, dm, s);
}
void CadastroFornecedores(QWidget* p, data::TDatacliente& dm, const data::Sessao& s) {
    registries::AbrirFornecedores(p, dm, s);
}
void CadastroCompradores(QWidget* p, data::TDatacliente& dm, const data::Sessao& s) {
    registries::AbrirCompradores(p, dm, s);
}
void CadastroPrescritores(QWidget* p, data::TDatacliente& dm, const data::Sessao& s) {
    registries::AbrirPrescritores(p, dm, s);
}

// somenteConsulta is passed through as is; the movement window decides what read-only means.
void CadastroEntradas(QWidget* p, data::TDatacliente& dm, const data::Sessao& sessao, bool somenteConsulta) {
    movements::AbrirEntradas(p, dm, sessao, somenteConsulta);
}
void CadastroReceituarios(QWidget* p, data::TDatacliente& dm, const data::Sessao& s, bool somenteConsulta) {
    movements::AbrirSaidas(p, dm, s, somenteConsulta);
}
void CadastroTransferencias(QWidget* p, data::TDatacliente& dm, const data::Sessao& sessao, bool somenteConsulta) {
    movements::AbrirTransferencias(p, dm, sessao, somenteConsulta);
}
void CadastroPerdas(QWidget* p, data::TDatacliente& dm, const data::Sessao& sessao, bool somenteConsulta) {
    movements::AbrirPerdas(p, dm, sessao, somenteConsulta);
}

void ExclusaoEntradas(QWidget* p, data::TDatacliente& dm, const data::Sessao& s) {
    movements::AbrirExclusaoEntradas(p, dm, s);
}
void ExclusaoReceituarios(QWidget* p, data::TDatacliente& dm, const data::Sessao& s) {
    movements::AbrirExclusaoReceituarios(p, dm, s);
}
void ExclusaoPerdas(QWidget* p, data::TDatacliente& dm, const data::Sessao& s) {
    movements::AbrirExclusaoPerdas(p, dm, s);
}
void ExclusaoTransferencias(QWidget* p, data::TDatacliente& dm, const data::Sessao& s) {
    movements::AbrirExclusaoTransferencias(p, dm, s);
}
void CorrecaoRegistroMS(QWidget* p, data::TDatacliente& dm, const data::Sessao& s) {
    movements::AbrirCorrecaoRegistroMS(p, dm, s);
}
void CorrecaoClasseTerapeutica(QWidget* p, data::TDatacliente& dm, const data::Sessao& s) {
    movements::AbrirCorrecaoClasseTerapeutica(p, dm, s);
}
void HistoricoExclusoes(QWidget* p, data::TDatacliente& dm, const data::Sessao& s) {
    movements::AbrirHistoricoExclusoes(p, dm, s);
}

void RelatorioBSPO(QWidget* p, data::TDatacliente& dm, const data::Sessao& sessao) {
    reports::AbrirBSPO(p, dm, sessao);
}
void RelatorioBMPO(QWidget* p, data::TDatacliente& dm, const data::Sessao& sessao) {
    reports::AbrirBMPO(p, dm, sessao);
}
void RelatorioRMNRA(QWidget* p, data::TDatacliente& dm, const data::Sessao& sessao) {
    reports::AbrirRMNRA(p, dm, sessao);
}
void RelatorioRMNRB(QWidget* p, data::TDatacliente& dm, const data::Sessao& sessao) {
    reports::AbrirRMNRB(p, dm, sessao);
}
void LivroEletronico(QWidget* p, data::TDatacliente& dm, const data::Sessao& sessao) {
    reports::AbrirLivro(p, dm, sessao);
}
void RelatorioMovimentacoes(QWidget* p, data::TDatacliente& dm, const data::Sessao& sessao) {
    reports::AbrirRelMovimentacao(p, dm, sessao);
}
void RelatorioEstoque(QWidget* p, data::TDatacliente& dm, const data::Sessao& sessao) {
    reports::AbrirRelEstoqueAnvisa(p, dm, sessao);
}
void VencimentoLotes(QWidget* p, data::TDatacliente& dm, const data::Sessao& sessao) {
    reports::AbrirVencLotes(p, dm, sessao);
}
void ListaCompradores(QWidget* p, data::TDatacliente& dm, const data::Sessao& sessao) {
    reports::AbrirRelCompradores(p, dm, sessao);
}

void CadastrarInventario(QWidget* p, data::TDatacliente& dm, const data::Sessao& s) {
    // qobject_cast gives null for any parent other than the main window; the callback then does
    // nothing.
    QPointer<TF_MenuSNGPC> principal = qobject_cast<TF_MenuSNGPC*>(p);
    inventory::AbrirInventarioAnvisa(p, dm, s, [principal] { RenovarCredenciais(principal); });
}
void ImportarInventario(QWidget* p, data::TDatacliente& dm, const data::Sessao& s) {
    QPointer<TF_MenuSNGPC> principal = qobject_cast<TF_MenuSNGPC*>(p);
    inventory::AbrirImportaInventario(p, dm, s, [principal] { RenovarCredenciais(principal); });
}
void FinalizarInventario(QWidget* p, data::TDatacliente& dm, const data::Sessao& s) {
    QPointer<TF_MenuSNGPC> principal = qobject_cast<TF_MenuSNGPC*>(p);
    // Finalising also turns the light black and sets the status text to say that no sending hash
    // is registered, after the credentials have been renewed.
    inventory::AbrirFinalizaInventario(p, dm, s, [principal] {
        RenovarCredenciais(principal);
        if (!principal) return;
        principal->MostrarLuz(TF_MenuSNGPC::Luz::Preto);
        principal->setTextoStatus(QStringLiteral("Não há nenhum hash de envio cadastrado"));
    });
}

void ProtocoloComunicacao(QWidget* p, data::TDatacliente&, const data::Sessao&) {
    // The protocol window uses neither the data module nor the session.
    AbrirJanela(p, [](QWidget* pai) { return new TFrmConfProtocolo(pai); });
}
namespace {

// The status thread of a main window, when running.
sngpc::TThreadSNGPC* threadStatus(QObject* principal) {
    // The lookup relies on the object name set in IniciarThreadSNGPC and on the thread being a
    // direct child of the window. If either changes, the lookup fails and a second thread would be
    // started.
    return principal
               ? principal->findChild<sngpc::TThreadSNGPC*>(QStringLiteral("ThreadSNGPC"), Qt::FindDirectChildrenOnly)
               : nullptr;
}

void definirEntradas(TF_MenuSNGPC& p, sngpc::TThreadSNGPC& t) {
    QString endereco, certificados;
    try {
        // The configuration is read again from the folder so that changes made since start-up are
        // used. If that read throws, the copy loaded in the data module is used instead.
        const data::Configuracao atual(p.datacliente().configuracao().pasta());
        endereco = EnderecoServicoConfigurado(atual);
        certificados = CertificadosServicoConfigurado(atual);
    } catch (const std::exception&) {
        endereco = EnderecoServicoConfigurado(p.datacliente().configuracao());
        certificados = CertificadosServicoConfigurado(p.datacliente().configuracao());
    }
    // The thread gets copies of the window's credentials and hashes; later changes reach it only
    // through another call here.
    t.DefinirEntradas({p.Usuario, p.Senha, p.CNPJ, p.HashPadrao, p.HashEnvio}, endereco, certificados);
}

// One reply of the status thread, on the user-interface thread: never during a sending.
void aplicarStatus(QPointer<TF_MenuSNGPC> p, QPointer<sngpc::TThreadSNGPC> t, const sngpc::RespostaStatus& r) {
    // A reply is dropped when the window or the thread is gone, or when the thread is stopping.
    if (!p || !t || t->parando()) return;
    if (sngpc::EnvioEmAndamento()) {
        // While a sending is running, the same reply is tried again every 500 ms. The timer is
        // tied to the window, so it is discarded if the window is destroyed.
        QTimer::singleShot(500, p, [p, t, r] { aplicarStatus(p, t, r); });
        return;
    }
    // Without a hash, the light goes black and the thread is told there was no answer; the reply
    // text is not stored.
    if (r.semHash) {
        p->MostrarLuz(TF_MenuSNGPC::Luz::Preto);
        p->setTextoStatus(QString::fromUtf8(sngpc::kSemHash));
        t->Continuar(sngpc::CorStatus::SemResposta);
        return;
    }
    p->RetornoThread = r.texto;
    sngpc::VeredictoStatus v;
    try {
        // A failure in reading the database resets the verdict to its defaults instead of ending
        // the handler.
        v = sngpc::InterpretaStatus(p->datacliente(), r.texto);
    } catch (const std::exception&) {
        v = {};  // the database did not answer: the next round tries again
    }
    // The raw reply is appended to the status history in the program folder under the hash it
    // answered; a failure to write it is ignored.
    if (!r.bruta.isEmpty()) {
        try {
            sngpc::AnexarStatus(p->datacliente().configuracao().pasta(), {r.hashConsultado}, r.bruta);
        } catch (const std::exception&) {
        }
    }
    // A colour missing from this table, such as SemResposta, leaves the light and the text
    // unchanged, but the thread still gets the colour below.
    const std::pair<sngpc::CorStatus, TF_MenuSNGPC::Luz> luzes[] = {
        {sngpc::CorStatus::Verde, TF_MenuSNGPC::Luz::Verde},
        {sngpc::CorStatus::Vermelho, TF_MenuSNGPC::Luz::Vermelho},
        {sngpc::CorStatus::Amarelo, TF_MenuSNGPC::Luz::Amarelo},
        {sngpc::CorStatus::Preto, TF_MenuSNGPC::Luz::Preto},
    };
    for (const auto& [cor, luz] : luzes)
        if (v.cor == cor) {
            p->MostrarLuz(luz);
            p->setTextoStatus(v.frase);
        }
    // The thread always gets the verdict's colour and the unreadable-dates flag, so its next round
    // depends on this reply.
    t->Continuar(v.cor, v.datasIlegiveis);
}

}  // namespace

void EnviarArquivo(QWidget* p, data::TDatacliente& dm, const data::Sessao& s) {
    QPointer<TF_MenuSNGPC> principal = qobject_cast<TF_MenuSNGPC*>(p);
    // After a sending, the credentials are read again and pushed into the running thread, so its
    // next round checks the new hashes.
    const auto atualizar = [principal] {
        if (!principal) return;
        principal->AtualizarCredenciais();
        if (auto* t = threadStatus(principal)) definirEntradas(*principal, *t);
    };
    // When the sending window returns true, the main window is closed as well.
    if (sngpc::AbrirArqSNGPC(p, dm, s, atualizar) && principal) principal->close();
}

void HistoricoEnvios(QWidget* p, data::TDatacliente& dm, const data::Sessao&) {
    sngpc::AbrirHistoricoEnvios(p, dm.configuracao().pasta());
}

void IniciarThreadSNGPC(TF_MenuSNGPC& p) {
    // At most one status thread per window: a second call returns while one is found.
    if (threadStatus(&p)) return;
    // Nothing to track: said at once, as every round of the thread then says it again.
    if (p.HashPadrao.trimmed().isEmpty() && p.HashEnvio.trimmed().isEmpty()) {
        p.MostrarLuz(TF_MenuSNGPC::Luz::Preto);
        p.setTextoStatus(QString::fromUtf8(sngpc::kSemHash));
    }
    // The window is the thread's parent, so the window owns and frees it.
    auto* t = new sngpc::TThreadSNGPC(&p);
    t->setObjectName(QStringLiteral("ThreadSNGPC"));
    definirEntradas(p, *t);
    QPointer<TF_MenuSNGPC> janela(&p);
    QPointer<sngpc::TThreadSNGPC> thread(t);
    // The window is the context of the connection, so replies emitted from the thread run on the
    // window's thread. The QPointers make aplicarStatus skip a window or thread that is already
    // gone.
    QObject::connect(t, &sngpc::TThreadSNGPC::respostaRecebida, &p,
                     [janela, thread](const sngpc::RespostaStatus& r) { aplicarStatus(janela, thread, r); });
    // Closing the window ends the thread's wait or call at once; the object waits for it when freed.
    QObject::connect(&p, &TF_MenuSNGPC::fechada, t, &sngpc::TThreadSNGPC::Parar, Qt::DirectConnection);
    // Destroying the window stops the thread too, for the case where it is freed without emitting
    // fechada.
    QObject::connect(
        &p, &QObject::destroyed, t, [t] { t->Parar(); }, Qt::DirectConnection);
    // The status polling runs below the priority of the user-interface thread.
    t->start(QThread::LowPriority);
}

void FazerBackup(QWidget* p, data::TDatacliente& dm, const data::Sessao&) {
    AbrirJanela(p, [&dm](QWidget* pai) { return new TFrmBackup(pai, dm); });
}
void RestaurarBackup(QWidget* p, data::TDatacliente& dm, const data::Sessao&) {
    // The flag is read right after AbrirJanela returns, so it reflects the dialog only if the
    // closing callback has run by then.
    bool encerrar = false;
    AbrirJanela(
        p, [&dm](QWidget* pai) { return new TFrmRestauracao(pai, dm); },
        [&encerrar](QDialog& d) { encerrar = static_cast<TFrmRestauracao&>(d).encerrarPrograma(); });
    // The connection was closed for the swap: the program ends and must be started again.
    if (encerrar && p) p->window()->close();
}
void BackupAutomatico(QWidget* p, data::TDatacliente& dm, const data::Sessao&, bool copiarPendrive) {
    // The backup window is opened in automatic mode, and copiarPendrive is passed on to it.
    AbrirJanela(p, [&dm, copiarPendrive](QWidget* pai) { return new TFrmBackup(pai, dm, true, copiarPendrive); });
}

void VerificarAtualizacoes(QWidget* p, data::TDatacliente& dm, const data::Sessao&) {
    bool encerrar = false;
    AbrirJanela(
        p, [&dm](QWidget* pai) { return new TFrmAtualizaSNGPC(pai, dm); },
        [&encerrar](QDialog& d) { encerrar = static_cast<TFrmAtualizaSNGPC&>(d).encerrarPrograma(); });
    // The new version waits in the temporary folder: the next start installs it.
    if (encerrar && p) p->window()->close();
}
void LinhaComando(QWidget* p, data::TDatacliente& dm, const data::Sessao&) {
    // The command window gets the data module but not the session.
    AbrirJanela(p, [&dm](QWidget* pai) { return new TLinhaComando(pai, dm); });
}

}  // namespace app::funcoes
