#pragma once
// Entries of controlled products: the pending item list (ENTRADAS.XML), the product searches of
// the three kinds, and the save of a whole invoice through PROC_ENTRADACONTROLADOS.

#include "data/fb/Firebird.h"

#include <QDate>
#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

namespace data {
class TDatacliente;
}

namespace movements {

// One pending item, fields in the order of the pending file.
struct ItemEntrada {
    QString Tipo;           // "M", "I" or "T"
    QString CodigoProduto;  // product code, or DCB for "I"
    QString RegistroMS;     // registro MS digits, or the padded DCB for "I"
    QString Produto;
    QString Lote;
    double Quantidade = 0;
    QString UnidadeMedida;        // "Cx", "Fr", "Gr", "Ml", "Un"
    double QuantMedicTransf = 0;  // "T": packs consumed
    QString UnidMedicTransf;      // "T": "Cx" or "Fr"
    QDate Vencimento;
    QString ClasseTerapeutica;  // "A", "C" or empty

    bool operator==(const ItemEntrada&) const = default;
};

// The invoice header, as typed on the screen.
struct CabecalhoEntrada {
    QString Origem = QStringLiteral("C");  // "C" purchase, "T" transfer
    QDate DataNota;
    QDate DataRecebimento;
    QString NumeroNota;
    QString CnpjFornecedor;  // digits
};

inline constexpr auto NomeArquivoPendentes = "ENTRADAS.XML";

// ENTRADAS.XML in the program folder (an existing file is matched without regard to case).
QString ArquivoPendentes(const QString& pasta);

// A pending file that exists but cannot be read; the message says why.
class ErroPendentes : public std::runtime_error {
public:
    explicit ErroPendentes(const QString& m) : std::runtime_error(m.toStdString()), mensagem(m) {}
    QString mensagem;
};

// The pending rows of the file; none when it does not exist. Throws ErroPendentes.
std::vector<ItemEntrada> LerPendentes(const QString& arquivo);
// Replaces the file with the rows in one step: a crash while writing leaves the previous file.
// Throws ErroPendentes.
void GravarPendentes(const QString& arquivo, const std::vector<ItemEntrada>& itens);
void ExcluirPendentes(const QString& arquivo);

// Product search of each kind; the rows carry CODIGO, PRODUTO, REGMS, CLASSETERAPEUTICA,
// LABORATORIO and, for "T", LOTE and ESTOQUE.
std::vector<fb::Row> PesquisarProdutosEntrada(data::TDatacliente& dm, const QString& tipo, const QString& texto);

// "A", "C" or empty: the class recorded for a registration.
QString ClasseDoRegistro(data::TDatacliente& dm, const QString& registroMS);
// The raw material already has stock rows (its registration field is then read-only).
bool InsumoTemEstoque(data::TDatacliente& dm, const QString& dcb);
// Medicine packs of a batch on a date, counting the packs earlier transformations consumed.
double EstoqueMedicamentoEm(data::TDatacliente& dm, const QString& codigo, const QString& registroMS,
                            const QString& lote, const QDate& data);

// Writes the header and every item in one transaction. On failure nothing is stored and `erro`
// holds the message to show; returns the new entry key, or nullopt.
std::optional<int> GravarEntrada(data::TDatacliente& dm, const CabecalhoEntrada& cab,
                                 const std::vector<ItemEntrada>& itens, QString* erro);

// Date of an invoice already stored with this supplier and number, if any. Numbers are compared as
// numbers (digits only, leading zeros ignored).
std::optional<QDate> NotaJaCadastrada(data::TDatacliente& dm, const QString& cnpj, const QString& numero);

}  // namespace movements
