// Which folder the program uses, and the first start of an installed program.
#include "data/Configuracao.h"
#include "support/TestDirs.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace {

// Sets an environment variable for one test and puts the old value back.
class Ambiente {
public:
    // Captures the prior value only when the variable is set, so the destructor can tell a
    // variable to put back from one to remove; a nullopt valor unsets the variable for the
    // object's lifetime.
    Ambiente(const char* nome, const std::optional<QString>& valor) : nome_(nome) {
        if (qEnvironmentVariableIsSet(nome)) antigo_ = qEnvironmentVariable(nome);
        if (valor)
            qputenv(nome, valor->toLocal8Bit());
        else
            qunsetenv(nome);
    }
    // Restores the captured value or unsets the variable; nome_ keeps the caller's pointer, so the
    // name must outlive the object, as the string literals used here do.
    ~Ambiente() {
        if (antigo_)
            qputenv(nome_, antigo_->toLocal8Bit());
        else
            qunsetenv(nome_);
    }
    // Copying is deleted because each copy would restore the variable again in its own destructor,
    // possibly over a value set later by another object.
    Ambiente(const Ambiente&) = delete;
    Ambiente& operator=(const Ambiente&) = delete;

private:
    const char* nome_;
    std::optional<QString> antigo_;
};

// ASSERT_TRUE in a void helper returns only from the helper, so the calling test goes on, and a
// failed open reports the path.
void escrever(const QString& caminho, const QByteArray& conteudo) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << caminho.toStdString();
    f.write(conteudo);
}

