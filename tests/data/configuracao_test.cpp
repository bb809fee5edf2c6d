// The settings file vordane.ini: encodings, unchanged lines, permissions and size.
#include "data/Configuracao.h"
#include "support/TestDirs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QStringEncoder>

namespace {

using testsupport::TestDir;

enum class Cod { Utf8, Utf8Bom, Utf16LeBom, Utf16BeBom, Utf16LeSemBom, Latin1, Utf8ComLinhaLatin1 };

struct CasoCodificacao {
    const char* nome;
    Cod cod;
    const char* quebra;
};

// The lines in the encoding of the case; in the mixed case the comment lines are Latin-1 and the
// rest UTF-8, as a Windows editor leaves a file that the program wrote in UTF-8.
QByteArray codificar(const QStringList& linhas, const CasoCodificacao& c) {
    QString texto;
    for (const QString& l : linhas) texto += l + QString::fromLatin1(c.quebra);
    switch (c.cod) {
        case Cod::Utf8:
            return texto.toUtf8();
        case Cod::Utf8Bom:
            return "\xEF\xBB\xBF" + texto.toUtf8();
        case Cod::Utf16LeBom:
        case Cod::Utf16BeBom:
        case Cod::Utf16LeSemBom: {
            const bool le = c.cod != Cod::Utf16BeBom;
            QStringEncoder enc(
                le ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE,
                c.cod == Cod::Utf16LeSemBom ? QStringEncoder::Flag::Default : QStringEncoder::Flag::WriteBom);
            return enc.encode(texto);
        }
        case Cod::Latin1:
            return texto.toLatin1();
        case Cod::Utf8ComLinhaLatin1: {
            QByteArray out;
            for (const QString& l : linhas)
                out += (l.startsWith(';') ? l.toLatin1() : l.toUtf8()) + QByteArray(c.quebra);
            return out;
        }
    }
    return {};
}

QByteArray ler(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void gravar(const QString& caminho, const QByteArray& bytes) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

ino_t inode(const QString& caminho) {
    struct stat s {};
    return ::stat(QFile::encodeName(caminho).constData(), &s) == 0 ? s.st_ino : 0;
}

const QString kCaminho = QStringLiteral("/dados/Açaí/VORDANE.FDB");

class CodificacaoDoIni : public ::testing::TestWithParam<CasoCodificacao> {};

// Each encoding is read as written, and a save changes only the lines whose values changed,
// in the encoding of the file.
TEST_P(CodificacaoDoIni, ReadAndWrittenBackInItsOwnEncoding) {
    const CasoCodificacao& c = GetParam();
    TestDir dir;
    const QString arquivo = dir.file("vordane.ini");
    const QStringList antes{
        "; configuração da farmácia", "[Vordane]", "Caminho=" + kCaminho, "Tema=E", "", "[Outra]", "Nome=São João"};
    gravar(arquivo, codificar(antes, c));

    data::Configuracao cfg(dir.path());
    EXPECT_EQ(cfg.caminhoBanco(), kCaminho);
    EXPECT_EQ(cfg.tema(), "E");
    cfg.gravarTexto(data::chaves::Tema, "C");
    cfg.gravarBooleano(data::chaves::FlagMovimentacao, true);
    cfg.salvar();

    const QStringList depois{"; configuração da farmácia",
                             "[Vordane]",
                             "Caminho=" + kCaminho,
                             "Tema=C",
                             "FlagMovimentacao=1",
                             "",
                             "[Outra]",
                             "Nome=São João"};
    EXPECT_EQ(ler(arquivo), codificar(depois, c));
    const data::Configuracao relida(dir.path());
    EXPECT_EQ(relida.caminhoBanco(), kCaminho);
    EXPECT_TRUE(relida.flagMovimentacao());
}

INSTANTIATE_TEST_SUITE_P(Tabela, CodificacaoDoIni,
                         ::testing::Values(CasoCodificacao{"Utf8", Cod::Utf8, "\r\n"},
                                           CasoCodificacao{"Utf8Lf", Cod::Utf8, "\n"},
                                           CasoCodificacao{"Utf8Bom", Cod::Utf8Bom, "\r\n"},
                                           CasoCodificacao{"Utf16LeBom", Cod::Utf16LeBom, "\r\n"},
                                           CasoCodificacao{"Utf16BeBom", Cod::Utf16BeBom, "\r\n"},
                                           CasoCodificacao{"Utf16LeSemBom", Cod::Utf16LeSemBom, "\r\n"},
                                           CasoCodificacao{"Latin1", Cod::Latin1, "\r\n"},
                                           CasoCodificacao{"Utf8ComLinhaLatin1", Cod::Utf8ComLinhaLatin1, "\r\n"}),
                         [](const auto& info) { return std::string(info.param.nome); });

// A character Latin-1 cannot hold is kept (that one line in UTF-8), never turned into "?".
TEST(ArquivoDeConfiguracao, TextLatin1CannotHoldIsKeptWhole) {
    TestDir dir;
    gravar(dir.file("vordane.ini"), QStringLiteral("[Vordane]\r\nCaminho=/dados/Açaí.FDB\r\n").toLatin1());
    data::Configuracao cfg(dir.path());
    const QString pasta = QStringLiteral("/backup/“cópias” — 2€");
    cfg.gravarTexto(data::chaves::PastaBackup, pasta);
    cfg.salvar();
    const data::Configuracao relida(dir.path());
    EXPECT_EQ(relida.pastaBackup(), pasta);
    EXPECT_EQ(relida.caminhoBanco(), "/dados/Açaí.FDB");
    EXPECT_TRUE(ler(dir.file("vordane.ini")).startsWith("[Vordane]\r\nCaminho=/dados/A\xE7\x61\xED.FDB\r\n"));
}

struct CasoSemMudanca {
    const char* flags;  // the two flags as the file holds them
    bool regravado;
};

class GravacaoSemMudanca : public ::testing::TestWithParam<CasoSemMudanca> {};

// The closing writes of the main window (FlagMovimentacao off, FlagClasseTerapeutica 0) rewrite
// the file only when a value really changes, and then leave every other line as it was.
TEST_P(GravacaoSemMudanca, TheFileIsRewrittenOnlyWhenAValueChanges) {
    TestDir dir;
    const QString arquivo = dir.file("vordane.ini");
    const QByteArray original =
        QByteArray("[Vordane]\r\nCaminho=D:\\Farm\xE1\x63ia\\VORDANE.FDB\r\n") + GetParam().flags + "Tema=E\r\n";
    gravar(arquivo, original);
    const ino_t antes = inode(arquivo);

    data::Configuracao cfg(dir.path());
    cfg.gravarBooleano(data::chaves::FlagMovimentacao, false);
    cfg.gravarInteiro(data::chaves::FlagClasseTerapeutica, 0);
    cfg.gravarTexto(data::chaves::Tema, "E");
    cfg.salvar();

    EXPECT_EQ(inode(arquivo) != antes, GetParam().regravado);
    const QByteArray agora = ler(arquivo);
    EXPECT_TRUE(agora.startsWith("[Vordane]\r\nCaminho=D:\\Farm\xE1\x63ia\\VORDANE.FDB\r\n")) << agora.constData();
    if (!GetParam().regravado) {
        EXPECT_EQ(agora, original);
    }
    const data::Configuracao relida(dir.path());
    EXPECT_FALSE(relida.flagMovimentacao());
    EXPECT_EQ(relida.flagClasseTerapeutica(), 0);
}

INSTANTIATE_TEST_SUITE_P(Tabela, GravacaoSemMudanca,
                         ::testing::Values(CasoSemMudanca{"FlagMovimentacao=0\r\nFlagClasseTerapeutica=0\r\n", false},
                                           CasoSemMudanca{"FlagMovimentacao=false\r\nFlagClasseTerapeutica=00\r\n",
                                                          false},
                                           CasoSemMudanca{"FlagMovimentacao=1\r\nFlagClasseTerapeutica=0\r\n", true},
                                           CasoSemMudanca{"FlagMovimentacao=0\r\nFlagClasseTerapeutica=3\r\n", true},
                                           CasoSemMudanca{"", true}));

// A new file holds the credentials of outside services: only its owner may read it. An existing
// file keeps its permissions.
TEST(ArquivoDeConfiguracao, ANewFileIsReadableByItsOwnerOnly) {
    TestDir dir;
    data::Configuracao nova(dir.path());
    nova.gravarServico(data::servicos::SenhaBanco, "segredo");
    nova.salvar();
    struct stat s {};
    ASSERT_EQ(::stat(QFile::encodeName(dir.file("vordane.ini")).constData(), &s), 0);
    EXPECT_EQ(s.st_mode & 07777, 0600u);

    TestDir outra;
    gravar(outra.file("vordane.ini"), "[Vordane]\r\nTema=E\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(outra.file("vordane.ini")).constData(), 0640), 0);
    data::Configuracao existente(outra.path());
    existente.gravarTexto(data::chaves::Tema, "C");
    existente.salvar();
    ASSERT_EQ(::stat(QFile::encodeName(outra.file("vordane.ini")).constData(), &s), 0);
    EXPECT_EQ(s.st_mode & 07777, 0640u);
}

// A file that cannot be read is an error naming it, never a file of defaults (whose default
// Caminho names another database); one over 1 MB is refused before it is read.
TEST(ArquivoDeConfiguracao, UnreadableOrOversizedFileIsAnErrorNamingIt) {
    TestDir dir;
    const QString arquivo = dir.file("vordane.ini");
    QByteArray grande = "[Vordane]\r\nCaminho=/dados/VORDANE.FDB\r\n";
    grande += "; " + QByteArray(data::ArquivoIni::TamanhoMaximo, 'x') + "\r\n";
    gravar(arquivo, grande);
    try {
        data::Configuracao cfg(dir.path());
        ADD_FAILURE() << "an oversized file was read";
    } catch (const data::ErroConfiguracao& e) {
        const QString m = QString::fromUtf8(e.what());
        EXPECT_TRUE(m.startsWith("Não foi possível ler o arquivo de configuração " + arquivo)) << e.what();
        EXPECT_TRUE(m.contains("limite")) << e.what();
    }

    // Exactly at the limit it is read.
    grande.truncate(data::ArquivoIni::TamanhoMaximo - 2);
    grande += "\r\n";
    gravar(arquivo, grande);
    EXPECT_EQ(data::Configuracao(dir.path()).caminhoBanco(), "/dados/VORDANE.FDB");

    TestDir outra;
    ASSERT_TRUE(QDir(outra.path()).mkdir("VORDANE.INI"));  // found without regard to case, not a file
    try {
        data::Configuracao cfg(outra.path());
        ADD_FAILURE() << "an unreadable file was taken as empty";
    } catch (const data::ErroConfiguracao& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(outra.file("VORDANE.INI"))) << e.what();
    }
}

}  // namespace
