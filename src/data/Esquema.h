#pragma once
// Creation of a new database at the current schema version.

#include "data/fb/Firebird.h"

namespace data {

inline constexpr int VersaoAtualEsquema = 50;

// Page cache of the program's databases (8 KB pages: 64 MB). The engine's default of 2048 pages
// holds less than a year of movements with their indices, and the electronic book reads them
// product by product.
inline constexpr int PaginasCacheBanco = 8192;

// Creates the database file named by params and builds the current schema in it
// (tables, procedures, triggers, the version row and the settings row). A local file is built
// under a temporary name and renamed when complete, never over an existing file; on any error
// the half-made file is dropped and the error raised.
void CriarBancoDados(const fb::ConnectionParams& params);

// Builds the current schema in an empty, attached database.
void CriarEsquemaAtual(fb::Attachment& att);

// Raises the page cache stored in the database's header to PaginasCacheBanco when the cache in
// use is smaller (a larger one chosen by the administrator is kept). Takes effect when the
// database is next opened.
void AmpliarCacheBanco(const fb::ConnectionParams& params);

}  // namespace data
