// farmavigil-cli restaurar, run as the built program.
#include "data/ArquivosBanco.h"
#include "support/BancoTeste.h"
#include "support/ExecutaCli.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

using Saida = testsupport::SaidaCli;

// Sets FARMAVIGIL_INSTANCIA in a copy of this process's environment, so the program looks for its
// instance lock under a name this test chose.
Saida cli(const QString& pasta, const QStringList& args, const QString& instancia) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("FARMAVIGIL_INSTANCIA", instancia);
    return testsupport::ExecutarCli(QStringList{"--home", pasta} + args, env);
}

// Commits a new NOME in PADRAO through an attachment of its own. It is used to mark the database's
// state before and after the backup is taken.
void gravarNome(const fb::ConnectionParams& p, const QString& nome) {
    fb::Attachment att;
    att.attach(p);
    fb::Transaction t(att);
    fb::Statement s(t, "UPDATE PADRAO SET NOME = :NOME");
    s.set("NOME", nome);
    s.execute();
    t.commit();
    att.detach();
}

QString lerNome(const fb::ConnectionParams& p) {
    fb::Attachment att;
    att.attach(p);
    QString nome;
    {
        fb::Transaction t(att, fb::TransactionMode::ReadOnly);
        nome = fb::Statement(t, "SELECT NOME FROM PADRAO").scalar().toString();
    }
    att.detach();
    return nome;
}

// Valido is a real backup of the test database; Falso is a file of bytes that is not a backup.
enum class Backup { Valido, Falso };

// confirmado adds --sim, programaAberto holds the instance lock during the run, and naMensagem
// must appear on stderr (empty for success).
struct CasoCli {
    const char* nome;
    Backup backup;
    bool confirmado;
    bool programaAberto;
    int codigo;
    const char* naMensagem;  // part of stderr
};

class CliRestaurar : public ::testing::TestWithParam<CasoCli> {};

TEST_P(CliRestaurar, RestoresOnlyWhenConfirmedWithTheProgramClosed) {
    REQUIRE_CLI();
    const CasoCli& c = GetParam();
    testsupport::BancoTeste banco;
    testsupport::TestDir pasta;
    const fb::ConnectionParams p = banco.parametros();
    const QString fbk = pasta.file("copia.fbk");
    // The name is "NO BACKUP" when the backup is taken and "ATUAL" afterwards. Which name the
    // database holds at the end shows whether a restore happened.
    gravarNome(p, "NO BACKUP");
    if (c.backup == Backup::Valido) {
        fb::backupDatabase(p, fbk);
    } else {
        QFile f(fbk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    gravarNome(p, "ATUAL");

    // The test process id in the instance name keeps concurrent test runs from seeing each other's
    // lock.
    const QString instancia = QStringLiteral("farmavigil-teste-restaurar-%1").arg(QCoreApplication::applicationPid());
    // A listening local server stands for the open desktop program. Its name joins the instance
    // name with the USER variable, and removeServer clears a leftover socket of that name so
    // listen can succeed.
    QLocalServer programa;  // the desktop program's single-instance lock
    if (c.programaAberto) {
        const QString nome = instancia + '-' + qEnvironmentVariable("USER");
        QLocalServer::removeServer(nome);
        ASSERT_TRUE(programa.listen(nome));
    }
    QStringList args{"restaurar", fbk};
    if (c.confirmado) args << "--sim";
    const Saida s = cli(banco.pasta(), args, instancia);
    EXPECT_EQ(s.codigo, c.codigo) << s.out.toStdString() << s.err.toStdString();
    EXPECT_TRUE(s.err.contains(QString::fromUtf8(c.naMensagem))) << s.err.toStdString();

    // NomeBancoAnterior gives the path under which a restore keeps the database it replaces.
    const QString antigo = data::NomeBancoAnterior(banco.caminho());
    // On success the database holds the backup's name, the replaced one survives at antigo with
    // ATUAL, and stdout lists both paths in that order. On any failure the database is untouched
    // and no antigo file exists.
    if (c.codigo == 0) {
        EXPECT_EQ(lerNome(p), "NO BACKUP");
        fb::ConnectionParams a = p;
        a.database = antigo;
        EXPECT_EQ(lerNome(a), "ATUAL");
        EXPECT_EQ(s.out.split('\n', Qt::SkipEmptyParts), (QStringList{banco.caminho(), antigo}));
    } else {
        EXPECT_EQ(lerNome(p), "ATUAL");
        EXPECT_FALSE(QFileInfo::exists(antigo));
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, CliRestaurar,
                         ::testing::Values(CasoCli{"Confirmado", Backup::Valido, true, false, 0, ""},
                                           CasoCli{"SemConfirmacao", Backup::Valido, false, false, 1, "--sim"},
                                           CasoCli{"ProgramaAberto", Backup::Valido, true, true, 1,
                                                   "O Sistema está aberto"},
                                           CasoCli{"ArquivoQueNaoEBackup", Backup::Falso, true, false, 1, "backup"}),
                         [](const auto& i) { return std::string(i.param.nome); });

}  // namespace
