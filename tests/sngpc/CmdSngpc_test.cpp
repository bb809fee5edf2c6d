// The SNGPC subcommands of farmavigil-cli, run as a separate process.
#include "CenarioSNGPC.h"
#include "data/Configuracao.h"
#include "sngpc/UFuncoesSNGPC.h"
#include "sngpc/UPacote.h"
#include "support/ExecutaCli.h"
#include "support/FakeSngpcServer.h"
#include "support/TestDirs.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>

using namespace cenario;

namespace {

// codigo starts at -1, so a result that was never filled in cannot be taken for exit code 0.
struct Resultado {
    int codigo = -1;
    QString saida;
    QString erro;
};

// Copies the shared helper's output into this file's field names.
Resultado executar(const QStringList& args) {
    const testsupport::SaidaCli s = testsupport::ExecutarCli(args);
    return {s.codigo, s.out, s.err};
}

// A database with a company, one loss and one inventory row; the test's own connection is
// closed before the program runs (the embedded engine opens the file in one process at a time).
class CliSngpc : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_CLI();
        b = std::make_unique<Banco>();
        b->empresa(QStringLiteral("11.222.333/0001-81"), QStringLiteral("12345678909"));
        // Three days before today, so the movement window from dia to dia+6 ends in the future
        // relative to the loss.
        dia = b->hoje.addDays(-3);
        // A loss on dia puts a loss element in the movement document, which the XML test checks
        // for.
        b->perda({dia, "M", "P1", "3", "1000000000011", "L1", "2", "Cx"});
        b->inventario("M", "P1", "DIAZEPAM", "L1", "4", "1000000000011", "", "Fr", "C");
        pasta = b->banco.pasta();
    }

    // The child program can open the database only after this; every test that runs the program
    // calls it first.
    void fecharConexao() { b->dm.reset(); }
    void reabrirConexao() {
        b->dm = std::make_unique<data::TDatacliente>(pasta);
        b->dm->CarregarParametrosConexao("SYSDBA", "masterkey");
        b->dm->Conectar();
    }
    // Gives an ISO date offset from dia; for example data(6) is six days after the loss.
    QString data(int dias = 0) const { return dia.addDays(dias).toString(QStringLiteral("yyyy-MM-dd")); }

    std::unique_ptr<Banco> b;
    QDate dia;
    QString pasta;
};

TEST_F(CliSngpc, XmlFilesAreWrittenInTheProgramFolderAsTheBuildersWriteThem) {
    fecharConexao();
    const Resultado mov = executar({"--home", pasta, "xml-movimentacao", "--de", data(), "--ate", data(6)});
    ASSERT_EQ(mov.codigo, 0) << mov.erro.toStdString();
    // The movement file always has this fixed name in the program folder, and standard output
    // carries only its path and a newline.
    const QString arquivoMov = QDir(pasta).filePath("ArquivoXML.XML");
    EXPECT_EQ(mov.saida, arquivoMov + "\n");
    const Resultado inv = executar({"--home", pasta, "xml-inventario", "--data", data(-10)});
    ASSERT_EQ(inv.codigo, 0) << inv.erro.toStdString();
    const QString arquivoInv = QDir(pasta).filePath("Inventario.xml");
    EXPECT_EQ(inv.saida, arquivoInv + "\n");

    reabrirConexao();
    const QByteArray esperadoMov = DocumentoMovimentacao(*b->dm, dia, dia.addDays(6));
    // The contains checks prevent the byte comparison from passing on two empty documents; the
    // loss and the inventory must appear in what the builders produce.
    EXPECT_TRUE(esperadoMov.contains("<saidaMedicamentoPerda>"));
    EXPECT_TRUE(mesmosBytes(lerArquivo(arquivoMov), esperadoMov));
    const QByteArray esperadoInv = DocumentoInventario(*b->dm, dia.addDays(-10));
    EXPECT_TRUE(esperadoInv.contains("<entradaMedicamentos>"));
    EXPECT_TRUE(mesmosBytes(lerArquivo(arquivoInv), esperadoInv));
}

