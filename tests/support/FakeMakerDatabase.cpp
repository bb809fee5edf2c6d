/*
 * Creates a throwaway Firebird database file inside a test directory, holding the CLIENTES and
 * EMPRESA tables and one generator, then lets tests insert rows, read the engine's current date
 * and write the file's path into a program folder's settings. Every operation attaches afresh,
 * works inside its own transaction and detaches again, so no connection stays open between calls.
 * The destructor attaches once more to drop the file.
 */
#include "support/FakeMakerDatabase.h"

#include "data/Configuracao.h"
#include "data/ServicosFabricante.h"
#include "data/fb/Firebird.h"

namespace testsupport {

namespace {

// Only the database path is filled in; every other connection field keeps its default value.
fb::ConnectionParams params(const QString& path) {
    fb::ConnectionParams p;
    p.database = path;
    return p;
}

}  // namespace

// path_ is built from dir_, which works because dir_ is declared before path_ and so is
// constructed first.
FakeMakerDatabase::FakeMakerDatabase() : path_(dir_.file(QStringLiteral("CLIENTES.FDB"))) {
    fb::Attachment a;
    a.create(params(path_));
    a.executeImmediate(
        QStringLiteral("CREATE TABLE CLIENTES (CODIGO INTEGER NOT NULL PRIMARY KEY, "
                       "NOME VARCHAR(100), CNPJ VARCHAR(18), EMAIL VARCHAR(100), SUPORTEATIVO CHAR(1))"));
    a.executeImmediate(
        QStringLiteral("CREATE TABLE EMPRESA (CODIGO INTEGER NOT NULL PRIMARY KEY, "
                       "CNPJ VARCHAR(18), EMAIL VARCHAR(100), VALIDADE DATE)"));
    // One generator supplies CODIGO for both tables, so keys never repeat, even across CLIENTES
    // and EMPRESA.
    a.executeImmediate(QStringLiteral("CREATE GENERATOR GEN_FAKE"));
    a.detach();
}

FakeMakerDatabase::~FakeMakerDatabase() {
    // A destructor must not throw, so a failed attach or drop is swallowed and the file is left to
    // the test directory.
    try {
        fb::Attachment a;
        a.attach(params(path_));
        a.drop();
    } catch (...) {
    }
}

void FakeMakerDatabase::execute(const QString& sql, const QVariantMap& values) const {
    fb::Attachment a;
    a.attach(params(path_));
    {
        // The inner scope destroys the statement and the transaction before the detach below.
        fb::Transaction t(a);
        fb::Statement st(t, sql);
        // Each map key is bound to the SQL parameter of the same name, so the key CNPJ fills
        // :CNPJ.
        for (auto it = values.begin(); it != values.end(); ++it) st.set(it.key(), it.value());
        st.execute();
        t.commit();
    }
    a.detach();
}

void FakeMakerDatabase::addCliente(const QString& cnpj, const QString& email, const QVariant& suporteAtivo) {
    // NOME is always the fixed text 'FARMACIA'; only CNPJ, e-mail and support flag vary between
    // rows.
    execute(
        QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, CNPJ, EMAIL, SUPORTEATIVO) "
                       "VALUES (GEN_ID(GEN_FAKE, 1), 'FARMACIA', :CNPJ, :EMAIL, :SUPORTE)"),
        {{QStringLiteral("CNPJ"), cnpj}, {QStringLiteral("EMAIL"), email}, {QStringLiteral("SUPORTE"), suporteAtivo}});
}

void FakeMakerDatabase::addEmpresa(const QString& cnpj, const QString& email, const QVariant& validade) {
    execute(QStringLiteral("INSERT INTO EMPRESA (CODIGO, CNPJ, EMAIL, VALIDADE) "
                           "VALUES (GEN_ID(GEN_FAKE, 1), :CNPJ, :EMAIL, :VALIDADE)"),
            {{QStringLiteral("CNPJ"), cnpj}, {QStringLiteral("EMAIL"), email}, {QStringLiteral("VALIDADE"), validade}});
}

QDate FakeMakerDatabase::currentDate() const {
    fb::Attachment a;
    a.attach(params(path_));
    QDate d;
    {
        // A read-only transaction is enough, since the query only selects.
        fb::Transaction t(a, fb::TransactionMode::ReadOnly);
        fb::Statement st(t, QStringLiteral("SELECT CURRENT_DATE FROM RDB$DATABASE"));
        d = st.scalar().toDate();
        t.commit();
    }
    a.detach();
    return d;
}

void FakeMakerDatabase::configure(const QString& programFolder) const {
    data::Configuracao c(programFolder);
    // The server is written as empty and the path as the local file, which targets the embedded
    // engine.
    c.gravarServico(data::servicos::ClientesServidor, QString());
    c.gravarServico(data::servicos::ClientesCaminho, path_);
    c.gravarServico(data::servicos::ClientesUsuario, QStringLiteral("SYSDBA"));
    c.gravarServico(data::servicos::ClientesSenha, QStringLiteral("fabricante"));
    c.salvar();
}

}  // namespace testsupport
