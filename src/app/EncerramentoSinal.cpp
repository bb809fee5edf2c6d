/*
 * Turns SIGTERM and SIGINT into an action run on the Qt event loop. The handler only sets an
 * atomic flag and writes the signal number into one end of a socket pair. A QSocketNotifier on the
 * other end drains it and calls the stored action. The default action, EncerrarJanelas, closes
 * modal windows every 50 ms until none sits above the main window, then closes the main window.
 * InstalarEncerramentoPorSinal sets this up once; ConfirmarEncerramentoPorSinal reinstalls
 * handlers that were replaced; RedefinirEncerramentoPorSinal clears the flag, timer, main window
 * and action.
 */
#include "app/EncerramentoSinal.h"

#include <ibase.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <cerrno>
#include <csignal>

namespace app {

namespace {

int canal[2] = {-1, -1};  // [0] read by the event loop, [1] written by the handler
std::atomic<bool> pedido{false};
std::function<void()>& tratador() {
    static std::function<void()> f;
    return f;
}

QPointer<QWidget>& janelaPrincipal() {
    static QPointer<QWidget> w;
    return w;
}

void fecharJanelasAbertas(QTimer* vez) {
    // At most 16 modal windows are closed per timer tick; the rest wait for the next tick.
    for (int i = 0; i < 16; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == janelaPrincipal()) break;
        // done() and not reject(): a start-up window that insists on an answer gives way too.
        if (auto* dialogo = qobject_cast<QDialog*>(modal))
            dialogo->done(QDialog::Rejected);
        else
            modal->close();
        if (QApplication::activeModalWidget() == modal) break;  // it refused to close
    }
    // The timer is stopped before the main window is closed, and only once no modal window is
    // left.
    if (janelaPrincipal() && !QApplication::activeModalWidget()) {
        vez->stop();
        janelaPrincipal()->close();
    }
}

extern "C" void aoSinal(int sinal) {
    // errno is saved and restored because write may change it inside the interrupted code. The
    // handler only does an atomic store and a write.
    const int erroAnterior = errno;
    pedido.store(true);
    const char c = static_cast<char>(sinal);
    // The socket is non-blocking, so if its buffer is full the byte is dropped instead of blocking
    // the handler; the flag is still set.
    [[maybe_unused]] const auto n = ::write(canal[1], &c, 1);
    errno = erroAnterior;
}

bool tratadorInstalado(int sinal) {
    struct sigaction atual {};
    if (::sigaction(sinal, nullptr, &atual) != 0) return false;
    // Tells whether another handler, such as the client library's, has replaced ours for this
    // signal.
    return atual.sa_handler == aoSinal;
}

void instalar(int sinal) {
    struct sigaction acao {};
    acao.sa_handler = aoSinal;
    sigemptyset(&acao.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing with
    // EINTR.
    acao.sa_flags = SA_RESTART;
    ::sigaction(sinal, &acao, nullptr);
}

}  // namespace

void DefinirJanelaPrincipal(QWidget* principal) {
    janelaPrincipal() = principal;
}

static QPointer<QTimer>& vezFechamento() {
    static QPointer<QTimer> vez;
    return vez;
}

void EncerrarJanelas() {
    QPointer<QTimer>& vez = vezFechamento();
    // A live timer means closing is already under way, so a second request does nothing.
    if (vez) return;
    vez = new QTimer(QCoreApplication::instance());
    vez->setInterval(50);
    QObject::connect(vez, &QTimer::timeout, vez, [] { fecharJanelasAbertas(vezFechamento()); });
    vez->start();
    // The first pass runs at once rather than after the first 50 ms.
    fecharJanelasAbertas(vez);
}

void InstalarEncerramentoPorSinal(std::function<void()> encerrar) {
    // An empty function falls back to EncerrarJanelas.
    tratador() = encerrar ? std::move(encerrar) : std::function<void()>(EncerrarJanelas);
    // Already set up: only the action is replaced and the handlers checked again.
    if (canal[0] >= 0) {
        ConfirmarEncerramentoPorSinal();
        return;
    }
    // If the socket pair cannot be created, no handlers are installed and signals keep their
    // previous behaviour.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, canal) != 0) return;
    // The client library sets its signal handlers on its first use: let it, then take them over.
    char versao[128] = {};
    isc_get_client_version(versao);
    auto* aviso = new QSocketNotifier(canal[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(aviso, &QSocketNotifier::activated, aviso, [] {
        char lidos[16];
        // Every pending byte is read, so several signals arriving together lead to a single call
        // of the action.
        while (::read(canal[0], lidos, sizeof lidos) > 0) {
        }
        if (tratador()) tratador()();
    });
    instalar(SIGTERM);
    instalar(SIGINT);
}

void ConfirmarEncerramentoPorSinal() {
    if (canal[0] < 0) return;
    for (int sinal : {SIGTERM, SIGINT})
        if (!tratadorInstalado(sinal)) instalar(sinal);
}

void RedefinirEncerramentoPorSinal() {
    pedido.store(false);
    // Deleting the timer nulls the QPointer, so the next EncerrarJanelas starts a new closing
    // pass.
    delete vezFechamento().data();
    janelaPrincipal() = nullptr;
    tratador() = EncerrarJanelas;
}

bool EncerramentoPorSinalPedido() {
    return pedido.load();
}

}  // namespace app
