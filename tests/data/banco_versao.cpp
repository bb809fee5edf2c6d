#include "banco_versao.h"

#include "common/Dialogs.h"

#include "data/ScriptExecutor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <map>
#include <stdexcept>

namespace dbtest {

namespace {

// Naming the folder after the process id keeps templates from different test processes apart.
QString pastaModelos() {
    const QString dir = QDir(testsupport::testRoot())
                            .filePath(QStringLiteral("modelos-versao-%1").arg(QCoreApplication::applicationPid()));
    QDir().mkpath(dir);
    return dir;
}

// Counts the update steps greater than `de` and up to `ate`; for steps {1, 2, 5} with de=1 and
// ate=5 the result is 2.
int etapasEntre(int de, int ate) {
    int n = 0;
    for (int e : data::EtapasAtualizacao())
        if (e > de && e <= ate) ++n;
    return n;
}

}  // namespace

void criarBancoBase(const QString& caminho) {
    fb::ConnectionParams p;
    p.database = caminho;
    fb::Attachment att;
    att.create(p);
    data::ScriptExecutor ex(att);
    ex.runFile(QStringLiteral("base/base.sql"));
    att.detach();
}

QString modeloVersao(int versao) {
    // Maps version to template path for the life of the process; a cached version returns at once.
    static std::map<int, QString> modelos;
    if (auto it = modelos.find(versao); it != modelos.end()) return it->second;

    const QString pasta = QDir(pastaModelos()).filePath(QStringLiteral("v%1").arg(versao, 2, 10, QLatin1Char('0')));
    // Starts from an empty folder, because QFile::copy does not overwrite an existing file.
    QDir(pasta).removeRecursively();
    QDir().mkpath(pasta);
    const QString caminho = QDir(pasta).filePath(QStringLiteral("VORDANE.FDB"));
    if (versao == 0) {
        criarBancoBase(caminho);
    } else {
        // Picks the highest cached version below `versao`; with nothing cached it stays 0, and the
        // recursive call builds version 0 first.
        int anterior = 0;
        for (const auto& [v, c] : modelos)
            if (v < versao) anterior = v;
        if (!QFile::copy(modeloVersao(anterior), caminho)) throw std::runtime_error("could not copy a template");
        QFile::setPermissions(caminho, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
        data::TDatacliente dm(pasta);
        dm.CarregarParametrosConexao(QStringLiteral("SYSDBA"), QString());
        dm.Conectar();
        const data::ResultadoAtualizacao r = atualizarQuieto(dm, versao);
        dm.Desconectar();
        // Deletes the file named by NomeCopiaSeguranca so the template folder keeps only the
        // database.
        QFile::remove(QDir(pasta).filePath(QString::fromLatin1(data::NomeCopiaSeguranca)));
        // A template is accepted only if the update reached exactly `versao` and ran exactly the
        // steps between the previous template and it.
        if (r.falhou || r.versao != versao || r.etapasExecutadas != etapasEntre(anterior, versao))
            throw std::runtime_error(QStringLiteral("template at version %1 not built: reached %2 after %3 steps; %4")
                                         .arg(versao)
                                         .arg(r.versao)
                                         .arg(r.etapasExecutadas)
                                         .arg(r.erro)
                                         .toStdString());
    }
    modelos[versao] = caminho;
    return caminho;
}

// Each instance copies the template into its own folder, so a test can change its database without
// touching the cached template.
BancoVersao::BancoVersao(int versao) {
    caminho_ = dir_.file(QStringLiteral("VORDANE.FDB"));
    if (!QFile::copy(modeloVersao(versao), caminho_)) throw std::runtime_error("could not copy a template database");
    QFile::setPermissions(caminho_, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
}

fb::ConnectionParams BancoVersao::parametros() const {
    fb::ConnectionParams p;
    p.database = caminho_;
    return p;
}

// Connects as SYSDBA with an empty password and passes ownership of the connected module to the
// caller.
std::unique_ptr<data::TDatacliente> BancoVersao::conectar() const {
    auto dm = std::make_unique<data::TDatacliente>(pasta());
    dm->CarregarParametrosConexao(QStringLiteral("SYSDBA"), QString());
    dm->Conectar();
    return dm;
}

data::ResultadoAtualizacao atualizarQuieto(data::TDatacliente& dm, int ultimaEtapa) {
    data::OpcoesAtualizacao op;
    op.ultimaEtapa = ultimaEtapa;
    return data::AtualizarBanco(dm, op);
}

data::ResultadoAtualizacao atualizarComDialogos(data::TDatacliente& dm, data::OpcoesAtualizacao op) {
    const QString titulo = QStringLiteral("Farmavigil");
    // Only callbacks the caller left empty are filled; they capture `titulo` by reference and are
    // only used during the AtualizarBanco call below.
    if (!op.avisar) op.avisar = [&](const QString& t) { Dialogs::instance().information(nullptr, titulo, t); };
    if (!op.perguntar)
        op.perguntar = [&](const QString& t) { return Dialogs::instance().question(nullptr, titulo, t); };
    const data::ResultadoAtualizacao r = data::AtualizarBanco(dm, op);
    if (!r.erro.isEmpty()) Dialogs::instance().error(nullptr, titulo, r.erro);
    if (!r.aviso.isEmpty()) Dialogs::instance().warning(nullptr, titulo, r.aviso);
    return r;
}

namespace {
void preparar(fb::Statement& st, const QVariantMap& p) {
    for (auto it = p.begin(); it != p.end(); ++it) st.set(it.key(), it.value());
}
}  // namespace

// Each helper opens its own transaction and commits it, so later calls see the change.
void sql(fb::Attachment& att, const QString& texto, const QVariantMap& parametros) {
    fb::Transaction t(att);
    fb::Statement st(t, texto);
    preparar(st, parametros);
    st.execute();
    t.commit();
}

QVariant valor(fb::Attachment& att, const QString& texto, const QVariantMap& parametros) {
    fb::Transaction t(att);
    fb::Statement st(t, texto);
    preparar(st, parametros);
    const QVariant v = st.scalar();
    t.commit();
    return v;
}

std::vector<fb::Row> linhas(fb::Attachment& att, const QString& texto, const QVariantMap& parametros) {
    fb::Transaction t(att);
    fb::Statement st(t, texto);
    preparar(st, parametros);
    auto r = st.fetchAll();
    t.commit();
    return r;
}

QDate hoje(fb::Attachment& att) {
    // Asks the database server for its date instead of reading the local clock.
    return valor(att, QStringLiteral("SELECT CURRENT_DATE FROM RDB$DATABASE")).toDate();
}

}  // namespace dbtest
