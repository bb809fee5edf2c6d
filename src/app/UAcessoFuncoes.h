#pragma once
// One function per window that the main window opens from another subsystem. Windows that later
// versions bring say plainly, until then, that the function is not available yet.
//
// The convention for every subsystem's entry point: a free function
//     void <subsystem>::Abrir<Nome>(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);
// declared in the subsystem's own header (registries/, movements/, sngpc/, inventory/, reports/),
// which opens its window modally over the backdrop (AbrirJanela) and needs nothing from app/.
// The functions below only forward the main window's arguments to those entry points.

#include "data/Sessao.h"

class QWidget;

namespace data {
class TDatacliente;
}

namespace app {

class TF_MenuSNGPC;

namespace funcoes {

// Registries.
void CadastroProdutos(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);      // TCadProduto
void CadastroInsumos(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);       // TCadInsumos
void CadastroLaboratorios(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);  // TLaboratorios
void CadastroFornecedores(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);  // TFornecedor
void CadastroCompradores(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);   // TCompradores
void CadastroPrescritores(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);  // TPrescritores

// Movements; `somenteConsulta` opens the window with its three action buttons disabled.
void CadastroEntradas(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao,
                      bool somenteConsulta);  // TEntradas
void CadastroReceituarios(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao,
                          bool somenteConsulta);  // TSaidas
void CadastroTransferencias(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao,
                            bool somenteConsulta);  // TTransfAnvisa
void CadastroPerdas(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao,
                    bool somenteConsulta);  // TPerdas

// Corrections and the deletion history.
void ExclusaoEntradas(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);        // TExcluiEntradas
void ExclusaoReceituarios(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);    // TExcluiSaidas
void ExclusaoPerdas(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);          // TExcluiPerdas
void ExclusaoTransferencias(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);  // TExcluiTransferencias
void CorrecaoRegistroMS(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);  // TFrmCorrecaoRegistroMS
void CorrecaoClasseTerapeutica(QWidget* pai, data::TDatacliente& dm,
                               const data::Sessao& sessao);  // TFrmCorrecaoClasseTerapeutica
void HistoricoExclusoes(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);  // THistoricoExclusao

// Reports.
void RelatorioBSPO(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);           // TBSPO
void RelatorioBMPO(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);           // TBMPO
void RelatorioRMNRA(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);          // TRMNRA
void RelatorioRMNRB(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);          // TRMNRB
void LivroEletronico(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);         // TFrmLivro
void RelatorioMovimentacoes(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);  // TRelMovimentacao
void RelatorioEstoque(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);        // TRelEstoqueAnvisa
void VencimentoLotes(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);         // TVencLotes
void ListaCompradores(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);        // TRelCompradores

// Inventory.
void CadastrarInventario(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);  // TInventarioAnvisa
void ImportarInventario(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);   // TImportaInventario
void FinalizarInventario(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);  // TFrmFinalizaInventario

// SNGPC sending and its status.
void ProtocoloComunicacao(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);  // TFrmConfProtocolo
void EnviarArquivo(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);         // TArqSNGPC
void HistoricoEnvios(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);       // THistoricoEnvios
// Starts the status thread at lower-than-normal priority; its replies light the main window's status
// on the user-interface thread. It stops when the window closes.
void IniciarThreadSNGPC(TF_MenuSNGPC& principal);

// Backup and restore.
void FazerBackup(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);      // TFrmBackup
void RestaurarBackup(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);  // TFrmRestauracao
// The automatic backup at closing (copying to the removable drive when asked).
void BackupAutomatico(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao, bool copiarPendrive);

// Update and command line.
void VerificarAtualizacoes(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);  // TFrmAtualizaSNGPC
void LinhaComando(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);           // TLinhaComando

}  // namespace funcoes
}  // namespace app
