#include "app/EncerramentoSinal.h"

#include <ibase.h>
#include <QCoreApplication>
#include <QMetaObject>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace app {

namespace {

std::function<void()>& tratador() {
    static std::function<void()> f;
    return f;
}

// The engine's own shutdown after a signal runs on the library's thread; the program touches the
// database again (its closing work, the detach at exit) only once that shutdown has finished,
// since a detach racing it can hang.
std::mutex mutexMotor;
std::condition_variable motorParado;
bool motorEncerrando = false;
bool motorEncerrado = false;

// Runs on the library's shutdown thread.
int aoDesligar(const int motivo, const int mascara, void*) {
    if (motivo != fb_shutrsn_signal) return 0;
    if (mascara & fb_shut_confirmation) {
        {
            std::lock_guard<std::mutex> l(mutexMotor);
            motorEncerrando = true;
        }
        if (QCoreApplication* aplicacao = QCoreApplication::instance(); aplicacao && tratador())
            QMetaObject::invokeMethod(
                aplicacao,
                [] {
                    {
                        std::unique_lock<std::mutex> l(mutexMotor);
                        motorParado.wait_for(l, std::chrono::seconds(30), [] { return motorEncerrado; });
                    }
                    if (tratador()) tratador()();
                },
                Qt::QueuedConnection);
        // Declining (non-zero) leaves the client library in a state where a later detach spins
        // forever: the engine shuts its connections and the program then ends itself.
        return 0;
    }
    if (mascara & fb_shut_finish) {
        std::lock_guard<std::mutex> l(mutexMotor);
        motorEncerrado = true;
        motorParado.notify_all();
    }
    return 0;
}

}  // namespace

void InstalarEncerramentoPorSinal(std::function<void()> encerrar) {
    static bool registrado = false;
    tratador() = std::move(encerrar);
    if (registrado) return;
    ISC_STATUS_ARRAY status{};
    fb_shutdown_callback(status, aoDesligar, fb_shut_confirmation | fb_shut_finish, nullptr);
    registrado = true;
}

bool MotorEncerradoPorSinal() {
    std::lock_guard<std::mutex> l(mutexMotor);
    return motorEncerrando;
}

}  // namespace app
