#pragma once
// Creation of a new database at the current schema version.

#include "data/fb/Firebird.h"

namespace data {

inline constexpr int VersaoAtualEsquema = 49;

// Creates the database file named by params and builds the current schema in it
// (tables, procedures, triggers, the version row and the settings row). A local file is built
// under a temporary name and renamed when complete, never over an existing file; on any error
// the half-made file is dropped and the error raised.
void CriarBancoDados(const fb::ConnectionParams& params);

// Builds the current schema in an empty, attached database.
void CriarEsquemaAtual(fb::Attachment& att);

}  // namespace data
