#pragma once
// Test databases: a template at the current schema is created once per test binary and
// copied for each test, with a vordane.ini that points at the copy.

#include "data/fb/Firebird.h"
#include "support/TestDirs.h"

#include <QString>

namespace testsupport {

// Path of this process's template database (created on first use).
QString bancoModelo();

class BancoTeste {
public:
    BancoTeste();
    const QString& pasta() const { return dir_.path(); }  // program folder with vordane.ini
    const QString& caminho() const { return caminho_; }   // database file
    fb::ConnectionParams parametros() const;
    QString arquivo(const QString& nome) const { return dir_.file(nome); }
    // Writes a key of the Vordane section.
    void configurar(const QString& chave, const QString& valor);

private:
    TestDir dir_;
    QString caminho_;
};

// The Firebird server for the TCP tests, when ./scripts/test started one.
struct ServidorTeste {
    QString host;
    QString senha;
    QString pasta;  // folder the server can write
    bool disponivel() const { return !host.isEmpty(); }
};
ServidorTeste servidorTeste();

}  // namespace testsupport

// Skips a TCP test when no server was started, unless the run requires one.
#define REQUIRE_FB_SERVER(srv)                                                        \
    const testsupport::ServidorTeste srv = testsupport::servidorTeste();              \
    if (!srv.disponivel()) {                                                          \
        if (qEnvironmentVariableIsSet("FARMAVIGIL_REQUIRE_SERVER"))                    \
            FAIL() << "FARMAVIGIL_FB_SERVER is not set but a server is required";     \
        GTEST_SKIP() << "no Firebird server (run ./scripts/test)";                    \
    }
