#pragma once

#include <QDate>
#include <QString>

// Brazilian formats of the user interface, fixed whatever the system locale.
inline constexpr char FormatoData[] = "dd/MM/yyyy";

// DD/MM/YYYY; empty for an invalid date.
QString DataParaTexto(const QDate& data);

// Strict DD/MM/YYYY; an invalid QDate when the text is anything else.
QDate TextoParaData(const QString& texto);

// Decimal comma, dot thousands when `agrupar`: NumeroParaTexto(1234.5, 2) == "1.234,50".
// `decimais` may be QLocale::FloatingPointShortest.
QString NumeroParaTexto(double valor, int decimais, bool agrupar = true);

// Accepts "1.234,56", "1234,56", "-7" (blanks around are ignored); `ok` tells whether it parsed.
double TextoParaNumero(const QString& texto, bool* ok = nullptr);

// Makes pt_BR the process default locale, so that widgets follow the Brazilian formats.
void AplicarFormatosRegionais();
