#include "app/UAcessoFuncoes.h"

#include "app/FBackup.h"
#include "common/Janelas.h"
#include "sngpc/UConfProtocolo.h"

namespace app::funcoes {

namespace {

void indisponivel(QWidget* pai, const char* titulo) {
    FuncaoIndisponivel(pai, QString::fromUtf8(titulo));
}

}  // namespace

void CadastroProdutos(QWidget* p, data::TDatacliente&, const data::Sessao&) {
    indisponivel(p, "Cadastro de Produtos");
}
void CadastroInsumos(QWidget* p, data::TDatacliente&, const data::Sessao&) {
    indisponivel(p, "Cadastro de Insumos");
}
void CadastroLaboratorios(QWidget* p, data::TDatacliente&, const data::Sessao&) {
    indisponivel(p, "Cadastro de Laboratórios e Fabricantes");
}
void CadastroFornecedores(QWidget* p, data::TDatacliente&, const data::Sessao&) {
    indisponivel(p, "Cadastro de Fornecedores");
}
void CadastroCompradores(QWidget* p, data::TDatacliente&, const data::Sessao&) {
    indisponivel(p, "Cadastro de Compradores");
}
void CadastroPrescritores(QWidget* p, data::TDatacliente&, const data::Sessao&) {
    indisponivel(p, "Cadastro de Prescritores");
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

void RelatorioBSPO(QWidget* p, data::TDatacliente&, const data::Sessao&) {
    indisponivel(p, "B.S.P.O.");
}
void RelatorioBMPO(QWidget* p, data::TDatacliente&, const data::Sessao&) {
    indisponivel(p, "B.M.P.O.");
}
void RelatorioRMNRA(QWidget* p, data::TDatacliente&, const data::Sessao&) {
    indisponivel(p, "Relatório Mensal de Notificação de Receita A (R.M.N.R.A.)");
}
void RelatorioRMNRB(QWidget* p, data::TDatacliente&, const data::Sessao&) {
    indisponivel(p, "Relatório Mensal de Notificação de Receita B2 (RMNRB2)");
}
void LivroEletronico(QWidget* p, data::TDatacliente&, const data::Sessao&) {
    indisponivel(p, "Livro de Registro");
}
void RelatorioMovimentacoes(QWidget* p, data::TDatacliente&, const data::Sessao&) {
    indisponivel(p, "Relatório de Movimentações");
}
void RelatorioEstoque(QWidget* p, data::TDatacliente&, const data::Sessao&) {
    indisponivel(p, "Relatório de Estoque");
}
void VencimentoLotes(QWidget* p, data::TDatacliente&, const data::Sessao&) {
    indisponivel(p, "Vencimento de Lotes");
}
void ListaCompradores(QWidget* p, data::TDatacliente&, const data::Sessao&) {
    indisponivel(p, "Relatório de Compradores");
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
void IniciarThreadSNGPC(TF_MenuSNGPC&) {}

void FazerBackup(QWidget* p, data::TDatacliente& dm, const data::Sessao&) {
    AbrirJanela(p, [&dm](QWidget* pai) { return new TFrmBackup(pai, dm); });
}
void RestaurarBackup(QWidget* p, data::TDatacliente&, const data::Sessao&) {
    indisponivel(p, "Restauração do Backup");
}
void BackupAutomatico(QWidget* p, data::TDatacliente& dm, const data::Sessao&, bool copiarPendrive) {
    AbrirJanela(p, [&dm, copiarPendrive](QWidget* pai) { return new TFrmBackup(pai, dm, true, copiarPendrive); });
}

void VerificarAtualizacoes(QWidget* p, data::TDatacliente&, const data::Sessao&) {
    indisponivel(p, "Atualização do Sistema SNGPC");
}
void LinhaComando(QWidget* p, data::TDatacliente&, const data::Sessao&) {
    indisponivel(p, "Linha de Comando");
}

}  // namespace app::funcoes
