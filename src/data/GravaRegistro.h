#pragma once
// The one writer of a single table row from a map of fields, used by every data room instead of
// an INSERT/UPDATE builder of its own. It runs in the caller's transaction.

#include "data/fb/Firebird.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace data {

enum class Gravacao { Incluir, Alterar };

// Writes one row of `tabela`: INSERT of every field of `campos` (Incluir), or UPDATE of the fields
// that are not in `chave`, for the row whose key columns equal their values in `campos` (Alterar).
// Values are bound parameters; empty texts are stored as null. Table and column names must be plain
// identifiers (a letter, then letters, digits, "_" or "$"): anything else throws fb::Error before the
// database is touched, as does an Alterar whose key is missing from `campos`. Returns the rows
// affected (0 when the row to change no longer exists).
//
//     fb::Transaction t(dm.IBVordane());
//     data::GravarRegistro(t, "FUNCIONARIOS", {{"CODIGO", 7}, {"NOME", nome}}, {"CODIGO"},
//                          data::Gravacao::Alterar);
//     t.commit();
qint64 GravarRegistro(fb::Transaction& t, const QString& tabela, const QVariantMap& campos, const QStringList& chave,
                      Gravacao modo);

// True for a name GravarRegistro accepts as a table or column.
bool IdentificadorValido(const QString& nome);

}  // namespace data
