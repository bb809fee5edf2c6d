#pragma once
// Databases of old schema versions for the upgrade tests: the base database (version 0) built
// from base/base.sql, brought to a given version by the upgrade runner itself. One template per
// version is built once per test binary (each from the nearest lower one) and copied per test.

#include "data/UAtualizaBanco.h"
#include "data/UDatacliente.h"
#include "data/fb/Firebird.h"
#include "support/TestDirs.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

namespace dbtest {

// Creates a database file at version 0 (the ERP's base database).
void criarBancoBase(const QString& caminho);

// Path of the template database at `versao` (0 to 46).
QString modeloVersao(int versao);

// A program folder holding VORDANE.FDB at the given version.
class BancoVersao {
public:
    explicit BancoVersao(int versao);
    const QString& pasta() const { return dir_.path(); }
    const QString& caminho() const { return caminho_; }
    QString arquivo(const QString& nome) const { return dir_.file(nome); }
    fb::ConnectionParams parametros() const;
    // A data module connected to this database (embedded).
    std::unique_ptr<data::TDatacliente> conectar() const;

private:
    testsupport::TestDir dir_;
    QString caminho_;
};

// Upgrades the database of the data module; questions are answered "Não", nothing is shown.
data::ResultadoAtualizacao atualizarQuieto(data::TDatacliente& dm, int ultimaEtapa);

// Runs the upgrade the way the program's windows do: notices and questions go to the installed
// Dialogs (the tests' scripted one), and the runner's error or warning is shown after the run.
data::ResultadoAtualizacao atualizarComDialogos(data::TDatacliente& dm, data::OpcoesAtualizacao op = {});

// One statement in a transaction of its own on a plain attachment.
void sql(fb::Attachment& att, const QString& texto, const QVariantMap& parametros = {});
QVariant valor(fb::Attachment& att, const QString& texto, const QVariantMap& parametros = {});
std::vector<fb::Row> linhas(fb::Attachment& att, const QString& texto, const QVariantMap& parametros = {});

// The server's current date.
QDate hoje(fb::Attachment& att);

}  // namespace dbtest
