#pragma once
// The checks of the inventory entry pages and of the confirmation, in their order and with their
// messages. `Recusa::campo` is the object name of the field to focus.

#include "common/Recusa.h"

#include <QDate>
#include <QString>
#include <optional>

namespace inventory {

namespace mensagens {
inline constexpr auto InventarioConfirmado = "Inventário já confirmado!!! Você não pode mais fazer alterações!!!";
inline constexpr auto NenhumItemSelecionado = "Não existe nenhum item selecionado!!!";
inline constexpr auto NadaParaExcluir = "Não há itens para ser excluído!!!";
inline constexpr auto ConfirmaExclusao = "Confirma a exclusão?";
inline constexpr auto ProdutoNaoLocalizado =
    "Produto não localizado!!! Mas você pode cadastrar os dados manualmente!!!";
inline constexpr auto LoteJaLancado = "Já foi feito um lançamento para este lote!!!";
inline constexpr auto RegistroLoteJaLancado = "Este número de Registro MS/Lote já foi lançado no inventário!!!";
inline constexpr auto InsumoJaLancado = "Lançamento já efetuado!!!";
inline constexpr auto PerguntaConfirmacao =
    "Somente confirme o inventário se você já tiver lançado todos os produto!!! Após confirmar o inventário ele "
    "não poderá ser alterado!!! Confirmar Inventário ???";
inline constexpr auto ConfirmadoComSucesso = "Inventário Confirmado com sucesso!!!";
}  // namespace mensagens

// Object names of the fields the checks point at.
namespace campos {
inline constexpr auto CodigoBarras = "EdtCodigoBarras";
inline constexpr auto RegistroMS = "EdtRegistroMS";
inline constexpr auto Nome = "EdtNome";
inline constexpr auto Lote = "EdtLote";
inline constexpr auto Quantidade = "EdtQuantidade";
inline constexpr auto Vencimento = "EdtVencimento";
inline constexpr auto PesquisaProduto = "EdtPesquisaProduto";
inline constexpr auto RegistroProduto = "EdtRegistroProduto";
inline constexpr auto LoteProduto = "EdtLoteProduto";
inline constexpr auto QuantidadeProduto = "EdtQuantidadeProduto";
inline constexpr auto VencimentoProduto = "EdtVencimentoProduto";
inline constexpr auto PesquisaInsumo = "EdtPesquisaInsumo";
inline constexpr auto LoteInsumo = "EdtLoteInsumo";
inline constexpr auto QuantidadeInsumo = "EdtQuantidadeInsumo";
inline constexpr auto VencimentoInsumo = "EdtVencimentoInsumo";
inline constexpr auto CnpjFornecedor = "EdtCnpjFornecedor";
inline constexpr auto DataReferencia = "EdtDataReferencia";
}  // namespace campos

// The medicine page by barcode, as typed.
struct EntradaCodigoBarras {
    QString registroMS;  // with or without the mask
    QString codigoBarras;
    QString nome;
    QString lote;
    QString quantidade;  // decimal comma
    QString vencimento;  // DD/MM/YYYY
};
std::optional<Recusa> ValidarCodigoBarras(const EntradaCodigoBarras& e);

// The medicine page of the shared database.
struct EntradaProduto {
    bool produtoSelecionado = false;
    QString registroMS;
    QString lote;
    QString quantidade;
    QString vencimento;
};
std::optional<Recusa> ValidarProduto(const EntradaProduto& e);

// The raw-material page.
struct EntradaInsumo {
    bool insumoSelecionado = false;
    QString lote;
    QString quantidade;
    QString vencimento;
    QString cnpjFornecedor;
};
std::optional<Recusa> ValidarInsumo(const EntradaInsumo& e);

// The earliest reference date accepted and the most days it may lie before the server's date.
QDate DataMinimaReferencia();
inline constexpr int DiasMaximosReferencia = 7;

// The reference date of the confirmation against the server's date.
std::optional<Recusa> ValidarDataReferencia(const QString& texto, const QDate& dataServidor);

// A typed quantity (decimal comma), rounded to `decimais`; 0 when it is not a number.
double QuantidadeDigitada(const QString& texto, int decimais);

// The three lines shown after the confirmation, after the warning line.
QString InstrucoesEnvio();

}  // namespace inventory
