#pragma once
// Rules of the medicines registry, its guide lookup and its principle picker.

#include "registries/Recusa.h"

#include <QString>
#include <optional>

namespace registries {

struct Produto;

inline constexpr auto MensagemSomenteDrovantis = "Operação permitida somente no sistema DROVANTIS!!!";

// "Novo", "Excluir" and the guide lookup in a database shared with the ERP.
std::optional<Recusa> PodeCriarOuExcluirProduto(bool bancoCompartilhado);
// Code, then name, trimmed not empty.
std::optional<Recusa> ValidarProduto(const Produto& p);
// The message of a failed save: a unique-key violation is a duplicate code; anything else is
// shown with the engine's text.
QString MensagemFalhaGravacaoProduto(const QString& mensagemBanco);
std::optional<Recusa> PodeExcluirProduto(bool bancoCompartilhado, bool movimentado);

// The principle picker's "Selecionar".
struct EscolhaPrincipio {
    bool linhaSelecionada = false;
    bool jaCadastrado = false;  // the product already has this DCB
    QString lista;              // of the raw material
};
std::optional<Recusa> ValidarEscolhaPrincipio(const EscolhaPrincipio& e);

// "Remover" of the principle.
std::optional<Recusa> PodeRemoverPrincipio(bool existePrincipio);
// "Adicionar" of the principle.
std::optional<Recusa> PodeAdicionarPrincipio(bool produtoSelecionado);

// The class caption of the batch list: "Antimicrobiano" for "A", "Controlado" for "C".
QString NomeClasseTerapeutica(const QString& classe);

}  // namespace registries
