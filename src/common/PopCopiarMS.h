#pragma once

class QTableView;

// Attaches the context menu "Copiar Registro MS sem máscara" / "Copiar Registro MS com máscara"
// (a QMenu child named "PopCopiarMS") to a list. The list's model gives its column names through
// GridModel::ColumnNameRole; without a REGISTROMS column nothing happens.
void PopCopiarMS(QTableView* view);

// Puts the current row's REGISTROMS on the clipboard, as stored or formatted 9.9999.9999.999-9.
// Returns false, leaving the clipboard alone, when there is no such column, row or value.
bool CopiarRegistroMS(QTableView* view, bool comMascara);
