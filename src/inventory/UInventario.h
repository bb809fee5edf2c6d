#pragma once
// The inventory rows (INVENTARIOANVISA) and their confirmation: lookups for the entry pages,
// insertion and deletion of rows, the confirmation through PROC_GRAVAINVENTARIO and the rows of
// the printed inventory.

#include "data/fb/Firebird.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace data {
class TDatacliente;
}

namespace inventory {

inline constexpr auto TipoMedicamento = "M";
inline constexpr auto TipoInsumo = "I";

struct ItemInventario {
    QString tipo;        // "M" or "I"
    QString codigo;      // barcode / product code, or the raw material's DCB as stored
    QString registroMS;  // 13 digits, or the DCB padded to five characters
    QString nome;
    QString apresentacao;
    QVariant laboratorio;  // code, or null
    QString lote;
    fb::Decimal quantidade;
    QDate vencimento;
    QString unidade;         // "Cx", "Fr", "Gr", "Ml" or "Un"
    QString cnpjFornecedor;  // 14 digits (raw materials)
    QString classe;          // "A", "C" or empty
};

// The key of a row.
struct ChaveInventario {
    QString tipo;
    QString codigo;
    QString registroMS;
    QString lote;
};

// GRAVACAOINVENTARIO has a row: the inventory is confirmed.
bool InventarioConfirmado(data::TDatacliente& dm);
// GRAVACAOINVENTARIO.DATA (invalid when none).
QDate DataConfirmacao(data::TDatacliente& dm);
int TotalItens(data::TDatacliente& dm);

// The class on record for a registration: a medicine row of the inventory with that registration,
// else REGISTROMS_CLASSETERAPEUTICA. "A", "C" or empty.
QString ClasseConhecida(data::TDatacliente& dm, const QString& registroMS);

struct ProdutoLocalizado {
    QString registroMS;
    QString nome;
    QString apresentacao;
    QVariant laboratorio;
};
// A barcode among the products, and only when no product has it, in the reference guide.
std::optional<ProdutoLocalizado> LocalizarCodigoBarras(data::TDatacliente& dm, const QString& codigo);

struct LaboratorioInventario {
    int codigo = 0;
    QString nome;  // upper case
};
std::vector<LaboratorioInventario> Laboratorios(data::TDatacliente& dm);

// Inventory rows of one type for the list: code starting with the text, name containing it, or
// registration equal to it (with or without the mask).
std::vector<fb::Row> Pesquisar(data::TDatacliente& dm, const QString& tipo, const QString& texto);
// Products for the page of the shared database: code equal or name containing the text; the
// registration from PRODUTOS.REGMS, else the guide by barcode.
std::vector<fb::Row> PesquisarProdutos(data::TDatacliente& dm, const QString& texto);
// Raw materials: DCB (padded to five) equal, or name containing the text.
std::vector<fb::Row> PesquisarInsumos(data::TDatacliente& dm, const QString& texto);

// An inventory row with this registration and batch exists (of any type).
bool RegistroLoteLancado(data::TDatacliente& dm, const QString& registroMS, const QString& lote);

enum class Lancamento { Incluido, JaLancado };
// Adds the row in a transaction of its own. A key violation gives JaLancado and adds nothing;
// other engine errors are thrown (fb::Error) and add nothing either.
Lancamento Lancar(data::TDatacliente& dm, const ItemInventario& item);

// Changes the batch and quantity (and, for raw materials, the supplier) of the row found by its
// old key, in a transaction of its own; false when the row no longer exists. Engine errors (a
// batch that is already in the inventory) are thrown and change nothing.
bool AlterarLinha(data::TDatacliente& dm, const ChaveInventario& antiga, const QString& lote,
                  const fb::Decimal& quantidade, const std::optional<QString>& cnpjFornecedor = std::nullopt);

// Deletes the row; false when it no longer exists.
bool Excluir(data::TDatacliente& dm, const ChaveInventario& chave);

// Confirms the inventory: PROC_GRAVAINVENTARIO in a transaction of its own, committed on success.
// On failure everything is rolled back and `erro` receives the message to show.
bool ConfirmarInventario(data::TDatacliente& dm, const QString& usuario, const QDate& dataReferencia, QString* erro);

// Reopens the data module's shared cursors that the inventory changes, when they are open
// (PADRAO, VALIDACAOANVISA, the inventory date and the inventory list).
void RecarregarCursores(data::TDatacliente& dm);

// One printed line, formatted.
struct LinhaImpressao {
    QString tipo;  // "Insumo" or "Medicamento"
    QString codigo;
    QString lote;
    QString nome;
    QString apresentacao;
    QString quantidade;  // six decimals, comma
    QString registro;    // medicine: with the mask; raw material: DCB padded to five
    QString fornecedor;
    QString vencimento;
    QString unidade;
    QString classe;  // "Controlado" or "Antibiótico"
};
// Every inventory row, ordered by type, class and name.
std::vector<LinhaImpressao> LinhasImpressao(data::TDatacliente& dm);

}  // namespace inventory
