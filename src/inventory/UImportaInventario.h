#pragma once
// The database side of the inventory import: the rows read from ANVISA's portal replace the
// inventory and the stock, the inventory is recorded through PROC_GRAVAINVENTARIO and marked as
// already accepted by SNGPC. All of it in one transaction, committed only when every step
// succeeded: a failed import leaves the database as it was.

#include "inventory/URegrasImportaInventario.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

namespace data {
class TDatacliente;
}

namespace inventory {

struct Importacao {
    std::vector<ItemPortal> itens;      // the inventory page's rows, in page order
    std::vector<ClassePortal> classes;  // from the inventory-view page
    QDate dataInventario;               // the portal's later date
    QString usuario;                    // the logged-in user's name
    bool bancoCompartilhado = false;    // PADRAO.MODULO = "DROVANTIS"
};

enum class SituacaoImportacao { Importado, QuantidadeInvalida, Falha };
struct ResultadoImportacao {
    SituacaoImportacao situacao = SituacaoImportacao::Falha;
    QString erro;          // the message to show when not imported
    int medicamentos = 0;  // staged rows
    int insumos = 0;
    bool ok() const { return situacao == SituacaoImportacao::Importado; }
};

// Called for each row read, with its first line on the page and its log line.
using RegistroImportacao = std::function<void(const ItemPortal& item, const QString& linhaLog)>;

// The product code for a registration (digits): a staged medicine with it, else the barcode of
// the reference guide, else "CODMS" and the next GEN_PRODUTOS. Runs in the given transaction.
QString LocalizaRegistroMS(fb::Transaction& t, const QString& registro);

// Class and unit of the inventory rows from the inventory-view page. Runs in the given transaction.
void CadastraClasse(fb::Transaction& t, const std::vector<ClassePortal>& classes);

// The whole import in one transaction: products cleaned (codes of generated products removed in
// a database of the program's own, registrations cleared), rows staged in AUXINVENTARIOANVISA
// (laboratories and raw materials added when missing), inventory and stock replaced, classes and
// units set, PROC_GRAVAINVENTARIO run and the sending row "A" recorded. A quantity that is not a
// number gives QuantidadeInvalida; an engine error gives Falha; both roll everything back.
ResultadoImportacao GravarImportacao(data::TDatacliente& dm, const Importacao& importacao,
                                     const RegistroImportacao& registrar = {});

}  // namespace inventory