TEST_F(CliSngpc, PackageBesideTheFileAndItsHash) {
    fecharConexao();
    const QString xml = QDir(pasta).filePath("ArquivoXML.XML");
    // Builds a one-day movement file first, because "pacote" takes an existing XML path and needs
    // no "--home".
    ASSERT_EQ(executar({"--home", pasta, "xml-movimentacao", "--de", data(), "--ate", data()}).codigo, 0);

    const Resultado r = executar({"pacote", xml});
    ASSERT_EQ(r.codigo, 0) << r.erro.toStdString();
    // The package goes beside the XML, with the same base name and a .zip extension.
    const QString zip = QDir(pasta).filePath("ArquivoXML.zip");
    ASSERT_TRUE(QFile::exists(zip));
    // The printed hash must equal the library hash of the zip's bytes, and "hash-pacote" must
    // print the same value again.
    const QString hash = HashPacote(lerArquivo(zip));
    EXPECT_EQ(r.saida, zip + "\n" + hash + "\n");

    const Resultado h = executar({"hash-pacote", zip});
    ASSERT_EQ(h.codigo, 0) << h.erro.toStdString();
    EXPECT_EQ(h.saida, hash + "\n");
}

// A full disk while the movement file is written: the message names the file and the system's
// reason, the earlier file stays as it was and no temporary file is left. The program folder
// is a small file system of its own (a private mount, so nothing outside the process sees it).
TEST_F(CliSngpc, AFullDiskNamesTheFileAndTheReason) {
    // The closed connection lets the program inside the namespace open the database through the
    // path written into the settings file.
    fecharConexao();
    testsupport::TestDir home;
    const QString ini = QDir(home.path()).filePath("modelo.ini");
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The settings file points at the scenario's database; the script copies it into the
        // mounted folder as vordane.ini, because the mount hides whatever the folder held before.
        f.write(("[Vordane]\r\nCaminho=" + b->banco.caminho() + "\r\n").toUtf8());
    }
    const QString programa = QDir(home.path()).filePath("programa");
    ASSERT_TRUE(QDir().mkpath(programa));
    // In sh -c, $0 is the program, $1 the folder, $2 the settings file and $3 the date; exit 97
    // marks a failed mount, and /dev/zero fills the 64k tmpfs before the program writes.
    const QString script =
        "mount -t tmpfs -o size=64k tmpfs \"$1\" || exit 97\n"
        "cp \"$2\" \"$1/vordane.ini\"\n"
        "printf 'arquivo anterior' > \"$1/ArquivoXML.XML\"\n"
        "cat /dev/zero > \"$1/enche\" 2>/dev/null\n"
        "\"$0\" --home \"$1\" xml-movimentacao --de \"$3\" --ate \"$3\"\n"
        "rc=$?\n"
        "echo \"rc=$rc\"; cat \"$1/ArquivoXML.XML\"; echo; ls -a \"$1\"\n";
    QStringList args{"-c", script, QStringLiteral(FV_BINARY_DIR "/src/farmavigil-cli"), programa, ini, data()};
    QStringList comando = args;
    comando.prepend("sh");
    // A user without root asks unshare for a user namespace mapped to root, so the mount is
    // allowed without privileges.
    if (::geteuid() != 0) comando = QStringList{"--map-root-user"} + comando;
    comando.prepend("--mount");
    QProcess p;
    p.start("unshare", comando);
    // Waits up to two minutes; a timeout fails the test instead of hanging it.
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString saida = QString::fromUtf8(p.readAllStandardOutput());
    const QString erro = QString::fromUtf8(p.readAllStandardError());
    // A non-zero exit with no output means the script never reached its echo, so the environment
    // refused the namespace; the test is skipped then, not failed.
    if (p.exitCode() == 97 || (p.exitCode() != 0 && saida.isEmpty()))
        GTEST_SKIP() << "no private mount allowed here: " << erro.toStdString();

    const QString arquivo = QDir(programa).filePath("ArquivoXML.XML");
    // The program's exit code is 1, and the earlier file's bytes were printed unchanged by cat.
    EXPECT_TRUE(saida.startsWith("rc=1\narquivo anterior\n")) << saida.toStdString() << erro.toStdString();
    // The message must carry the full path and the system text for ENOSPC, in the local encoding
    // that strerror returns.
    EXPECT_TRUE(erro.contains(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                  .arg(arquivo, QString::fromLocal8Bit(strerror(ENOSPC)))))
        << erro.toStdString();
    // Drops the "rc" line and the file contents; what remains is the ls -a listing, which must not
    // contain any temporary file.
    const QStringList nomes = saida.section('\n', 2).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(nomes, (QStringList{".", "..", "ArquivoXML.XML", "enche", "vordane.ini"})) << saida.toStdString();
}

