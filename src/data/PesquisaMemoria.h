#pragma once
// Searches answered from rows kept in memory between keystrokes: the database's own text rules
// (CONTAINING, STARTING WITH and ORDER BY on the database's Latin-1 text), and a cheap summary of
// tables that tells whether their rows must be read again.

#include <QString>
#include <QStringView>
#include <initializer_list>
#include <vector>

namespace data {

class TDatacliente;

// The text as the database upper-cases it (CONTAINING ignores case this way): a-z and the Latin-1
// letters à-þ except ÷; every other character is kept.
QString MaiusculasBanco(QStringView s);

// The order of ORDER BY on the database's text: character codes compared one by one, the shorter
// text padded with spaces (so "AB" and "AB " are equal). Negative, zero or positive.
int CompararComoBanco(QStringView a, QStringView b);

// A summary of the committed rows of some tables (count, sum and greatest of their record
// versions): any insert, update or delete committed since gives a different summary. The table
// names are the program's own constants.
class AssinaturaTabelas {
public:
    static AssinaturaTabelas ler(TDatacliente& dm, std::initializer_list<const char*> tabelas);
    bool operator==(const AssinaturaTabelas&) const = default;
    bool vazia() const { return valores_.empty(); }

private:
    std::vector<qint64> valores_;
};

}  // namespace data
