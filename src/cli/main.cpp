// farmavigil-cli: the headless companion of the program (support, automation, checks).
#include "cli/Comandos.h"
#include "common/Formatos.h"
#include "data/Configuracao.h"
#include "data/UDatacliente.h"
#include "data/fb/Firebird.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <map>
#include <memory>

namespace cli {

namespace {

// One registered subcommand: the usage line shown in the help list and the function run for it.
struct Entrada {
    QString uso;
    Funcao funcao;
};

// A function-local static, so Registro objects built during static initialization in other files
// find the map constructed, whatever their order; being a std::map, the help lists commands sorted
// by name.
std::map<QString, Entrada>& tabela() {
    static std::map<QString, Entrada> t;
    return t;
}

}  // namespace

// Registering a name a second time replaces the earlier entry.
Registro::Registro(const char* nome, const char* uso, Funcao funcao) {
    tabela()[QString::fromUtf8(nome)] = {QString::fromUtf8(uso), std::move(funcao)};
}

// Only the "--name VALUE" form is read, and the first occurrence wins; an option given as the last
// argument has no value and yields empty.
QString Contexto::opcao(const QString& nome) const {
    for (int i = 0; i + 1 < args.size(); ++i)
        if (args[i] == nome) return args[i + 1];
    return QString();
}

// Every argument starting with "--" is taken to carry a value, so both it and the next one are
// skipped; for {"--de", "D1", "arq.xml"}, index 0 is "arq.xml".
QString Contexto::posicional(int indice) const {
    int n = 0;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i].startsWith(QLatin1String("--"))) {
            ++i;
            continue;
        }
        if (n++ == indice) return args[i];
    }
    return QString();
}

// Connects before returning, so a connection failure surfaces as an exception for main's handlers.
std::unique_ptr<data::TDatacliente> Contexto::abrirBanco() const {
    auto dm = std::make_unique<data::TDatacliente>(pasta);
    dm->ConectarComoAdministrador();
    return dm;
}

}  // namespace cli

int main(int argc, char** argv) {
    // Reports paint text, which needs the GUI application; it runs offscreen (no display used).
    bool relatorio = false;
    // Any argument equal to "relatorio" counts, not only the one in the subcommand position.
    for (int i = 1; i < argc; ++i) relatorio = relatorio || qstrcmp(argv[i], "relatorio") == 0;
    // A platform chosen by the user is kept.
    if (relatorio && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (relatorio && qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // a private runtime folder, so the GUI application starts without a warning on stderr
        const QString dir = QDir::temp().filePath(QStringLiteral("farmavigil-runtime-") +
                                                  qEnvironmentVariable("USER", QStringLiteral("usuario")));
        // The variable is set only when the folder could be created and restricted to its owner.
        if (QDir().mkpath(dir) && QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir));
    }
    // The kind of application is decided before construction, since the environment variables
    // above must already be set when it starts.
    std::unique_ptr<QCoreApplication> aplicacao =
        relatorio ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication& app = *aplicacao;
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);

    // Global option: --home DIR (before the subcommand).
    const QString pasta = data::resolverPastaPrograma(args, QCoreApplication::applicationDirPath());
    // Removes every --home form anywhere in the list, even after the subcommand, so the subcommand
    // name ends up first; a final "--home" with no value stays.
    for (int i = 0; i < args.size();) {
        if (args[i] == QLatin1String("--home") && i + 1 < args.size()) {
            args.remove(i, 2);
        } else if (args[i].startsWith(QLatin1String("--home="))) {
            args.remove(i);
        } else {
            ++i;
        }
    }
    data::definirPastaPrograma(pasta);

    auto& t = cli::tabela();
    // A missing or unknown command exits with 2, apart from the 1 used for failures inside a
    // command.
    if (args.isEmpty() || !t.count(args.first())) {
        if (!args.isEmpty()) err << "Comando desconhecido: " << args.first() << "\n";
        err << "uso: farmavigil-cli [--home PASTA] COMANDO ...\n";
        for (const auto& [nome, e] : t) err << "  " << e.uso << "\n";
        return 2;
    }
    cli::Contexto ctx{pasta, args.mid(1), out, err};
    try {
        const int rc = t[args.first()].funcao(ctx);
        // Each path flushes standard output first, so normal output comes before the error text
        // when both streams share a destination.
        out.flush();
        return rc;
    } catch (const cli::ErroComando& e) {
        out.flush();
        err << e.mensagem << "\n";
        return e.codigo;
    } catch (const fb::Error& e) {
        out.flush();
        err << "Erro do banco de dados: " << e.message() << "\n";
        return 1;
    } catch (const std::exception& e) {
        out.flush();
        err << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
}
