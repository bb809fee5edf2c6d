#pragma once

#include <QString>

// Masks: '0' is a digit, anything else is punctuation. They are valid QLineEdit input masks too.
inline constexpr char MascaraRegistroMS[] = "0.0000.0000.000-0";
inline constexpr char MascaraCnpj[] = "00.000.000/0000-00";
inline constexpr char MascaraCpf[] = "000.000.000-00";
inline constexpr char MascaraCep[] = "00000-000";

// Places the digits into the mask; a text that is not exactly the mask's digits is returned unchanged.
QString AplicaMascara(const QString& digitos, const QString& mascara);

// The digits of a text written with the mask (or of the bare digits); empty when the text does not fit.
QString RemoveMascara(const QString& texto, const QString& mascara);

QString FormataRegistroMS(const QString& digitos);
QString FormataCnpj(const QString& digitos);
QString FormataCpf(const QString& digitos);

// CEP and phone numbers are kept with their punctuation: 8 digits become 99999-999; a phone of 8, 9,
// 10 or 11 digits becomes 9999-9999, 99999-9999, (99)9999-9999 or (99)99999-9999. A text without
// digits becomes empty; any other text is returned trimmed.
QString FormataCep(const QString& texto);
QString FormataTelefone(const QString& texto);

// A search text of exactly 17 characters after trimming is a masked registration: its 13 digits
// (characters 1, 3-6, 8-11, 13-15 and 17). Any other text is returned unchanged.
QString ReduzRegistroMS(const QString& texto);
