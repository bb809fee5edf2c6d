#include "app/UAcessoFuncoes.h"

#include "app/FMenuSNGPC.h"
#include "common/Janelas.h"
#include "sngpc/UConfProtocolo.h"

namespace app::funcoes {

namespace {

void indisponivel(TF_MenuSNGPC& principal, const char* titulo) {
    FuncaoIndisponivel(&principal, QString::fromUtf8(titulo));
}

}  // namespace

void CadastroProdutos(TF_MenuSNGPC& p) {
    indisponivel(p, "Cadastro de Produtos");
}
void CadastroInsumos(TF_MenuSNGPC& p) {
    indisponivel(p, "Cadastro de Insumos");
}
void CadastroLaboratorios(TF_MenuSNGPC& p) {
    indisponivel(p, "Cadastro de Laboratórios e Fabricantes");
}
void CadastroFornecedores(TF_MenuSNGPC& p) {
    indisponivel(p, "Cadastro de Fornecedores");
}
void CadastroCompradores(TF_MenuSNGPC& p) {
    indisponivel(p, "Cadastro de Compradores");
}
void CadastroPrescritores(TF_MenuSNGPC& p) {
    indisponivel(p, "Cadastro de Prescritores");
}

void CadastroEntradas(TF_MenuSNGPC& p, bool) {
    indisponivel(p, "Entrada de Produtos");
}
void CadastroReceituarios(TF_MenuSNGPC& p, bool) {
    indisponivel(p, "SNGPC - Cadastro de Receituários");
}
void CadastroTransferencias(TF_MenuSNGPC& p, bool) {
    indisponivel(p, "Cadastro de Transferências - SNGPC ANVISA");
}
void CadastroPerdas(TF_MenuSNGPC& p, bool) {
    indisponivel(p, "Cadastro de Perdas");
}

void ExclusaoEntradas(TF_MenuSNGPC& p) {
    indisponivel(p, "Correção de Entradas");
}
void ExclusaoReceituarios(TF_MenuSNGPC& p) {
    indisponivel(p, "Exclusão de Receituários");
}
void ExclusaoPerdas(TF_MenuSNGPC& p) {
    indisponivel(p, "Exclusão de Perdas");
}
void ExclusaoTransferencias(TF_MenuSNGPC& p) {
    indisponivel(p, "Exclusão de Transferências");
}
void CorrecaoRegistroMS(TF_MenuSNGPC& p) {
    indisponivel(p, "Correção de Registro MS");
}
void CorrecaoClasseTerapeutica(TF_MenuSNGPC& p) {
    indisponivel(p, "Correção de Classe Terapêutica");
}
void HistoricoExclusoes(TF_MenuSNGPC& p) {
    indisponivel(p, "Histórico de Exclusões");
}

void RelatorioBSPO(TF_MenuSNGPC& p) {
    indisponivel(p, "B.S.P.O.");
}
void RelatorioBMPO(TF_MenuSNGPC& p) {
    indisponivel(p, "B.M.P.O.");
}
void RelatorioRMNRA(TF_MenuSNGPC& p) {
    indisponivel(p, "Relatório Mensal de Notificação de Receita A (R.M.N.R.A.)");
}
void RelatorioRMNRB(TF_MenuSNGPC& p) {
    indisponivel(p, "Relatório Mensal de Notificação de Receita B2 (RMNRB2)");
}
void LivroEletronico(TF_MenuSNGPC& p) {
    indisponivel(p, "Livro de Registro");
}
void RelatorioMovimentacoes(TF_MenuSNGPC& p) {
    indisponivel(p, "Relatório de Movimentações");
}
void RelatorioEstoque(TF_MenuSNGPC& p) {
    indisponivel(p, "Relatório de Estoque");
}
void VencimentoLotes(TF_MenuSNGPC& p) {
    indisponivel(p, "Vencimento de Lotes");
}
void ListaCompradores(TF_MenuSNGPC& p) {
    indisponivel(p, "Relatório de Compradores");
}

void CadastrarInventario(TF_MenuSNGPC& p) {
    indisponivel(p, "Exportação de Inventário para ANVISA (SNGPC)");
}
void ImportarInventario(TF_MenuSNGPC& p) {
    indisponivel(p, "Importação do Inventário da Anvisa");
}
void FinalizarInventario(TF_MenuSNGPC& p) {
    indisponivel(p, "Finalização do Inventário");
}

void ProtocoloComunicacao(TF_MenuSNGPC& p) {
    AbrirJanela(&p, [](QWidget* pai) { return new TFrmConfProtocolo(pai); });
}
void EnviarArquivo(TF_MenuSNGPC& p) {
    indisponivel(p, "SNGPC - Geração de Arquivo");
}
void IniciarThreadSNGPC(TF_MenuSNGPC&) {}

void FazerBackup(TF_MenuSNGPC& p) {
    indisponivel(p, "Backup de Segurança");
}
void RestaurarBackup(TF_MenuSNGPC& p) {
    indisponivel(p, "Restauração do Backup");
}
void BackupAutomatico(TF_MenuSNGPC&, bool) {}

void VerificarAtualizacoes(TF_MenuSNGPC& p) {
    indisponivel(p, "Atualização do Sistema SNGPC");
}
void LinhaComando(TF_MenuSNGPC& p) {
    indisponivel(p, "Linha de Comando");
}

}  // namespace app::funcoes
