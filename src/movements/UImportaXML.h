#pragma once
// The NF-e import: one row per medicine batch of the invoice, the row rules (status, class
// consistency, editing, transfer checks) and the database look-ups the import makes.

#include "common/Recusa.h"
#include "movements/UEntradas.h"
#include "movements/UNFe.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace data {
class TDatacliente;
}

namespace movements {

struct LinhaImportacao {
    int NumItem = 0;
    bool Selecionar = false;
    QString Tipo = QStringLiteral("M");
    QString CodigoProduto;
    QString RegistroMS;  // digits
    QString Produto;
    QString Lote;
    double Quantidade = 0;
    QString UnidadeMedida;  // "Caixa" or "Frasco"
    QDate Vencimento;
    QString ClasseTerapeutica;  // "Antimicrobiano", "Controlado" or empty
    bool ProdutoCadastrado = false;
    bool ClasseTerapeuticaDistinta = false;
};

enum class StatusLinha { NaoSelecionada, NaoCadastrado, RegistroInvalido, SemClasse, ClassesDistintas, Ok };
StatusLinha Status(const LinhaImportacao& l);
QString TextoStatus(StatusLinha s);

// "C" (purchase) or "T" (transfer): the same company when the first 8 digits of both CNPJs agree.
QString TipoEntradaNFe(const NotaNFe& n);

// After a row with a class is saved: flags every row of its registration when the selected rows
// of that registration carry both classes, clears the flag otherwise.
void AtualizarClasseDistinta(std::vector<LinhaImportacao>& linhas, int indice);
// Rows with some inconsistency among the selected ones (each row counts once).
int ContarInconsistencias(const std::vector<LinhaImportacao>& linhas);
// An edited row before it is saved; `classeRegistrada` is the class recorded for its registration.
std::optional<Recusa> ValidarEdicao(const LinhaImportacao& l, const QString& classeRegistrada);
// The pending entry rows of the selected import rows.
std::vector<ItemEntrada> ItensParaEntrada(const std::vector<LinhaImportacao>& linhas);

// The selected rows checked as the entry screen checks a typed medicine item: whole packs, the
// quantity limits, a batch launched twice, one class per registration. On a refusal `linha` is the
// index of the refused row and `itens` is empty.
struct TransferenciaImportacao {
    std::optional<Recusa> recusa;
    int linha = -1;
    std::vector<ItemEntrada> itens;
};
TransferenciaImportacao ValidarTransferencia(const std::vector<LinhaImportacao>& linhas);

// A registered product as the import shows it.
struct ProdutoImportado {
    bool cadastrado = false;
    QString nome;     // name and presentation
    QString unidade;  // "Caixa" or "Frasco"
    bool temEstoque = false;
};
ProdutoImportado ConsultarProdutoImportado(data::TDatacliente& dm, bool bancoCompartilhado, const QString& codigo);

// The questions of the reading: another recipient, an invoice already stored.
std::optional<QString> PerguntaOutroCnpj(const NotaNFe& n, const QString& cnpjFarmacia);
std::optional<QString> PerguntaNotaRepetida(data::TDatacliente& dm, const NotaNFe& n);

struct ResultadoImportacao {
    bool cancelado = false;  // a question answered No
    bool cabecalho = false;  // header filled
    NotaNFe nota;
    QDate dataNota;  // today when the invoice has no readable date
    QString tipoEntrada;
    std::vector<LinhaImportacao> linhas;
    QString erro;  // the reason the reading stopped; the rows read so far stay
};

using Perguntar = std::function<bool(const QString& pergunta)>;
using Progresso = std::function<void(int atual, int total)>;

// Reads a file as the import window does: the questions go to `perguntar` (No stops), then one row
// per batch of each importable item.
ResultadoImportacao ImportarNFe(data::TDatacliente& dm, bool bancoCompartilhado, const QString& cnpjFarmacia,
                                const QByteArray& conteudo, const Perguntar& perguntar,
                                const Progresso& progresso = {});

// The supplier of the invoice, inserted when missing.
void GarantirFornecedor(data::TDatacliente& dm, const QString& cnpj, const QString& nomeFantasia,
                        const QString& razaoSocial);

}  // namespace movements
