#pragma once
// The maker's customer database for tests: a Firebird database file with the tables CLIENTES
// and EMPRESA that the password recovery queries.

#include "support/TestDirs.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace data {
class Configuracao;
}

namespace testsupport {

class FakeMakerDatabase {
public:
    FakeMakerDatabase();
    ~FakeMakerDatabase();
    FakeMakerDatabase(const FakeMakerDatabase&) = delete;
    FakeMakerDatabase& operator=(const FakeMakerDatabase&) = delete;

    const QString& path() const { return path_; }
    // suporteAtivo: "Y", "N" or an invalid QVariant for null.
    void addCliente(const QString& cnpj, const QString& email, const QVariant& suporteAtivo);
    // validade: a date, or an invalid QVariant for null.
    void addEmpresa(const QString& cnpj, const QString& email, const QVariant& validade);
    // The engine's current date (dates in tests derive from it).
    QDate currentDate() const;
    // Points the settings of the program folder at this database (embedded engine).
    void configure(const QString& programFolder) const;

private:
    void execute(const QString& sql, const QVariantMap& params = {}) const;
    TestDir dir_;
    QString path_;
};

}  // namespace testsupport
