/*
 * Applies the product and active-principle rules of the medicines registry as functions returning
 * an optional Recusa, empty when the action may go on. Field-bound refusals carry the column to
 * focus, while action-level ones leave it empty. No state is kept between calls.
 */
#include "registries/URegrasProdutos.h"

#include "registries/UProdutos.h"

namespace registries {

std::optional<Recusa> PodeCriarOuExcluirProduto(bool bancoCompartilhado) {
    if (bancoCompartilhado) return Recusa{QString(), QString::fromUtf8(MensagemSomenteDrovantis)};
    return std::nullopt;
}

std::optional<Recusa> ValidarProduto(const Produto& p) {
    // The code is checked before the name, so a record lacking both reports only the code.
    if (p.codigo.trimmed().isEmpty())
        return Recusa{QStringLiteral("CODIGO"),
                      QStringLiteral("O código de barras do medicamento não pode estar em branco!!!")};
    if (p.produto.trimmed().isEmpty())
        return Recusa{QStringLiteral("PRODUTO"), QStringLiteral("O nome do medicamento não pode estar em branco!!!")};
    return std::nullopt;
}

QString MensagemFalhaGravacaoProduto(const QString& mensagemBanco) {
    // Case-insensitive search of the engine message, so "violation of unique key constraint"
    // becomes the duplicate-code message.
    if (mensagemBanco.toUpper().contains(QLatin1String("UNIQUE KEY")))
        return QStringLiteral("Este código de produto já existe!!!");
    return mensagemBanco;
}

std::optional<Recusa> PodeExcluirProduto(bool bancoCompartilhado, bool movimentado) {
    // The shared-database refusal comes first, so a moved product in a shared database still gets
    // that message.
    if (auto r = PodeCriarOuExcluirProduto(bancoCompartilhado)) return r;
    if (movimentado)
        return Recusa{QString(), QStringLiteral("Este medicamento não pode ser excluído, pois já possui movimentações "
                                                "cadastradas!!!")};
    return std::nullopt;
}

std::optional<Recusa> ValidarEscolhaPrincipio(const EscolhaPrincipio& e) {
    // Order is selection, then duplicate, then missing list; only the last points to the LISTA
    // field.
    if (!e.linhaSelecionada) return Recusa{QString(), QStringLiteral("Nenhum princípio ativo foi selecionado!!!")};
    if (e.jaCadastrado) return Recusa{QString(), QStringLiteral("Este princípio ativo já foi cadastrado!!!")};
    if (e.lista.trimmed().isEmpty())
        return Recusa{QStringLiteral("LISTA"),
                      QStringLiteral("Este princípio ativo está com o campo lista sem preencher. Preencha o campo e "
                                     "depois clique em SELECIONAR PRINCIPIO ATIVO novamente!!!")};
    return std::nullopt;
}

std::optional<Recusa> PodeRemoverPrincipio(bool existePrincipio) {
    if (!existePrincipio)
        return Recusa{QString(), QStringLiteral("Não há nenhum princípio ativo para ser excluído!!!")};
    return std::nullopt;
}

std::optional<Recusa> PodeAdicionarPrincipio(bool produtoSelecionado) {
    if (!produtoSelecionado) return Recusa{QString(), QStringLiteral("Nenhum Produto foi selecionado!!!")};
    return std::nullopt;
}

QString NomeClasseTerapeutica(const QString& classe) {
    if (classe == QLatin1String("A")) return QStringLiteral("Antimicrobiano");
    if (classe == QLatin1String("C")) return QStringLiteral("Controlado");
    // Any other letter, empty included, is returned unchanged.
    return classe;
}

}  // namespace registries
