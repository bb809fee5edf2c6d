#pragma once

#include <QString>

// The digits of a text, in order (CNPJ, CPF and registration fields).
QString ExtraiNumero(const QString& texto);

// Left-pads the trimmed text with zeros up to `largura` characters; longer texts are kept whole.
QString Preenchezeros(const QString& texto, int largura);
