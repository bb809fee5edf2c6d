#pragma once

#include <QString>

// The digits of a text, in order (CNPJ, CPF and registration fields).
QString ExtraiNumero(const QString& texto);

// Left-pads the trimmed text with zeros up to `largura` characters; longer texts are kept whole.
QString Preenchezeros(const QString& texto, int largura);

// Usual ISO-8859-1 (Latin-1) or ASCII form of one character Latin-1 lacks: typographic quotes
// and dashes, "€" as "EUR", ligatures, letters with accents Latin-1 lacks (compatibility
// decomposition, marks dropped). Only printable Latin-1 characters; empty when there is none.
QByteArray SubstitutoLatin1(char32_t c);

// The text in Latin-1, characters it lacks replaced by SubstitutoLatin1. Returns false when some
// character has no such form; `semForma` then lists them (each once, in order).
bool ParaLatin1(QStringView texto, QByteArray& destino, QString* semForma = nullptr);