// A file that cannot be opened yields an empty array, so a missing file compares unequal to any
// expected content instead of failing the read.
QByteArray ler(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One case: a path and whether pastaDeProgramasDoSistema should count it as a system program
// folder.
struct CasoSistema {
    const char* pasta;
    bool sistema;
};

class PastaDeProgramasDoSistema : public ::testing::TestWithParam<CasoSistema> {};

TEST_P(PastaDeProgramasDoSistema, OnlyTheSystemsProgramHierarchiesCount) {
    EXPECT_EQ(data::pastaDeProgramasDoSistema(QString::fromLatin1(GetParam().pasta)), GetParam().sistema)
        << GetParam().pasta;
}

// The cases expect whole path components after normalisation: "/usr/bin/../bin" counts, while
// "/usrlocal/bin" and "/binarios" only share a prefix and "/tmp/usr/bin" holds the names deeper
// down.
INSTANTIATE_TEST_SUITE_P(Casos, PastaDeProgramasDoSistema,
                         ::testing::Values(CasoSistema{"/usr/bin", true}, CasoSistema{"/usr/local/bin", true},
                                           CasoSistema{"/usr/bin/../bin", true}, CasoSistema{"/bin", true},
                                           CasoSistema{"/sbin", true}, CasoSistema{"/usr", true},
                                           CasoSistema{"/usrlocal/bin", false}, CasoSistema{"/binarios", false},
                                           CasoSistema{"/opt/farmavigil", false},
                                           CasoSistema{"/home/farmacia/farmavigil", false},
                                           CasoSistema{"/tmp/usr/bin", false}));

// Precedence traced: --home, as "--home X" or "--home=X", beats FARMAVIGIL_HOME; without it the
// environment wins even over /usr/bin; only with neither does the writable executable folder come
// back.
TEST(PastaPrograma, HomeOptionThenEnvironmentThenAWritableExecutableFolder) {
    testsupport::TestDir dir;
    const QString exe = dir.file("programa");
    const QString env = dir.file("ambiente");
    const QString opcao = dir.file("opcao");
    // The executable folder must exist and be writable for the final expectation to return it.
    QDir().mkpath(exe);
    {
        Ambiente a("FARMAVIGIL_HOME", env);
        EXPECT_EQ(data::resolverPastaPrograma({"farmavigil", "--home", opcao}, exe), opcao);
        EXPECT_EQ(data::resolverPastaPrograma({"farmavigil", "--home=" + opcao}, exe), opcao);
        EXPECT_EQ(data::resolverPastaPrograma({"farmavigil"}, exe), env);
        // A system program folder does not beat the environment either.
        EXPECT_EQ(data::resolverPastaPrograma({"farmavigil"}, "/usr/bin"), env);
    }
    // With FARMAVIGIL_HOME cleared and XDG_DATA_HOME naming a folder that does not exist yet, the
    // checks below show that choosing the executable folder neither creates the user's data folder
    // nor sets FIREBIRD_LOCK.
    Ambiente a("FARMAVIGIL_HOME", std::nullopt);
    Ambiente x("XDG_DATA_HOME", dir.file("dados"));
    Ambiente t("FIREBIRD_LOCK", std::nullopt);
    EXPECT_EQ(data::resolverPastaPrograma({"farmavigil"}, exe), exe);
    EXPECT_FALSE(QFileInfo::exists(dir.file("dados")));
    EXPECT_FALSE(qEnvironmentVariableIsSet("FIREBIRD_LOCK"));
}

// For /usr/bin the folder is XDG_DATA_HOME + "/farmavigil". Resolving creates it and, while
// FIREBIRD_LOCK is unset, points the variable at its ".firebird" subfolder. A value already set,
// as in the inner block, is kept.
TEST(PastaPrograma, AProgramInTheSystemsFoldersUsesTheUsersDataFolderEvenWhenItCouldWriteThere) {
    testsupport::TestDir dir;
    Ambiente a("FARMAVIGIL_HOME", std::nullopt);
    Ambiente x("XDG_DATA_HOME", dir.file("dados"));
    Ambiente t("FIREBIRD_LOCK", std::nullopt);
    const QString esperado = dir.file("dados/farmavigil");
    EXPECT_EQ(data::pastaProgramaDoUsuario(), esperado);
    EXPECT_EQ(data::resolverPastaPrograma({"farmavigil"}, "/usr/bin"), esperado);
    EXPECT_TRUE(QFileInfo(esperado).isDir());
    // The engine's locks stay with the user's folder, unless the workstation says otherwise.
    EXPECT_EQ(qEnvironmentVariable("FIREBIRD_LOCK"), esperado + "/.firebird");
    {
        Ambiente outra("FIREBIRD_LOCK", dir.file("travas"));
        data::resolverPastaPrograma({"farmavigil"}, "/usr/bin");
        EXPECT_EQ(qEnvironmentVariable("FIREBIRD_LOCK"), dir.file("travas"));
    }
    // A --home without a folder is ignored.
    EXPECT_EQ(data::resolverPastaPrograma({"farmavigil", "--home"}, "/usr/bin"), esperado);
}

// A relative XDG_DATA_HOME ("dados") is treated like an unset one, and both give HOME +
// "/.local/share/farmavigil".
TEST(PastaPrograma, ARelativeOrMissingDataHomeFallsBackToTheHomeFolder) {
    testsupport::TestDir dir;
    Ambiente h("HOME", dir.path());
    const QString esperado = dir.file(".local/share/farmavigil");
    {
        Ambiente x("XDG_DATA_HOME", QStringLiteral("dados"));
        EXPECT_EQ(data::pastaProgramaDoUsuario(), esperado);
    }
    Ambiente x("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(data::pastaProgramaDoUsuario(), esperado);
}

TEST(PastaPrograma, AnInstalledProgramsFirstStartCopiesTheShippedReferenceFilesOnce) {
    testsupport::TestDir dir;
    // <prefix>/bin and <prefix>/share/farmavigil, as the package lays them out.
    const QString bin = dir.file("prefixo/bin");
    const QString referencias = dir.file("prefixo/share/farmavigil");
    QDir().mkpath(bin);
    QDir().mkpath(referencias);
    escrever(referencias + "/MEDICAMENTOS.TXT", "medicamentos de exemplo\r\n");
    escrever(referencias + "/Prescritores.txt", "prescritores de exemplo\r\n");
    // The shipped files are made read-only so the test can check that the copies still get the
    // owner's write permission.
    for (const QString& f : QDir(referencias).entryList(QDir::Files))
        QFile::setPermissions(referencias + "/" + f,
                              QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // pastaReferenciasInstaladas is expected to map <prefix>/bin to <prefix>/share/farmavigil.
    ASSERT_EQ(data::pastaReferenciasInstaladas(bin), referencias);

    const QString pasta = dir.file("dados/farmavigil");
    ASSERT_TRUE(data::criarPastaPrograma(pasta, referencias));
    EXPECT_EQ(ler(pasta + "/MEDICAMENTOS.TXT"), "medicamentos de exemplo\r\n");
    EXPECT_EQ(ler(pasta + "/Prescritores.txt"), "prescritores de exemplo\r\n");
    EXPECT_TRUE(QFile::permissions(pasta + "/MEDICAMENTOS.TXT") & QFileDevice::WriteOwner);

    // Later starts leave the user's folder as the user left it.
    escrever(pasta + "/MEDICAMENTOS.TXT", "lista oficial\r\n");
    // After the user edits one file and deletes the other, a second criarPastaPrograma must
    // neither overwrite the edit nor bring the deleted file back: the reference files are copied
    // once.
    ASSERT_TRUE(QFile::remove(pasta + "/Prescritores.txt"));
    ASSERT_TRUE(data::criarPastaPrograma(pasta, referencias));
    EXPECT_EQ(ler(pasta + "/MEDICAMENTOS.TXT"), "lista oficial\r\n");
    EXPECT_FALSE(QFileInfo::exists(pasta + "/Prescritores.txt"));

    // A folder that cannot be created is reported, not pretended.
    escrever(dir.file("arquivo"), "x");
    // A regular file sits where the parent folder should be, so creating the folder fails and
    // criarPastaPrograma returns false.
    EXPECT_FALSE(data::criarPastaPrograma(dir.file("arquivo/farmavigil"), referencias));
}

}  // namespace
