#pragma once
// The stock rows offered by the prescription, loss and transfer screens (one search for the
// three), and the supplier of a batch.

#include "data/fb/Firebird.h"

#include <QString>
#include <map>
#include <memory>
#include <vector>

namespace data {
class TDatacliente;
}  // namespace data

namespace movements {

// The screen that searches, for what it shows and matches where the screens differ:
// - "T" rows: the transformation stock row's own registration (losses), the product's
//   registration and name without presentation (prescriptions), or none (transfers do not offer
//   transformed products);
// - "I" rows: the padded DCB or the DCB itself (losses, transfers), only the padded trimmed DCB
//   (prescriptions);
// - prescriptions trim the texts read and keep the registrations as stored.
enum class OrigemEstoque { Perdas, Transferencias, Saidas };

// One stock row with a non-zero quantity.
struct LinhaEstoque {
    QString tipo;      // "M", "I", "T"
    QString codigo;    // product code, or DCB for "I"
    QString registro;  // "M", "T": registration digits; "I": the DCB padded to 5
    QString nome;
    QString classe;  // CLASSETERAPEUTICA of the product or raw material
    QString laboratorio;
    QString lote;
    fb::Decimal quantidade;
    double fatorCorrecao = 1;  // "I" only
};

struct EstoqueCarregado;

// Reads the rows of a stock search a page at a time, in name and batch order.
class LeitorEstoque {
public:
    LeitorEstoque(std::shared_ptr<const EstoqueCarregado> estoque, std::vector<int> linhas);
    // Appends up to n rows; false once the last row has been read.
    bool ler(int n, std::vector<LinhaEstoque>& saida);

private:
    std::shared_ptr<const EstoqueCarregado> estoque_;
    std::vector<int> linhas_;
    size_t proxima_ = 0;
};

// The stock search of one screen. The rows of a kind stay in memory between keystrokes; each
// search first asks the database whether the stock, products, raw materials or laboratories
// changed since they were read (a summary of their committed rows) and reads them again only
// then, so a keystroke never shows a stock the database no longer has. The text is matched as
// the database matches it.
class PesquisaEstoque {
public:
    explicit PesquisaEstoque(OrigemEstoque origem) : origem_(origem) {}
    // The stock rows of a kind whose name contains the text, or whose code, registration or batch
    // match it (an empty text lists every row).
    std::unique_ptr<LeitorEstoque> abrir(data::TDatacliente& dm, const QString& tipo, const QString& texto);
    // Whether the kept rows of a kind are missing or differ from the database's (the screens search
    // again when the focus enters their search box, so that typing finds the rows already read).
    bool desatualizada(data::TDatacliente& dm, const QString& tipo) const;

private:
    OrigemEstoque origem_;
    std::map<QString, std::shared_ptr<const EstoqueCarregado>> carregados_;
};

// One search with nothing kept (the rows are read for it alone).
std::unique_ptr<LeitorEstoque> AbrirEstoque(data::TDatacliente& dm, OrigemEstoque origem, const QString& tipo,
                                            const QString& texto);
// The same rows, all read at once.
std::vector<LinhaEstoque> PesquisarEstoque(data::TDatacliente& dm, OrigemEstoque origem, const QString& tipo,
                                           const QString& texto);

// The most recent supplier CNPJ of a product (or DCB) and batch, from its entries and the
// recorded inventory; empty when none is known.
QString FornecedorDoLote(data::TDatacliente& dm, const QString& tipo, const QString& codigo, const QString& lote);

// "I" registrations: the DCB padded with zeros to 5 characters.
QString RegistroInsumo(const QString& dcb);

}  // namespace movements
