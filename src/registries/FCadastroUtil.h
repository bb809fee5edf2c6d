#pragma once
// Small helpers of the registry windows.

#include "data/fb/Firebird.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

#include <QLabel>
class QWidget;

namespace registries {

// The named columns of each row, in order (the grid's rows).
QList<QVariantList> linhas(const std::vector<fb::Row>& rows, const QStringList& colunas);
// A label with a mnemonic that focuses `campo`.
QLabel* rotulo(const QString& texto, QWidget* campo, QWidget* pai);

}  // namespace registries
