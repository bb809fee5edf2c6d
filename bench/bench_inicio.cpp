// Start-up on the generated year: from process start to the login window, the opening window's
// fade and the fixed pause left out. The program runs as a child process of this benchmark
// (fv_bench --inicio-filho --home DIR), which prints a line once the login window shows.
#include "AnoGerado.h"
#include "app/Inicializacao.h"
#include "app/UUsuarios.h"
#include "common/Dialogs.h"
#include "data/Configuracao.h"
#include "data/Esquema.h"
#include "data/UDatacliente.h"
#include "data/UEstatisticas.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

constexpr auto kLinhaLogin = "login";

// One start of the program; milliseconds from starting the process to the login window.
double iniciar(const QString& pasta) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TMPDIR"), pasta);  // the single-instance socket of this copy only
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), pasta);
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProgram(QCoreApplication::applicationFilePath());
    p.setArguments({QStringLiteral("--inicio-filho"), QStringLiteral("--home"), pasta});
    QElapsedTimer t;
    t.start();
    p.start();
    QByteArray saida;
    while (!saida.contains(kLinhaLogin)) {
        if (!p.waitForReadyRead(600000)) {
            p.kill();
            p.waitForFinished();
            throw std::runtime_error(
                ("the program did not reach the login window: " + p.readAllStandardError()).toStdString());
        }
        saida += p.readAllStandardOutput();
    }
    const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
    p.waitForFinished(600000);
    return ms;
}

const bench::Registro inicio("inicio", [](bench::Contexto& c) {
    const bench::AnoGerado ano = bench::anoGerado(c);
    bench::copiarAno(ano, c.pasta);
    {
        // A user, so that the login window (not the first-run window) opens.
        data::TDatacliente dm(c.pasta);
        dm.ConectarComoAdministrador();
        dm.Executar(QStringLiteral("INSERT INTO FUNCIONARIOS (CODIGO, NOME, SENHA) VALUES (1, 'ADM', :SENHA)"),
                    {{QStringLiteral("SENHA"), app::SenhaParaGravar(QStringLiteral("a"), false)}});
    }
    c.figura(QStringLiteral("start_first_of_the_day"), iniciar(c.pasta), QStringLiteral("ms"));
    c.figura(QStringLiteral("start_second"), iniciar(c.pasta), QStringLiteral("ms"));
    c.figura(QStringLiteral("start_third"), iniciar(c.pasta), QStringLiteral("ms"));

    // The previous version: the next start runs the last step (with its safety copy) and the
    // statistics refresh; the one after it is an ordinary start.
    {
        data::TDatacliente dm(c.pasta);
        dm.ConectarComoAdministrador();
        dm.Executar(QStringLiteral("UPDATE VERSAO SET NUMERO = :N"),
                    {{QStringLiteral("N"), data::VersaoAtualEsquema - 1}});
    }
    c.figura(QStringLiteral("start_with_upgrade"), iniciar(c.pasta), QStringLiteral("ms"));
    c.figura(QStringLiteral("start_second_after_upgrade"), iniciar(c.pasta), QStringLiteral("ms"));
    c.figura(QStringLiteral("database_size"),
             QFile(QDir(c.pasta).filePath(QStringLiteral("VORDANE.FDB"))).size() / 1048576.0, QStringLiteral("MB"));
});

// The child answers no question and shows no message (the upgrade's warning would wait for a user).
class DialogosMudos : public Dialogs {
public:
    void information(QWidget*, const QString&, const QString&) override {}
    void warning(QWidget*, const QString&, const QString&) override {}
    void error(QWidget*, const QString&, const QString& t) override { std::fprintf(stderr, "%s\n", qPrintable(t)); }
    bool question(QWidget*, const QString&, const QString&) override { return false; }
    QString openFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(QWidget*, const QString&, const QString&) override { return {}; }
};

}  // namespace

namespace bench {

// The child: the program itself, ended as soon as the login window shows.
bool inicioFilho(int argc, char** argv, int& codigo) {
    if (argc < 2 || std::strcmp(argv[1], "--inicio-filho") != 0) return false;
    app::OpcoesPrograma op;
    op.abertura = false;
    op.pausa = false;
    static DialogosMudos dialogos;
    op.dialogos = &dialogos;
    op.aoMostrarLogin = [] {
        std::printf("%s\n", kLinhaLogin);
        std::fflush(stdout);
    };
    codigo = app::executarPrograma(argc, argv, op);
    return true;
}

}  // namespace bench
