/*
 * Tests packing an XML file into a ZIP package and the package hash, checked against tools outside
 * the program. Each packing test writes an XML file into a temporary folder and calls CriarPacote.
 * It then reads the package with unzip or Python's zipfile, and with sh running base64 and md5sum,
 * whose result CalculaHashPacote and HashPacote must match. Error tests expect EPacoteErro with a
 * fixed message prefix, and one also checks that no package is left behind.
 */
#include "sngpc/UPacote.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "support/TestDirs.h"

using testsupport::TestDir;

namespace {

// Returns an empty array when the file can't be opened, so a missing package fails the byte
// comparisons instead of crashing the test.
QByteArray lerTudo(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// ASSERT macros in a void helper return only from the helper on failure; gtest records the failure
// and the calling test keeps running.
void gravar(const QString& caminho, const QByteArray& dados) {
    QFile f(caminho);
    // Truncate makes an existing file of that name be fully replaced, as with the junk
    // Inventario.zip below.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(dados), dados.size());
}

// Exit code and standard output of an external process; codigo stays -1 when the process timed
// out, failed to start or did not exit normally.
struct Saida {
    int codigo = -1;
    QByteArray out;
};

// Waits at most 60 seconds; on timeout the default Saida (-1, empty output) is returned. Standard
// error is never read.
Saida executar(const QString& programa, const QStringList& args) {
    QProcess p;
    p.start(programa, args);
    if (!p.waitForFinished(60000)) return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput()};
}

// Entry names and contents read by a standard tool outside this program (unzip, else Python's zipfile).
struct LeitorZip {
    // Empty when not found on PATH; every reader method prefers unzip and falls back to python3.
    QString unzip = QStandardPaths::findExecutable("unzip");
    QString python = QStandardPaths::findExecutable("python3");

    bool disponivel() const { return !unzip.isEmpty() || !python.isEmpty(); }

    // Both branches print one entry name per line, so callers compare the same text after trimming
    // the final newline.
    Saida nomes(const QString& zip) const {
        if (!unzip.isEmpty()) return executar(unzip, {"-Z1", zip});
        return executar(python, {"-c",
                                 "import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1])\n"
                                 "print('\\n'.join(z.namelist()))",
                                 zip});
    }
    // Python writes through sys.stdout.buffer, so the entry's Latin-1 bytes reach the test without
    // any text encoding step.
    Saida conteudo(const QString& zip, const QString& nome) const {
        if (!unzip.isEmpty()) return executar(unzip, {"-p", zip, nome});
        return executar(python, {"-c",
                                 "import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1])\n"
                                 "sys.stdout.buffer.write(z.read(sys.argv[2]))",
                                 zip, nome});
    }
    // unzip -tq exits 0 when every entry passes its CRC check; testzip returns the first bad name
    // or None, mapped here to exit code 1 or 0.
    Saida teste(const QString& zip) const {
        if (!unzip.isEmpty()) return executar(unzip, {"-tq", zip});
        return executar(python, {"-c",
                                 "import sys,zipfile\nsys.exit(1 if zipfile.ZipFile(sys.argv[1]).testzip() "
                                 "else 0)",
                                 zip});
    }
};

// MD5 over the Base64 text by the system's coreutils: `base64 -w0 FILE | md5sum`.
QString hashPorCoreutils(const QString& arquivo) {
    // The path goes in as $1 rather than inside the script text, so spaces in the temporary folder
    // need no escaping; -w0 keeps the Base64 on one line, with no newlines entering the MD5.
    const Saida s = executar("sh", {"-c", "base64 -w0 \"$1\" | md5sum", "sh", arquivo});
    if (s.codigo != 0) return {};
    // md5sum prints 32 lowercase hex digits and then the file name; left(32) keeps the digits and
    // toUpper matches the program's uppercase form.
    return QString::fromLatin1(s.out.left(32)).toUpper();
}

// A movement-file-like XML: Latin-1 text, CR LF lines, big enough for deflate to matter.
QByteArray xmlExemplo() {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<mensagemSNGPC>\r\n";
    // Two hundred almost identical lines make the text repetitive enough that deflate shrinks it,
    // which the size check in the first Pacote test relies on.
    for (int i = 0; i < 200; ++i)
        xml += "  <medicamento><nome>DIPIRONA S\xD3" "DICA " + QByteArray::number(i) +
               "</nome><quantidade>1</quantidade></medicamento>\r\n";
    xml += "</mensagemSNGPC>\r\n";
    return xml;
}

}  // namespace

struct NomeCaso {
    const char* xml;
    const char* pacote;
};
class NomeDoPacote : public ::testing::TestWithParam<NomeCaso> {};

