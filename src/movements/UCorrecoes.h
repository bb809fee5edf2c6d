#pragma once
// Data of the correction windows: the batches whose registration may still be corrected, the
// batches of a registration with their class, and the two updates (each one statement committed
// at once; the database carries a changed registration or class into the tables that copy it).

#include "movements/URegrasCorrecoes.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace data {
class TDatacliente;
}

namespace movements {

// One medicine stock batch listed by the registration correction.
struct LoteRegistro {
    QString codigoProduto;
    QString registroMS;
    QString produto;  // name and presentation, trimmed
    QString classe;   // "A" or "C"
    QString lote;
};

// One batch listed by the class correction (stock, or inventory rows with no stock row).
struct LoteClasse {
    QString registroMS;
    QString produto;
    QString lote;
    QString classe;
};

// The last file sent and the inventory date, read each time.
QDate LerDataLimiteCorrecao(data::TDatacliente& dm);

// Batches of `registroMS` (13 digits) whose registration may be corrected with the given limit.
std::vector<LoteRegistro> PesquisarLotesRegistro(data::TDatacliente& dm, const QString& registroMS,
                                                 const QDate& limite);

// The class row of a registration; nullopt when it has none.
std::optional<QString> ClasseAtualDoRegistro(data::TDatacliente& dm, const QString& registroMS);

// Sets the new registration on one stock batch; false when the batch is no longer there.
bool AlterarRegistroLote(data::TDatacliente& dm, const LoteRegistro& lote, const QString& novoRegistroMS);

std::vector<LoteClasse> PesquisarLotesClasse(data::TDatacliente& dm, const QString& registroMS);

// Sets the class ("A" or "C") of a registration; false when the registration has no class row.
bool AlterarClasseRegistro(data::TDatacliente& dm, const QString& registroMS, const QString& classe);

}  // namespace movements
