#pragma once
// The command-line program run by the tests as a process of its own.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The sanitizer build does not build farmavigil-cli: its tests are skipped there.
#if defined(__SANITIZE_ADDRESS__)
#define REQUIRE_CLI() GTEST_SKIP() << "farmavigil-cli is not built with the sanitizers"
#else
#define REQUIRE_CLI() (void)0
#endif

namespace testsupport {

// Exit code (-1 when the program crashed or was stopped), standard output and error.
struct SaidaCli {
    int codigo = -1;
    QString out;
    QString err;
};

// Runs the built farmavigil-cli with the arguments, optionally with an environment and a working
// folder; a run that does not end within five minutes is stopped and fails the test.
SaidaCli ExecutarCli(const QStringList& args, const QProcessEnvironment& ambiente = {}, const QString& pastaAtual = {});

}  // namespace testsupport