// The package takes the XML's base name with a .zip extension and drops any folder, whatever the
// case of the original extension.
TEST_P(NomeDoPacote, AfterTheXmlName) {
    EXPECT_EQ(NomePacote(QString::fromUtf8(GetParam().xml)), QString::fromUtf8(GetParam().pacote));
}

INSTANTIATE_TEST_SUITE_P(Tabela, NomeDoPacote,
                         ::testing::Values(NomeCaso{"ArquivoXML.XML", "ArquivoXML.zip"},
                                           NomeCaso{"Inventario.xml", "Inventario.zip"},
                                           NomeCaso{"/pasta/do/programa/ArquivoXML.XML", "ArquivoXML.zip"},
                                           NomeCaso{"/pasta/Inventario.xml", "Inventario.zip"}));

TEST(Pacote, StandardToolFindsExactlyTheOneEntryWithIdenticalBytes) {
    TestDir origem, destino;
    const QByteArray xml = xmlExemplo();
    gravar(origem.file("ArquivoXML.XML"), xml);

    // Origin and destination are different folders, so the package must land in the destination
    // folder.
    const QString pacote = CriarPacote(origem.file("ArquivoXML.XML"), destino.path());

    EXPECT_EQ(pacote, destino.file("ArquivoXML.zip"));
    LeitorZip zip;
    ASSERT_TRUE(zip.disponivel()) << "install unzip (or python3) to read ZIP files";
    const Saida teste = zip.teste(pacote);
    EXPECT_EQ(teste.codigo, 0) << teste.out.constData();
    const Saida nomes = zip.nomes(pacote);
    ASSERT_EQ(nomes.codigo, 0);
    // trimmed drops the final newline; a second entry or a folder prefix in the name would make
    // this text differ.
    EXPECT_EQ(nomes.out.trimmed(), "ArquivoXML.XML");  // one line: one entry, at the root
    const Saida conteudo = zip.conteudo(pacote, "ArquivoXML.XML");
    ASSERT_EQ(conteudo.codigo, 0);
    EXPECT_EQ(conteudo.out, xml);

    // Local header of the first entry: PK\3\4, no encryption flag, method 8 (deflate).
    const QByteArray bytes = lerTudo(pacote);
    // A ZIP local file header is 30 bytes long, so the flag and method fields at offsets 6 to 9
    // exist.
    ASSERT_GE(bytes.size(), 30);
    EXPECT_TRUE(bytes.startsWith("PK\x03\x04"));
    // The fields are little-endian: bytes 08 00 read as 8 | 0 << 8 = 8. Bit 0 of the flags marks
    // encryption.
    const int flags = uchar(bytes[6]) | uchar(bytes[7]) << 8;
    const int metodo = uchar(bytes[8]) | uchar(bytes[9]) << 8;
    EXPECT_EQ(flags & 1, 0);
    EXPECT_EQ(metodo, 8);
    EXPECT_LT(bytes.size(), xml.size());
}

TEST(Pacote, InventoryPackageReplacesAnEarlierFileOfThatName) {
    TestDir pasta;
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<mensagemSNGPCInventario/>\r\n";
    gravar(pasta.file("Inventario.xml"), xml);
    // The package is written in the XML's own folder, over junk text already named Inventario.zip,
    // and must still read as a valid ZIP.
    gravar(pasta.file("Inventario.zip"), "lixo de um pacote anterior");

    const QString pacote = CriarPacote(pasta.file("Inventario.xml"), pasta.path());

    LeitorZip zip;
    ASSERT_TRUE(zip.disponivel());
    EXPECT_EQ(zip.nomes(pacote).out.trimmed(), "Inventario.xml");
    EXPECT_EQ(zip.conteudo(pacote, "Inventario.xml").out, xml);
}

TEST(Pacote, UnreadableXmlIsAClearError) {
    TestDir pasta;
    try {
        // The XML was never written, so reading it fails before any package exists.
        CriarPacote(pasta.file("ArquivoXML.XML"), pasta.path());
        FAIL() << "no error";
    } catch (const EPacoteErro& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
            QString::fromUtf8("Não foi possível ler o arquivo ")));
    }
    EXPECT_FALSE(QFile::exists(pasta.file("ArquivoXML.zip")));
}

TEST(Pacote, MissingDestinationFolderIsAClearError) {
    TestDir pasta;
    gravar(pasta.file("ArquivoXML.XML"), xmlExemplo());
    try {
        // The destination folder does not exist, so writing the package fails.
        CriarPacote(pasta.file("ArquivoXML.XML"), pasta.file("nao-existe"));
        FAIL() << "no error";
    } catch (const EPacoteErro& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
            QString::fromUtf8("Não foi possível criar o pacote ")));
    }
}

