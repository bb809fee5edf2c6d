#pragma once
// The stock rows offered by the prescription, loss and transfer screens (one search for the
// three), and the supplier of a batch.

#include "data/fb/Firebird.h"

#include <QString>
#include <memory>
#include <vector>

namespace data {
class LeituraParcial;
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

// Reads the rows of a stock search a page at a time, in name and batch order.
class LeitorEstoque {
public:
    LeitorEstoque(OrigemEstoque origem, QString tipo, std::shared_ptr<data::LeituraParcial> leitura);
    // Appends up to n rows; false once the last row has been read.
    bool ler(int n, std::vector<LinhaEstoque>& saida);

private:
    OrigemEstoque origem_;
    QString tipo_;
    std::shared_ptr<data::LeituraParcial> leitura_;
};

// The stock rows of a kind whose name contains the text, or whose code, registration or batch
// match it (an empty text lists every row). The text is a bound parameter.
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