// One bad invocation: the arguments after "--home", the expected exit code and a piece of the
// message.
struct CasoErro {
    std::vector<const char*> args;
    int codigo;
    const char* mensagem;
};

class CliSngpcErros : public ::testing::TestWithParam<CasoErro> {};

// Bad arguments end with a clear message before anything is opened or written.
TEST_P(CliSngpcErros, ExitNonZeroWithAClearMessage) {
    REQUIRE_CLI();
    const CasoErro& c = GetParam();
    testsupport::TestDir home;
    // Each case gets an empty home of its own, so a file left in it can only come from the
    // command.
    QStringList args{"--home", home.path()};
    for (const char* a : c.args) args << QString::fromUtf8(a);
    const Resultado r = executar(args);
    EXPECT_EQ(r.codigo, c.codigo) << args.join(' ').toStdString();
    EXPECT_TRUE(r.erro.contains(QString::fromUtf8(c.mensagem))) << r.erro.toStdString();
    EXPECT_TRUE(r.saida.isEmpty()) << r.saida.toStdString();
    // No file may appear in home: arguments are checked before any settings file, database or
    // output file is created.
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::Files).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, CliSngpcErros,
    ::testing::Values(
        CasoErro{{"xml-movimentacao", "--de", "2024-02-30", "--ate", "2024-03-01"}, 1, "Data inválida em --de"},
        CasoErro{{"xml-movimentacao", "--de", "2024-03-01"}, 1, "Informe a data em --ate"},
        CasoErro{{"xml-movimentacao", "--de", "2024-03-02", "--ate", "2024-03-01"}, 1, "não pode ser posterior"},
        CasoErro{{"xml-inventario", "--data", "01/03/2024"}, 1, "Data inválida em --data"},
        CasoErro{{"pacote", "/nao/existe/ArquivoXML.XML"}, 1, "Arquivo não encontrado"},
        CasoErro{{"hash-pacote"}, 1, "Informe o pacote"},
        CasoErro{{"sngpc", "enviar", "/nao/existe/ArquivoXML.zip"}, 1, "Arquivo não encontrado"},
        CasoErro{{"sngpc", "consultar"}, 1, "Informe o hash"}, CasoErro{{"sngpc", "apagar"}, 2, "uso: sngpc"}));

// Files that are not a package, or a package given as the source of a package, are refused
// with a clear message and a non-zero exit, and the file is left as it was.
enum class Conteudo { Vazio, Texto, DoisArquivos, SoUmaPasta, PacoteValido };

