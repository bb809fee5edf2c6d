/*
 * Runs the built farmavigil-cli as a child process and returns its exit code, with standard output
 * and error decoded as UTF-8. A run that goes on too long gets the default result and a test
 * failure.
 */
#include "support/ExecutaCli.h"

#include <gtest/gtest.h>
#include <QProcess>

namespace testsupport {

SaidaCli ExecutarCli(const QStringList& args, const QProcessEnvironment& ambiente, const QString& pastaAtual) {
    QProcess p;
    p.setProgram(QStringLiteral(FV_BINARY_DIR "/src/farmavigil-cli"));
    p.setArguments(args);
    if (!ambiente.isEmpty()) p.setProcessEnvironment(ambiente);
    if (!pastaAtual.isEmpty()) p.setWorkingDirectory(pastaAtual);
    p.start();
    // 300000 ms is five minutes. The kill is reaped before returning.
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "farmavigil-cli did not finish: " << args.join(' ').toStdString();
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace testsupport
