#pragma once
// One function per window that the main window opens from another subsystem. Windows that later
// versions bring say plainly, until then, that the function is not available yet.

namespace app {

class TF_MenuSNGPC;

namespace funcoes {

// Registries.
void CadastroProdutos(TF_MenuSNGPC& principal);      // TCadProduto
void CadastroInsumos(TF_MenuSNGPC& principal);       // TCadInsumos
void CadastroLaboratorios(TF_MenuSNGPC& principal);  // TLaboratorios
void CadastroFornecedores(TF_MenuSNGPC& principal);  // TFornecedor
void CadastroCompradores(TF_MenuSNGPC& principal);   // TCompradores
void CadastroPrescritores(TF_MenuSNGPC& principal);  // TPrescritores

// Movements; `somenteConsulta` opens the window with its three action buttons disabled.
void CadastroEntradas(TF_MenuSNGPC& principal, bool somenteConsulta);        // TEntradas
void CadastroReceituarios(TF_MenuSNGPC& principal, bool somenteConsulta);    // TSaidas
void CadastroTransferencias(TF_MenuSNGPC& principal, bool somenteConsulta);  // TTransfAnvisa
void CadastroPerdas(TF_MenuSNGPC& principal, bool somenteConsulta);          // TPerdas

// Corrections and the deletion history.
void ExclusaoEntradas(TF_MenuSNGPC& principal);           // TExcluiEntradas
void ExclusaoReceituarios(TF_MenuSNGPC& principal);       // TExcluiSaidas
void ExclusaoPerdas(TF_MenuSNGPC& principal);             // TExcluiPerdas
void ExclusaoTransferencias(TF_MenuSNGPC& principal);     // TExcluiTransferencias
void CorrecaoRegistroMS(TF_MenuSNGPC& principal);         // TFrmCorrecaoRegistroMS
void CorrecaoClasseTerapeutica(TF_MenuSNGPC& principal);  // TFrmCorrecaoClasseTerapeutica
void HistoricoExclusoes(TF_MenuSNGPC& principal);         // THistoricoExclusao

// Reports.
void RelatorioBSPO(TF_MenuSNGPC& principal);           // TBSPO
void RelatorioBMPO(TF_MenuSNGPC& principal);           // TBMPO
void RelatorioRMNRA(TF_MenuSNGPC& principal);          // TRMNRA
void RelatorioRMNRB(TF_MenuSNGPC& principal);          // TRMNRB
void LivroEletronico(TF_MenuSNGPC& principal);         // TFrmLivro
void RelatorioMovimentacoes(TF_MenuSNGPC& principal);  // TRelMovimentacao
void RelatorioEstoque(TF_MenuSNGPC& principal);        // TRelEstoqueAnvisa
void VencimentoLotes(TF_MenuSNGPC& principal);         // TVencLotes
void ListaCompradores(TF_MenuSNGPC& principal);        // TRelCompradores

// Inventory.
void CadastrarInventario(TF_MenuSNGPC& principal);  // TInventarioAnvisa
void ImportarInventario(TF_MenuSNGPC& principal);   // TImportaInventario
void FinalizarInventario(TF_MenuSNGPC& principal);  // TFrmFinalizaInventario

// SNGPC sending and its status.
void ProtocoloComunicacao(TF_MenuSNGPC& principal);  // TFrmConfProtocolo
void EnviarArquivo(TF_MenuSNGPC& principal);         // TArqSNGPC
// Starts the status thread at lower-than-normal priority (it arrives with the sending functions).
void IniciarThreadSNGPC(TF_MenuSNGPC& principal);

// Backup and restore.
void FazerBackup(TF_MenuSNGPC& principal);      // TFrmBackup
void RestaurarBackup(TF_MenuSNGPC& principal);  // TFrmRestauracao
// The automatic backup at closing (copying to the removable drive when asked).
void BackupAutomatico(TF_MenuSNGPC& principal, bool copiarPendrive);

// Update and command line.
void VerificarAtualizacoes(TF_MenuSNGPC& principal);  // TFrmAtualizaSNGPC
void LinhaComando(TF_MenuSNGPC& principal);           // TLinhaComando

}  // namespace funcoes
}  // namespace app
