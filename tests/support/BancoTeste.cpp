/*
 * Creates the template database once per process in a pid-named folder under the test root, and
 * gives each BancoTeste its own copy of it. A global's destructor deletes the template folder at
 * exit unless KEEP_TEST_DIRS is set.
 */
#include "support/BancoTeste.h"

#include "data/Configuracao.h"
#include "data/Esquema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <mutex>

namespace testsupport {

namespace {

// Removes this process's template folder at exit.
struct PastaModelo {
    QString caminho;
    ~PastaModelo() {
        if (!caminho.isEmpty() && qEnvironmentVariableIsEmpty("KEEP_TEST_DIRS")) QDir(caminho).removeRecursively();
    }
};
PastaModelo g_pastaModelo;

}  // namespace

QString bancoModelo() {
    static QString caminho;
    static std::once_flag once;
    // call_once makes concurrent first callers wait for a single creation; a leftover folder with
    // the same pid is removed before the template is made.
    std::call_once(once, [] {
        const QString dir = QDir(testRoot()).filePath(QStringLiteral("modelo-%1").arg(QCoreApplication::applicationPid()));
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        g_pastaModelo.caminho = dir;
        caminho = QDir(dir).filePath(QStringLiteral("MODELO.FDB"));
        fb::ConnectionParams p;
        p.database = caminho;
        data::CriarBancoDados(p);
    });
    return caminho;
}

BancoTeste::BancoTeste() {
    caminho_ = dir_.file(QStringLiteral("VORDANE.FDB"));
    // A failed copy throws rather than leaving the test without a database file.
    if (!QFile::copy(bancoModelo(), caminho_)) throw std::runtime_error("could not copy the template database");
    QFile::setPermissions(caminho_, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
}

fb::ConnectionParams BancoTeste::parametros() const {
    fb::ConnectionParams p;
    p.database = caminho_;
    return p;
}

void BancoTeste::configurar(const QString& chave, const QString& valor) {
    data::Configuracao c(pasta());
    c.gravarTexto(chave, valor);
    c.salvar();
}

// An unset FARMAVIGIL_FB_SERVER gives an empty host, which disponivel reports as no server.
ServidorTeste servidorTeste() {
    return {qEnvironmentVariable("FARMAVIGIL_FB_SERVER"), qEnvironmentVariable("FARMAVIGIL_FB_SERVER_PASSWORD"),
            qEnvironmentVariable("FARMAVIGIL_FB_SERVER_DIR")};
}

}  // namespace testsupport
