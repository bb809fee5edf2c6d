// The desktop program, run as the real process, ends cleanly on SIGTERM and SIGINT (a logout, a
// system shutdown, Ctrl+C) instead of living on after the database engine has shut its connections.
#include <QCoreApplication>
#include <QDialog>
#include <QSignalSpy>
#include "JanelasTeste.h"
#include "app/EncerramentoSinal.h"
#include "app/FMenuSNGPC.h"
#include "data/Configuracao.h"
#include "data/UEstatisticas.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <sys/types.h>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>

namespace {

using testes::conectar;
using testes::criarUsuario;
using testes::todasPermissoes;

struct CasoSinal {
    const char* nome;
    int sinal;
};

void PrintTo(const CasoSinal& c, std::ostream* os) {
    *os << c.nome;
}

// The process has a handler for the signal (SigCgt of /proc/PID/status).
bool capturaSinal(qint64 pid, int sinal) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& linha : f.readAll().split('\n')) {
        if (!linha.startsWith("SigCgt:")) continue;
        bool ok = false;
        const quint64 mascara = linha.mid(7).trimmed().toULongLong(&ok, 16);
        return ok && (mascara & (quint64(1) << (sinal - 1)));
    }
    return false;
}

class EncerramentoSinal : public ::testing::TestWithParam<CasoSinal> {};

TEST_P(EncerramentoSinal, TheProgramEndsNormallyWithExitCodeZero) {
    const QString programa = QStringLiteral(FV_BINARY_DIR "/src/farmavigil");
    ASSERT_TRUE(QFileInfo::exists(programa)) << "build the farmavigil target first";
    testsupport::BancoTeste banco;
    {
        auto dm = conectar(banco);
        criarUsuario(*dm, QStringLiteral("ADM"), QStringLiteral("a"), todasPermissoes());
        dm->Desconectar();
    }
    // A private temporary folder: the single-instance socket of this copy is nobody else's (a
    // short path, as a local socket's name is limited to about a hundred bytes).
    QTemporaryDir tmp(QStringLiteral("/tmp/fvs-XXXXXX"));
    ASSERT_TRUE(tmp.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), tmp.path());
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProgram(programa);
    p.setArguments({QStringLiteral("--home"), banco.pasta()});
    // The program starts as from a desktop session: default signal dispositions, none blocked.
    p.setChildProcessModifier([] {
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
        sigset_t nenhum;
        sigemptyset(&nenhum);
        sigprocmask(SIG_SETMASK, &nenhum, nullptr);
    });
    p.start();
    ASSERT_TRUE(p.waitForStarted());
    const qint64 pid = p.processId();

    // Running with its database open: the client library has taken the signal and start-up has
    // recorded the day's index statistics refresh (after the connection and the upgrade check).
    const auto aberto = [&] {
        return !data::Configuracao(banco.pasta()).texto(QString::fromLatin1(data::ChaveDataEstatisticas)).isEmpty();
    };
    QDeadlineTimer prazo(120000);
    while (!(aberto() && capturaSinal(pid, GetParam().sinal))) {
        ASSERT_EQ(p.state(), QProcess::Running) << p.readAllStandardError().toStdString();
        ASSERT_FALSE(prazo.hasExpired()) << "the program did not start: " << p.readAllStandardError().toStdString();
        p.waitForFinished(20);
    }

    ASSERT_EQ(::kill(static_cast<pid_t>(pid), GetParam().sinal), 0);
    const bool terminou = p.waitForFinished(60000);
    if (!terminou) {
        p.kill();
        p.waitForFinished();
    }
    ASSERT_TRUE(terminou) << "the program ignored the signal";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

    // The database is whole and free again.
    fb::Attachment att;
    att.attach(banco.parametros());
    fb::Transaction t(att, fb::TransactionMode::ReadOnly);
    fb::Statement st(t, QStringLiteral("SELECT COUNT(*) FROM FUNCIONARIOS"));
    EXPECT_EQ(st.scalar().toInt(), 1);
    t.commit();
    att.detach();
}

INSTANTIATE_TEST_SUITE_P(Sinais, EncerramentoSinal,
                         ::testing::Values(CasoSinal{"SIGTERM", SIGTERM}, CasoSinal{"SIGINT", SIGINT}),
                         [](const auto& info) { return std::string(info.param.nome); });

}  // namespace

namespace {

class EncerramentoNoProcesso : public ::testing::Test {
protected:
    void TearDown() override {
        w.reset();
        app::RedefinirEncerramentoPorSinal();
    }
    testsupport::BancoTeste banco;
    ScriptedDialogs dialogs;
    std::unique_ptr<data::TDatacliente> dm = testes::conectar(banco);
    std::unique_ptr<app::TF_MenuSNGPC> w;
};

// The signal reaches the program's handler through the event loop and the engine keeps its
// connection (the client library's own handler would have shut it down).
TEST_F(EncerramentoNoProcesso, TheSignalRunsTheClosingPathAndTheConnectionStaysUsable) {
    int chamadas = 0;
    app::InstalarEncerramentoPorSinal([&chamadas] { ++chamadas; });
    app::ConfirmarEncerramentoPorSinal();
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_TRUE(testes::esperar([&] { return chamadas == 1; }, 10000));
    EXPECT_TRUE(app::EncerramentoPorSinalPedido());
    EXPECT_EQ(dm->ConsultarValor(QStringLiteral("SELECT 1 FROM RDB$DATABASE")).toInt(), 1);
}

// With the main window open under a modal window (even one that refuses Esc): the modal window
// closes, then the main window closes through its closing work, and the database is still there
// for that work.
TEST_F(EncerramentoNoProcesso, ClosesTheModalWindowThenTheMainWindowWithItsClosingWork) {
    testes::preencherEmpresa(*dm);
    testes::gravarInventario(*dm, 1);
    const int usuario =
        testes::criarUsuario(*dm, QStringLiteral("ADM"), QStringLiteral("a"), testes::todasPermissoes());
    {
        data::Configuracao cfg(banco.pasta());
        cfg.gravarBooleano(data::chaves::FlagMovimentacao, true);
        cfg.gravarInteiro(data::chaves::BackupAutomatico, 2);  // with the copy to removable drives
        cfg.salvar();
    }
    w = std::make_unique<app::TF_MenuSNGPC>(*dm);
    w->CodigoUsuario = usuario;
    QList<bool> backups;
    w->executarBackupAutomatico = [&](bool copiar) {
        // The closing work still reaches the database.
        EXPECT_EQ(dm->ConsultarValor(QStringLiteral("SELECT COUNT(*) FROM FUNCIONARIOS")).toInt(), 1);
        backups << copiar;
    };
    w->show();
    ASSERT_TRUE(testes::esperar([&] { return w->exibido(); }));
    dm->FazBackup = true;
    QSignalSpy fechada(w.get(), &app::TF_MenuSNGPC::fechada);
    app::InstalarEncerramentoPorSinal();
    app::DefinirJanelaPrincipal(w.get());

    class Teimosa : public QDialog {
    public:
        using QDialog::QDialog;
        void reject() override {}  // insists on an answer
    } modal(w.get());
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    EXPECT_EQ(modal.exec(), QDialog::Rejected);
    EXPECT_TRUE(testes::esperar([&] { return fechada.count() == 1; }, 10000));
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(data::Configuracao(banco.pasta()).booleano(data::chaves::FlagMovimentacao, true));
    EXPECT_EQ(backups, QList<bool>{true});
}

}  // namespace
