// The package of a year's movement file (165 MB): time and peak memory of farmavigil-cli
// pacote and hash-pacote, each run as its own process (peak resident memory of the process).
#include "Bench.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

// The benchmark's own environment is passed to each spawned process.
extern char** environ;

namespace {

// 165,000,000 bytes, counted in decimal megabytes.
constexpr qint64 kTamanhoAno = 165LL * 1000 * 1000;

// A movement-file-like document of `tamanho` bytes: dispensing records with varying numbers,
// names and dates, compressing about as a real file does.
void gerarXml(const QString& caminho, qint64 tamanho) {
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("xml not created");
    QByteArray bloco;
    bloco +=
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<mensagemSNGPC xmlns=\"urn:sngpc-schema\">\r\n"
        "  <corpo>\r\n    <medicamentos>\r\n";
    // A fixed seed and a linear congruential step give the same content on every run. The multiply
    // wraps modulo 2^32 because the value is unsigned 32-bit.
    quint32 semente = 12345;
    auto proximo = [&semente] { return semente = semente * 1103515245u + 12345u; };
    qint64 escrito = 0;
    // The loop continues while written plus buffered bytes are below `tamanho`. The last record
    // and the closing tags therefore leave the file slightly above the target.
    for (int i = 0; escrito + bloco.size() < tamanho; ++i) {
        // One value `r` drives most fields of a record through different moduli. A second draw
        // gives the lot number.
        const quint32 r = proximo();
        bloco += "      <saidaMedicamentoVendaAoConsumidor>\r\n        <tipoReceituario>" +
                 QByteArray::number(r % 5 + 1) + "</tipoReceituario>\r\n        <numeroNotificacao>" +
                 QByteArray::number(r % 99999999) + "</numeroNotificacao>\r\n        <dataPrescricao>2024-" +
                 QByteArray::number(r % 12 + 10) + "-" + QByteArray::number(r % 18 + 10) +
                 "</dataPrescricao>\r\n        <prescritor><nomePrescritor>DR. JOS\xC9 DA SILVA " +
                 QByteArray::number(r % 3000) + "</nomePrescritor><numeroRegistroProfissional>" +
                 QByteArray::number(r % 999999) +
                 "</numeroRegistroProfissional></prescritor>\r\n"
                 "        <medicamentoVenda><registroMSMedicamento>1" +
                 QByteArray::number(100000000000LL + r % 900000000) +
                 "</registroMSMedicamento><numeroLoteMedicamento>L" + QByteArray::number(proximo() % 100000) +
                 "</numeroLoteMedicamento><quantidadeMedicamento>" + QByteArray::number(r % 60 + 1) +
                 "</quantidadeMedicamento></medicamentoVenda>\r\n"
                 "      </saidaMedicamentoVendaAoConsumidor>\r\n";
        if (bloco.size() > (1 << 20)) {
            f.write(bloco);
            escrito += bloco.size();
            bloco.clear();
        }
    }
    bloco += "    </medicamentos>\r\n  </corpo>\r\n</mensagemSNGPC>\r\n";
    f.write(bloco);
}

// Wall time in milliseconds and peak resident memory in megabytes for one child process.
struct Execucao {
    double ms = 0;
    double picoMb = 0;
};

// Runs the program and returns its wall time and its peak resident memory (ru_maxrss).
Execucao executar(const QString& programa, const QStringList& args) {
    // `partes` owns the encoded bytes that argv points into, so it must outlive the spawn. argv
    // ends with the null pointer posix_spawn expects.
    QList<QByteArray> partes{QFile::encodeName(programa)};
    for (const QString& a : args) partes << QFile::encodeName(a);
    std::vector<char*> argv;
    for (QByteArray& p : partes) argv.push_back(p.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    // The child's standard output goes to /dev/null and standard error is inherited.
    posix_spawn_file_actions_addopen(&acoes, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The clock starts before the spawn, so the time includes process creation and exit.
    const auto inicio = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // posix_spawn takes argv[0] as a path and does no PATH lookup, so the program must be given by
    // path.
    if (posix_spawn(&pid, argv[0], &acoes, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("farmavigil-cli not started");
    posix_spawn_file_actions_destroy(&acoes);
    int status = 0;
    rusage uso{};
    // wait4 returns this child's resource usage. A wrong pid, an abnormal end or a nonzero exit
    // code throws.
    if (wait4(pid, &status, 0, &uso) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("farmavigil-cli failed");
    Execucao e;
    e.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
    // ru_maxrss is treated as kilobytes here, so 204800 becomes 200 MB.
    e.picoMb = double(uso.ru_maxrss) / 1024.0;
    return e;
}

const bench::Registro pacote("pacote", [](bench::Contexto& c) {
    // The command-line program is looked for at ../src relative to the benchmark binary's folder.
    const QString cli = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../src/farmavigil-cli"));
    if (!QFileInfo(cli).isExecutable()) throw std::runtime_error("build farmavigil-cli first");
    const QString xml = QDir(c.pasta).filePath(QStringLiteral("ArquivoXML.XML"));
    gerarXml(xml, kTamanhoAno);
    const QString zip = QDir(c.pasta).filePath(QStringLiteral("ArquivoXML.zip"));

    // Packing runs first because the hash run reads the zip it writes. The "versao" run gives the
    // memory of a process that does almost nothing, as a baseline.
    const Execucao empacotar = executar(cli, {QStringLiteral("pacote"), xml});
    const Execucao hash = executar(cli, {QStringLiteral("hash-pacote"), zip});
    const Execucao versao = executar(cli, {QStringLiteral("versao")});
    // Sizes are reported in decimal megabytes (bytes / 1e6).
    c.figura(QStringLiteral("package_year_file_size"), double(QFileInfo(xml).size()) / 1e6, QStringLiteral("MB"));
    c.figura(QStringLiteral("package_year_zip_size"), double(QFileInfo(zip).size()) / 1e6, QStringLiteral("MB"));
    c.figura(QStringLiteral("package_year_pack_and_hash"), empacotar.ms, QStringLiteral("ms"));
    c.figura(QStringLiteral("package_year_pack_and_hash_peak_memory"), empacotar.picoMb, QStringLiteral("MB"));
    c.figura(QStringLiteral("package_year_hash"), hash.ms, QStringLiteral("ms"));
    c.figura(QStringLiteral("package_year_hash_peak_memory"), hash.picoMb, QStringLiteral("MB"));
    c.figura(QStringLiteral("package_cli_baseline_peak_memory"), versao.picoMb, QStringLiteral("MB"));
});

}  // namespace
