#include "Bench.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <map>

namespace bench {

namespace {
std::vector<std::pair<QString, std::function<void(Contexto&)>>>& tabela() {
    static std::vector<std::pair<QString, std::function<void(Contexto&)>>> t;
    return t;
}
}  // namespace

Registro::Registro(const char* nome, std::function<void(Contexto&)> f) {
    tabela().emplace_back(QString::fromLatin1(nome), std::move(f));
}

void Contexto::figura(const QString& nome, double valor, const QString& unidade) {
    std::printf("%s: %.3f %s\n", qPrintable(nome), valor, qPrintable(unidade));
    std::fflush(stdout);
}

}  // namespace bench

namespace bench {
bool inicioFilho(int argc, char** argv, int& codigo);
}

// Usage: fv_bench [filter]  (runs the groups whose name contains filter)
int main(int argc, char** argv) {
    // The start-up group runs the program as a child process of this one.
    if (int codigo = 0; bench::inicioFilho(argc, argv, codigo)) return codigo;
    // The report figures paint text and the window figures show windows, which need the widget
    // application (offscreen, no display).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString filtro = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // FV_BENCH_DIR keeps the generated databases for inspection; otherwise a temporary folder.
    QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("fv-bench-XXXXXX")));
    const QString fixo = qEnvironmentVariable("FV_BENCH_DIR");
    const QString raiz = fixo.isEmpty() ? dir.path() : fixo;
    int falhas = 0;
    for (auto& [nome, f] : bench::tabela()) {
        if (!filtro.isEmpty() && !nome.contains(filtro)) continue;
        bench::Contexto c{raiz + QLatin1Char('/') + nome};
        QDir(c.pasta).removeRecursively();
        QDir().mkpath(c.pasta);
        try {
            f(c);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: falhou: %s\n", qPrintable(nome), e.what());
            ++falhas;
        }
    }
    return falhas ? 1 : 0;
}