TEST(HashDoPacote, IsMd5OfTheBase64TextComputedIndependently) {
    TestDir pasta;
    gravar(pasta.file("ArquivoXML.XML"), xmlExemplo());
    const QString pacote = CriarPacote(pasta.file("ArquivoXML.XML"), pasta.path());

    const QString hash = CalculaHashPacote(pacote);

    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{32}$").match(hash).hasMatch()) << hash.toStdString();
    const QString esperado = hashPorCoreutils(pacote);
    ASSERT_EQ(esperado.size(), 32);
    EXPECT_EQ(hash, esperado);
    const QString md5Bruto =
        QString::fromLatin1(QCryptographicHash::hash(lerTudo(pacote), QCryptographicHash::Md5).toHex().toUpper());
    // Differing from MD5 of the raw bytes confirms that the hash is taken over the Base64 text.
    EXPECT_NE(hash, md5Bruto);
    // Hashing bytes in memory must give the same result as hashing the file.
    EXPECT_EQ(HashPacote(lerTudo(pacote)), hash);
}

TEST(HashDoPacote, ChangesWithOneByte) {
    TestDir pasta;
    gravar(pasta.file("ArquivoXML.XML"), xmlExemplo());
    const QString pacote = CriarPacote(pasta.file("ArquivoXML.XML"), pasta.path());
    QByteArray bytes = lerTudo(pacote);
    // Flips the lowest bit of the middle byte, the smallest possible change to the package.
    bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x01);
    gravar(pasta.file("alterado.zip"), bytes);

    const QString original = CalculaHashPacote(pacote);
    const QString alterado = CalculaHashPacote(pasta.file("alterado.zip"));

    EXPECT_NE(original, alterado);
    EXPECT_EQ(alterado, hashPorCoreutils(pasta.file("alterado.zip")));
}

TEST(HashDoPacote, UnreadableFileIsAClearError) {
    TestDir pasta;
    try {
        CalculaHashPacote(pasta.file("ArquivoXML.zip"));
        FAIL() << "no error";
    } catch (const EPacoteErro& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
            QString::fromUtf8("Não foi possível ler o arquivo ")));
    }
}

// Packing and hashing read the file in blocks: a package of several blocks, of a size that is
// not a multiple of the block or of 3, gets the same package and hash as whole-file tools.
TEST(HashDoPacote, ReadInBlocksGivesTheSameHashAsTheWholeFile) {
    TestDir pasta;
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<mensagemSNGPC>";
    quint32 x = 99;
    // Keeps appending hex digits from a fixed seed until the text passes 1,500,000 bytes, so each
    // run packs the same data.
    while (xml.size() < 1500 * 1000) {  // hexadecimal noise: about 750 KB once compressed
        x = x * 1103515245u + 12345u;
        xml += QByteArray::number(x, 16);
    }
    xml += "</mensagemSNGPC>\r\n";
    gravar(pasta.file("ArquivoXML.XML"), xml);
    const QString pacote = CriarPacote(pasta.file("ArquivoXML.XML"), pasta.path());
    const QByteArray bytes = lerTudo(pacote);
    // More than 3 * 3 * 64 * 1024 = 589824 bytes, so the package spans several 64 KiB units of
    // reading.
    ASSERT_GT(bytes.size(), 3 * 3 * 64 * 1024);
    LeitorZip zip;
    ASSERT_TRUE(zip.disponivel());
    EXPECT_EQ(zip.conteudo(pacote, "ArquivoXML.XML").out, xml);

    // Three consecutive lengths cover every remainder mod 3, so Base64 endings with no, one and
    // two padding characters are compared. The cut at 196608 bytes is a multiple of both 3 and 64
    // KiB.
    for (const qsizetype corte : {bytes.size(), bytes.size() - 1, bytes.size() - 2, qsizetype(3 * 64 * 1024)}) {
        gravar(pasta.file("parte.zip"), bytes.left(corte));
        const QString esperado = hashPorCoreutils(pasta.file("parte.zip"));
        ASSERT_EQ(esperado.size(), 32);
        EXPECT_EQ(HashPacote(bytes.left(corte)), esperado) << corte;
    }
    EXPECT_EQ(CalculaHashPacote(pacote), hashPorCoreutils(pacote));
}

TEST(Pacote, APackageIsNotPackedIntoItself) {
    TestDir pasta;
    gravar(pasta.file("ArquivoXML.XML"), xmlExemplo());
    const QString pacote = CriarPacote(pasta.file("ArquivoXML.XML"), pasta.path());
    const QByteArray antes = lerTudo(pacote);
    // Giving the package itself as input must throw and leave it byte for byte unchanged and still
    // accepted by VerificarPacote.
    EXPECT_THROW(CriarPacote(pacote, pasta.path()), EPacoteErro);
    EXPECT_EQ(lerTudo(pacote), antes);
    EXPECT_NO_THROW(VerificarPacote(pacote));
}
