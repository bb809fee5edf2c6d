#include "app/UAcessoFuncoes.h"

#include "app/FAtualizaSNGPC.h"
#include "app/FBackup.h"
#include "app/FLinhaComando.h"
#include "app/FMenuSNGPC.h"
#include "app/FRestauracao.h"
#include "common/Janelas.h"
#include "registries/FCadInsumos.h"
#include "registries/FCadProduto.h"
#include "registries/FCompradores.h"
#include "registries/FFornecedor.h"
#include "registries/FLaboratorios.h"
#include "registries/FPrescritores.h"
#include "reports/Relatorios.h"
#include "sngpc/UConfProtocolo.h"

namespace app::funcoes {

namespace {

void indisponivel(QWidget* pai, const char* titulo) {
    FuncaoIndisponivel(pai, QString::fromUtf8(titulo));
}

}  // namespace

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

void CadastroEntradas(QWidget* p, data::TDatacliente&, const data::Sessao&, bool) {
    indisponivel(p, "Entrada de Produtos");
}
void CadastroReceituarios(QWidget* p, data::TDatacliente&, const data::Sessao&, bool) {
    indisponivel(p, "SNGPC - Cadastro de Receituários");
}
void CadastroTransferencias(QWidget* p, data::TDatacliente&, const data::Sessao&, bool) {
    indisponivel(p, "Cadastro de Transferências - SNGPC ANVISA");
}
void CadastroPerdas(QWidget* p, data::TDatacliente&, const data::Sessao&, bool) {
    indisponivel(p, "Cadastro de Perdas");
}

void ExclusaoEntradas(QWidget* p, data::TDatacliente&, const data::Sessao&) {
    indisponivel(p, "Correção de Entradas");
}
void ExclusaoReceituarios(QWidget* p, data::TDatacliente&, const data::Sessao&) {
    indisponivel(p, "Exclusão de Receituários");
}
void ExclusaoPerdas(QWidget* p, data::TDatacliente&, const data::Sessao&) {
    indisponivel(p, "Exclusão de Perdas");
}
void ExclusaoTransferencias(QWidget* p, data::TDatacliente&, const data::Sessao&) {
    indisponivel(p, "Exclusão de Transferências");
}
void CorrecaoRegistroMS(QWidget* p, data::TDatacliente&, const data::Sessao&) {
    indisponivel(p, "Correção de Registro MS");
}
void CorrecaoClasseTerapeutica(QWidget* p, data::TDatacliente&, const data::Sessao&) {
    indisponivel(p, "Correção de Classe Terapêutica");
}
void HistoricoExclusoes(QWidget* p, data::TDatacliente&, const data::Sessao&) {
    indisponivel(p, "Histórico de Exclusões");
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

void CadastrarInventario(QWidget* p, data::TDatacliente&, const data::Sessao&) {
    indisponivel(p, "Exportação de Inventário para ANVISA (SNGPC)");
}
void ImportarInventario(QWidget* p, data::TDatacliente&, const data::Sessao&) {
    indisponivel(p, "Importação do Inventário da Anvisa");
}
void FinalizarInventario(QWidget* p, data::TDatacliente&, const data::Sessao&) {
    indisponivel(p, "Finalização do Inventário");
}

void ProtocoloComunicacao(QWidget* p, data::TDatacliente&, const data::Sessao&) {
    AbrirJanela(p, [](QWidget* pai) { return new TFrmConfProtocolo(pai); });
}
void EnviarArquivo(QWidget* p, data::TDatacliente&, const data::Sessao&) {
    indisponivel(p, "SNGPC - Geração de Arquivo");
}
void IniciarThreadSNGPC(TF_MenuSNGPC& p) {
    // Until the status thread arrives no status check runs: show the light and sentence of a
    // database with no sending to follow, never a "communicating" that never ends.
    p.MostrarLuz(TF_MenuSNGPC::Luz::Preto);
    p.setTextoStatus(QStringLiteral("Não há nenhum hash de envio cadastrado"));
}

void FazerBackup(QWidget* p, data::TDatacliente& dm, const data::Sessao&) {
    AbrirJanela(p, [&dm](QWidget* pai) { return new TFrmBackup(pai, dm); });
}
void RestaurarBackup(QWidget* p, data::TDatacliente& dm, const data::Sessao&) {
    bool encerrar = false;
    AbrirJanela(
        p, [&dm](QWidget* pai) { return new TFrmRestauracao(pai, dm); },
        [&encerrar](QDialog& d) { encerrar = static_cast<TFrmRestauracao&>(d).encerrarPrograma(); });
    // The connection was closed for the swap: the program ends and must be started again.
    if (encerrar && p) p->window()->close();
}
void BackupAutomatico(QWidget* p, data::TDatacliente& dm, const data::Sessao&, bool copiarPendrive) {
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
    AbrirJanela(p, [&dm](QWidget* pai) { return new TLinhaComando(pai, dm); });
}

}  // namespace app::funcoes
