#pragma once
// farmavigil-cli: each subcommand registers itself with a name, a usage line and a function.

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <memory>

namespace data {
class TDatacliente;
}

namespace cli {

// Raised by a subcommand for a clear message and exit code 1 (or the code given).
struct ErroComando {
    QString mensagem;
    int codigo = 1;
};

struct Contexto {
    QString pasta;      // program folder (--home, FARMAVIGIL_HOME or the executable's folder)
    QStringList args;   // arguments after the subcommand name
    QTextStream& out;
    QTextStream& err;

    // Value of "--name VALUE" among args, or empty.
    QString opcao(const QString& nome) const;
    // Positional argument (options and their values skipped), or empty.
    QString posicional(int indice) const;
    // The data module, connected as start-up connects (the two administrator passwords).
    std::unique_ptr<data::TDatacliente> abrirBanco() const;
};

using Funcao = std::function<int(Contexto&)>;

struct Registro {
    Registro(const char* nome, const char* uso, Funcao funcao);
};

}  // namespace cli
