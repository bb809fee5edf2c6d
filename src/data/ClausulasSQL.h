#pragma once
// Splits a SELECT into its top-level clauses so that the WHERE and ORDER BY parts can be
// replaced (the list windows' search and sort helpers).

#include <QString>
#include <QStringList>

namespace data {

struct ClausulasSQL {
    QString inicio;   // SELECT ... FROM ... (and joins)
    QString where;    // condition without the WHERE keyword
    QString resto;    // GROUP BY / HAVING / PLAN ... kept as written
    QString orderBy;  // list without the ORDER BY keywords
    QString fim;      // ROWS / FOR UPDATE ... after ORDER BY

    static ClausulasSQL separar(const QString& sql);
    QString montar() const;
};

// Replaces the WHERE clause (empty removes it).
QString substituirWhere(const QString& sql, const QString& condicao);
// Replaces the ORDER BY clause (empty removes it).
QString substituirOrderBy(const QString& sql, const QString& ordem);

}  // namespace data
