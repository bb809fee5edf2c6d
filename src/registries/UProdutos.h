#pragma once
// Medicines (PRODUTOS): rows, searches, stock per batch, batch history, active principle, the guide
// lookup over TABELAGUIADAFARMACIA and the product search list. All of its SQL lives here.

#include "data/fb/Firebird.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

namespace data {
class LeituraParcial;
class TDatacliente;
}  // namespace data

namespace registries {

struct Produto {
    QString codigo;
    QString produto;
    QString apresentacao;
    QVariant laboratorio;       // LABORATORIOS.CODIGO or null
    QString regms;              // 13 digits
    QString classeTerapeutica;  // of REGISTROMS_CLASSETERAPEUTICA, read-only
};

// The three filters beside the search box (stored in vordane.ini by the window).
struct FiltrosProdutos {
    bool movimentados = false;
    int classe = 0;  // 0 every class, 1 controlled only, 2 antimicrobial only (with `movimentados`)
    bool semPrincipio = false;
    bool algum() const { return movimentados || semPrincipio; }
};

// Rows CODIGO, PRODUTO, APRESENTACAO, LABORATORIO, REGMS, CLASSETERAPEUTICA ordered by name.
// With no filter, the code starts with the text, the name contains it, or a stock row holds it as
// registration (a 17-character text is a masked registration); with a filter, the code equals the
// text instead, and the filters narrow the list. An empty text lists every product (filtered).
std::vector<fb::Row> PesquisarProdutos(data::TDatacliente& dm, const QString& texto, const FiltrosProdutos& f = {});
// The same rows, read a page at a time.
std::shared_ptr<data::LeituraParcial> AbrirPesquisaProdutos(data::TDatacliente& dm, const QString& texto,
                                                            const FiltrosProdutos& f = {});
std::optional<Produto> LerProduto(data::TDatacliente& dm, const QString& codigo);
// Inserts (codigoOriginal empty) or updates the row read under codigoOriginal. An empty code takes
// "CODMS" + the next GEN_PRODUTOS. Returns the code stored.
QString GravarProduto(data::TDatacliente& dm, const Produto& p, const QString& codigoOriginal);
void ExcluirProduto(data::TDatacliente& dm, const QString& codigo);
// The code occurs in the inventory or in an item of entries, outputs, losses or transfers.
bool ProdutoMovimentado(data::TDatacliente& dm, const QString& codigo);

// Laboratories for the product's list: CODIGO and NOME in capitals, ordered by them.
std::vector<fb::Row> LaboratoriosPorNome(data::TDatacliente& dm);

// --- stock and history ----------------------------------------------------------

fb::Decimal EstoqueAtual(data::TDatacliente& dm, const QString& codigo);  // three decimals
// REGISTROMS, CLASSETERAPEUTICA, LOTE, QUANTIDADE of ESTOQUEANVISA (classed registrations), by batch.
std::vector<fb::Row> LotesMedicamento(data::TDatacliente& dm, const QString& codigo);
// REGISTROMS, LOTE, QUANTIDADE of ESTOQUETRANSFORMACAO, by batch.
std::vector<fb::Row> LotesTransformados(data::TDatacliente& dm, const QString& codigo);
// DATA, DESCRICAO, QUANTIDADE, SALDO of PROC_MOVLOTES for one batch.
std::vector<fb::Row> MovimentoLote(data::TDatacliente& dm, const QString& produto, const QString& registro,
                                   const QString& lote, const QString& tipo);

// --- active principle ------------------------------------------------------------

struct Principio {
    QString codigoProduto;
    QString dcb;
    QString insumo;
    QString lista;
};
std::optional<Principio> PrincipioDoProduto(data::TDatacliente& dm, const QString& codigo);
bool ProdutoTemPrincipio(data::TDatacliente& dm, const QString& codigo, const QString& dcb);
void AdicionarPrincipio(data::TDatacliente& dm, const Principio& p);
void AlterarListaPrincipio(data::TDatacliente& dm, const QString& codigo, const QString& dcb, const QString& lista);
void RemoverPrincipio(data::TDatacliente& dm, const QString& codigo, const QString& dcb);

// --- guide lookup and product search ---------------------------------------------------

// CODIGO, PRODUTO, APRESENTACAO, REGMS, LABORATORIO (code), NOMELABORATORIO: the products and the
// guide rows whose bar code is not a product yet; code equal, name containing, or stock registration.
std::vector<fb::Row> PesquisarGuia(data::TDatacliente& dm, const QString& texto);

// CODIGO, PRODUTO (name and presentation), LABORATORIO (name or "NÃO CADASTRADO"), ESTOQUE (exact):
// code equal, name containing, or stock registration equal to the text (13 digits); by name.
std::vector<fb::Row> PesquisarListaProdutos(data::TDatacliente& dm, const QString& texto);

// The product list of a search window kept in memory between keystrokes: each search first asks
// the database whether products, laboratories or stock changed since they were read (a summary of
// their committed rows) and reads them again only then. Same rows and order as
// PesquisarListaProdutos.
struct ListaCarregada;
class PesquisaListaProdutos {
public:
    std::vector<fb::Row> pesquisar(data::TDatacliente& dm, const QString& texto);

private:
    std::shared_ptr<const ListaCarregada> carga_;
};

// The guide lookup the same way (the guide table is read again when it changes too): same rows and
// order as PesquisarGuia.
class PesquisaGuia {
public:
    std::vector<fb::Row> pesquisar(data::TDatacliente& dm, const QString& texto);

private:
    std::shared_ptr<const ListaCarregada> carga_;
};

}  // namespace registries
