#pragma once
// The reference steps of start-up: each runs while its table is empty. A reference file missing
// from the program folder is first taken from the samples shipped with the program.

#include <QString>

class QWidget;

namespace data {
class TDatacliente;
}

namespace registries {

// Shows TImportaPrescritores modally.
void ImportarPrescritoresInicializacao(QWidget* pai, data::TDatacliente& dm);
// Medicine guide and raw materials with the progress window; a failure is shown and start-up goes
// on (the table stays empty, so the next start tries again).
void ImportarGuiaInicializacao(QWidget* pai, data::TDatacliente& dm);
void ImportarInsumosInicializacao(QWidget* pai, data::TDatacliente& dm, const QString& arquivo);

}  // namespace registries
