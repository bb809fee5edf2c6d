#pragma once
// Rules of the raw-material registry.

#include "registries/Recusa.h"
#include "registries/UInsumos.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace registries {

// The controlled lists, in the order of the choice lists.
const QStringList& Listas();
// "Psicotrópico", "Não Psicotrópico".
const QStringList& Adendos();
// Captions of the class choice and the stored letter ("ANTIMICROBIANO" -> "A").
const QStringList& ClassesTerapeuticas();
QString ClasseParaGravar(const QString& legenda);
QString LegendaClasse(const QString& classe);

// The DCB keeps its digits only.
QString DcbSomenteDigitos(const QString& texto);

// The date up to which periods were sent: the end of the last period unless it was rejected ("R"),
// then the day before its start.
QDate DataReferenciaEnviada(const UltimaValidacao& v);
// The DCB is read-only when a validation row exists, the raw material has moved, and its first
// movement is on or before the reference date.
bool DcbBloqueado(const std::optional<UltimaValidacao>& v, const std::optional<QDate>& primeiraMovimentacao);

// A line of the downloaded table: DCB before the first ";", name the whole rest; a line without
// a DCB part (no ";" or starting with it) gives nothing.
std::optional<std::pair<QString, QString>> DividirLinhaTabelaInsumos(const QString& linha);

}  // namespace registries