// Writes a zip with libzip and returns its bytes, or empty when the archive cannot be created;
// names ending in '/' become directory entries.
QByteArray zipCom(const std::vector<std::pair<const char*, QByteArray>>& entradas, const QString& caminho) {
    int erro = 0;
    zip_t* z = zip_open(QFile::encodeName(caminho).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    if (!z) return {};
    for (const auto& [nome, dados] : entradas) {
        if (QByteArray(nome).endsWith('/')) {
            zip_dir_add(z, nome, 0);
            continue;
        }
        // The source buffer is not copied or freed by libzip, so dados must live until zip_close
        // reads it; entradas outlives the archive here.
        zip_source_t* s = zip_source_buffer(z, dados.constData(), zip_uint64_t(dados.size()), 0);
        zip_file_add(z, nome, s, 0);
    }
    // A failed close discards the handle so it is not leaked, and the bytes read back then show
    // what was left on disk.
    if (zip_close(z) != 0) zip_discard(z);
    return lerArquivo(caminho);
}

// Creates the file for one kind of content and returns its bytes, so the test can prove the
// command left them unchanged.
QByteArray criar(Conteudo c, const QString& caminho) {
    switch (c) {
        case Conteudo::Vazio:
        case Conteudo::Texto: {
            QFile f(caminho);
            if (!f.open(QIODevice::WriteOnly)) return {};
            // Vazio shares this branch and leaves a file of zero bytes.
            if (c == Conteudo::Texto) f.write("<?xml version=\"1.0\"?><mensagemSNGPC/>\r\n");
            f.close();
            return lerArquivo(caminho);
        }
        case Conteudo::DoisArquivos:
            return zipCom({{"ArquivoXML.XML", "<a/>"}, {"Outro.XML", "<b/>"}}, caminho);
        case Conteudo::SoUmaPasta:
            return zipCom({{"pasta/", {}}}, caminho);
        case Conteudo::PacoteValido:
            return zipCom({{"ArquivoXML.XML", "<a/>"}}, caminho);
    }
    return {};
}

struct CasoPacote {
    const char* comando;
    const char* arquivo;
    Conteudo conteudo;
    const char* mensagem;
};

class CliPacoteRecusado : public ::testing::TestWithParam<CasoPacote> {};

TEST_P(CliPacoteRecusado, NonZeroExitAndTheFileUntouched) {
    REQUIRE_CLI();
    const CasoPacote& c = GetParam();
    testsupport::TestDir home;
    // The file name comes from the case, so the same content can be tried under a .zip name and
    // under the XML name.
    const QString arquivo = home.file(QString::fromUtf8(c.arquivo));
    const QByteArray antes = criar(c.conteudo, arquivo);
    ASSERT_TRUE(QFile::exists(arquivo));
    QStringList args{"--home", home.path()};
    // A command of two words, such as "sngpc enviar", is split into separate arguments, and the
    // file path always goes last.
    args << QString::fromUtf8(c.comando).split(' ') << arquivo;
    const Resultado r = executar(args);
    EXPECT_EQ(r.codigo, 1) << args.join(' ').toStdString();
    EXPECT_TRUE(r.erro.contains(QString::fromUtf8(c.mensagem))) << r.erro.toStdString();
    // The message must name the file given, not only the reason.
    EXPECT_TRUE(r.erro.contains(arquivo)) << r.erro.toStdString();
    EXPECT_TRUE(r.saida.isEmpty()) << r.saida.toStdString();
    EXPECT_EQ(lerArquivo(arquivo), antes);
    // Only the original file may remain in home: no package, hash file or temporary file.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{QString::fromUtf8(c.arquivo)});
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, CliPacoteRecusado,
    ::testing::Values(CasoPacote{"hash-pacote", "vazio.zip", Conteudo::Vazio, "não é um pacote"},
                      CasoPacote{"hash-pacote", "ArquivoXML.XML", Conteudo::Texto, "não é um pacote"},
                      CasoPacote{"hash-pacote", "dois.zip", Conteudo::DoisArquivos, "não é um pacote"},
                      CasoPacote{"hash-pacote", "pasta.zip", Conteudo::SoUmaPasta, "não é um pacote"},
                      CasoPacote{"sngpc enviar", "ArquivoXML.XML", Conteudo::Texto, "não é um pacote"},
                      CasoPacote{"pacote", "dados.zip", Conteudo::PacoteValido, "já tem o nome do pacote"},
                      CasoPacote{"pacote", "DADOS.ZIP", Conteudo::PacoteValido, "já tem o nome do pacote"}));

// A package write killed half way (here by the file size limit, SIGXFSZ) leaves libzip's
// temporary file beside the package; the next write removes it and keeps files that only
// look alike.
TEST(CliPacoteInterrompido, TheNextWriteRemovesTheLeftoverOfACrash) {
    REQUIRE_CLI();
    testsupport::TestDir dir;
    const QString xml = dir.file("ArquivoXML.XML");
    {
        QFile f(xml);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray dados = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<mensagemSNGPC>";
        quint32 x = 7;
        // Appends hex digits from a fixed-seed sequence until 2 MiB, so the package comes out
        // large and the same on every run.
        while (dados.size() < 2 * 1024 * 1024) {  // hexadecimal noise: compresses to about half
            x = x * 1103515245u + 12345u;
            dados += QByteArray::number(x, 16);
        }
        dados += "</mensagemSNGPC>\r\n";
        f.write(dados);
    }
    const QString cli = QStringLiteral(FV_BINARY_DIR "/src/farmavigil-cli");
    QProcess morto;
    // No core file is written, and the file-size limit is far below the package size, so the write
    // gets SIGXFSZ; exec makes the program itself the process that is killed.
    morto.start("sh", {"-c", "ulimit -c 0; ulimit -f 200; exec \"$0\" pacote \"$1\"", cli, xml});
    ASSERT_TRUE(morto.waitForFinished(60000));
    // Qt reports death by a signal as CrashExit; a normal exit here would mean the limit was never
    // reached.
    ASSERT_EQ(morto.exitStatus(), QProcess::CrashExit) << morto.readAllStandardError().constData();

    // Six letters or digits after "ArquivoXML.zip." is the shape of the leftover temporary name;
    // the names below each break one part of it.
    const QRegularExpression temporario("^ArquivoXML\\.zip\\.[A-Za-z0-9]{6}$");
    const QStringList sobras = QDir(dir.path()).entryList(QDir::Files).filter(temporario);
    // Exactly one leftover is required; without it, the cleanup tested below would prove nothing.
    ASSERT_EQ(sobras.size(), 1) << QDir(dir.path()).entryList(QDir::Files).join(' ').toStdString();
    EXPECT_FALSE(QFile::exists(dir.file("ArquivoXML.zip")));
    // One wrong suffix, five characters, another base name, seven characters and the XML's own
    // name: none of these may be removed.
    const QStringList parecidos{"ArquivoXML.zip.bak", "ArquivoXML.zip.Ab12C", "Outro.zip.Ab12Cd",
                                "ArquivoXML.zip.Ab12Cd7", "ArquivoXML.XML.Ab12Cd"};
    for (const QString& n : parecidos) {
        QFile f(dir.file(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("guardar");
    }

    const Resultado r = executar({"pacote", xml});
    ASSERT_EQ(r.codigo, 0) << r.erro.toStdString();
    // The next "pacote" run removes the leftover, and the look-alike files keep their bytes.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).filter(temporario).isEmpty());
    for (const QString& n : parecidos) EXPECT_EQ(lerArquivo(dir.file(n)), "guardar") << n.toStdString();
    // The new package must be complete: its printed hash must match the hash of the bytes on disk.
    EXPECT_EQ(executar({"hash-pacote", dir.file("ArquivoXML.zip")}).saida,
              HashPacote(lerArquivo(dir.file("ArquivoXML.zip"))) + "\n");
}

// A settings file that cannot be read stops the program with its name; nothing is created
// (its defaults would name another database).
TEST(CliConfiguracao, AnUnreadableSettingsFileStopsWithItsNameAndCreatesNothing) {
    REQUIRE_CLI();
    testsupport::TestDir home;
    const QString ini = home.file("VORDANE.INI");
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A valid section and path followed by a 1 MiB comment line; the program must stop on this
        // file and name it.
        f.write("[Vordane]\r\nCaminho=" + QFile::encodeName(home.file("VORDANE.FDB")) + "\r\n; " +
                QByteArray(1024 * 1024, 'x') + "\r\n");
    }
    // A command that needs the settings, used with a well-formed hash so that only the settings
    // can make it fail.
    const Resultado r = executar({"--home", home.path(), "sngpc", "consultar", "0123456789ABCDEF0123456789ABCDEF"});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(r.erro.startsWith("Não foi possível ler o arquivo de configuração " + ini)) << r.erro.toStdString();
    EXPECT_TRUE(r.saida.isEmpty());
    // Only the settings file remains: no database or defaults were written.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{"VORDANE.INI"});
}

// The web-service subcommands against the fake service: PADRAO's credentials, the address
// from vordane.ini, the reply printed, nothing recorded.
class CliSngpcServico : public CliSngpc {
protected:
    void SetUp() override {
        CliSngpc::SetUp();
        // The base SetUp may skip the test, and then there is no connection to update.
        if (IsSkipped()) return;
        // The email and password come from PADRAO; this update is done before fecharConexao, while
        // the test still holds the connection.
        b->dm->Executar("UPDATE PADRAO SET EMAILEMPRESA = 'farmacia@exemplo.com.br', SENHAANVISA = 'segredo123'");
        fecharConexao();
        data::Configuracao cfg(pasta);
        // Points the service at the local fake server's port; the protocol key is set to 1
        // alongside it.
        cfg.gravarServico(data::servicos::SNGPCHost, QStringLiteral("127.0.0.1:%1").arg(servidor.port()));
        cfg.gravarInteiro(data::chaves::ProtocoloHTTP, 1);
        cfg.salvar();
    }
    // Returns the last request parsed as a SOAP call, or an empty call when the server got none;
    // every request must go to the service path.
    testsupport::SoapCall ultimaChamada() {
        const auto reqs = servidor.requests();
        if (reqs.empty()) return {};
        EXPECT_EQ(reqs.back().path, "/webservice/sngpc.asmx");
        return testsupport::parseSoapCall(reqs.back().body);
    }
    testsupport::FakeSngpcServer servidor;
};

TEST_F(CliSngpcServico, EachOperationPrintsTheReplyAndRecordsNothing) {
    servidor.replyResult("ValidarUsuario", "OK");
    Resultado r = executar({"--home", pasta, "sngpc", "validar-usuario"});
    ASSERT_EQ(r.codigo, 0) << r.erro.toStdString();
    EXPECT_EQ(r.saida, "OK\n");
    testsupport::SoapCall c = ultimaChamada();
    EXPECT_EQ(c.operation, "ValidarUsuario");
    EXPECT_EQ(c.value("Email"), "farmacia@exemplo.com.br");
    // The stored password is ten characters, and the request must carry only its first eight.
    EXPECT_EQ(c.value("Senha"), "segredo1");

    ASSERT_EQ(executar({"--home", pasta, "xml-movimentacao", "--de", data(), "--ate", data()}).codigo, 0);
    ASSERT_EQ(executar({"pacote", QDir(pasta).filePath("ArquivoXML.XML")}).codigo, 0);
    const QString zip = QDir(pasta).filePath("ArquivoXML.zip");
    const QByteArray bytes = lerArquivo(zip);
    const QString recibo = "Arquivo recebido com sucesso. O hash calculado foi: 0123456789ABCDEF0123456789ABCDEF";
    servidor.replyResult("EnviaArquivoSNGPC", recibo);
    r = executar({"--home", pasta, "sngpc", "enviar", zip});
    ASSERT_EQ(r.codigo, 0) << r.erro.toStdString();
    EXPECT_EQ(r.saida, recibo + "\n");
    c = ultimaChamada();
    EXPECT_EQ(c.operation, "EnviaArquivoSNGPC");
    // The package travels base64-encoded in Arq, byte for byte as "pacote" wrote it.
    EXPECT_EQ(c.value("Arq").toLatin1(), bytes.toBase64());
    // The identification hash sent is the same value that "hash-pacote" prints for this file.
    EXPECT_EQ(c.value("HashIdentificacao"), HashPacote(bytes));

    servidor.replyResult("ConsultaDadosArquivoSNGPC", "<Validado>S</Validado>");
    r = executar({"--home", pasta, "sngpc", "consultar", "0123456789ABCDEF0123456789ABCDEF"});
    ASSERT_EQ(r.codigo, 0) << r.erro.toStdString();
    EXPECT_EQ(r.saida, "<Validado>S</Validado>\n");
    c = ultimaChamada();
    EXPECT_EQ(c.operation, "ConsultaDadosArquivoSNGPC");
    // The CNPJ is sent as digits only, taken from the formatted company number.
    EXPECT_EQ(c.value("CNPJ"), "11222333000181");
    EXPECT_EQ(c.value("Hash"), "0123456789ABCDEF0123456789ABCDEF");
    // Three calls: "xml-movimentacao" and "pacote" never contact the server.
    EXPECT_EQ(servidor.requests().size(), 3u);

    reabrirConexao();
    // The commands only print the replies; no sent-file row and no last hash may be stored in the
    // database.
    EXPECT_EQ(b->dm->ConsultarValor("SELECT COUNT(*) FROM VALIDACAOANVISA").toInt(), 0);
    EXPECT_TRUE(b->dm->ConsultarValor("SELECT ULTIMOHASH FROM PADRAO").isNull());
}

struct CasoResposta {
    const char* operacao;
    const char* resposta;
    int codigo;
    const char* impresso;  // standard output, without the final line break
};

// Reuses the service fixture, with the table below supplying the operation and the reply.
class CliSngpcResposta : public CliSngpcServico, public ::testing::WithParamInterface<CasoResposta> {};

// Only a confirmed success ends with 0; the server's text is printed with its control and
// format characters replaced, so that it cannot forge lines or drive the terminal.
TEST_P(CliSngpcResposta, ExitCodeFollowsTheReplyAndTheTextIsPrintedSafely) {
    const CasoResposta& c = GetParam();
    const QString operacao = QString::fromUtf8(c.operacao);
    QStringList args{"--home", pasta, "sngpc", operacao};
    QString nomeOperacao = "ValidarUsuario";
    // "enviar" needs a real package file and "consultar" needs a hash; "validar-usuario" takes no
    // argument.
    if (operacao == "enviar") {
        args << QDir(pasta).filePath("ArquivoXML.zip");
        // A one-entry package is enough for the command to accept the file and send it.
        ASSERT_FALSE(zipCom({{"ArquivoXML.XML", "<a/>"}}, args.last()).isEmpty());
        nomeOperacao = "EnviaArquivoSNGPC";
    } else if (operacao == "consultar") {
        args << "0123456789ABCDEF0123456789ABCDEF";
        nomeOperacao = "ConsultaDadosArquivoSNGPC";
    }
    servidor.replyResult(nomeOperacao, QString::fromUtf8(c.resposta));
    const Resultado r = executar(args);
    EXPECT_EQ(r.codigo, c.codigo) << r.erro.toStdString();
    EXPECT_EQ(r.saida, QString::fromUtf8(c.impresso) + "\n");
    EXPECT_EQ(ultimaChamada().operation, nomeOperacao);
    // Every reply that is not a confirmed success exits with a non-zero code and an error line
    // that names ANVISA.
    if (c.codigo != 0) {
        EXPECT_TRUE(r.erro.contains("ANVISA")) << r.erro.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, CliSngpcResposta,
    ::testing::Values(CasoResposta{"validar-usuario", "OK", 0, "OK"}, CasoResposta{"validar-usuario", "ok", 0, "ok"},
                      CasoResposta{"validar-usuario", "Usuário ou senha inválidos", 3, "Usuário ou senha inválidos"},
                      CasoResposta{"validar-usuario", "", 3, ""},
                      CasoResposta{"validar-usuario", "Recusado\nOK", 3, "Recusado OK"},
                      CasoResposta{"validar-usuario", "OK\u009b2J\u202e", 3, "OK?2J?"},
                      CasoResposta{"enviar", "Arquivo recebido com sucesso. O hash calculado foi: 0123", 0,
                                   "Arquivo recebido com sucesso. O hash calculado foi: 0123"},
                      CasoResposta{"enviar", "Arquivo rejeitado: período já enviado", 3,
                                   "Arquivo rejeitado: período já enviado"},
                      CasoResposta{"enviar", "", 3, ""},
                      CasoResposta{"consultar", "<Validado>S</Validado>", 0, "<Validado>S</Validado>"},
                      CasoResposta{"consultar", "", 3, ""}));

TEST_F(CliSngpcServico, AFaultEndsWithItsMessage) {
    // A SOAP fault gives exit code 1 rather than 3, and its text goes to standard error with the
    // tab turned into a space and the format character turned into '?'.
    servidor.replyFault("soap:Server", "Servidor indisponível\tpara manutenção\u202e");
    const Resultado r = executar({"--home", pasta, "sngpc", "validar-usuario"});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(r.erro.contains("Servidor indisponível para manutenção?")) << r.erro.toStdString();
    EXPECT_TRUE(r.saida.isEmpty());
}

}  // namespace
