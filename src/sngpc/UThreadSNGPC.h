#pragma once
// The status thread: asks the web service for the state of the last file sent, hands each reply
// to the user-interface thread (which records the verdict and lights the status), and waits
// five minutes while the file awaits validation, ten seconds after no reply, until a final
// verdict. Its waits and its call in progress end at once when it is told to stop.

#include "sngpc/UStatusSNGPC.h"

#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace sngpc {

class TThreadSNGPC : public QThread {
    Q_OBJECT
public:
    struct Intervalos {
        std::chrono::milliseconds aguardando{300000};  // yellow: the file awaits validation
        std::chrono::milliseconds semResposta{10000};  // no reply (or no hash)
    };

    explicit TThreadSNGPC(Intervalos intervalos, QObject* parent = nullptr);
    explicit TThreadSNGPC(QObject* parent = nullptr) : TThreadSNGPC(Intervalos{}, parent) {}
    ~TThreadSNGPC() override;  // stops and waits for the thread

    // Inputs read at the start of each round (any thread): the service address and its trusted
    // certificate authorities (PEM file; empty: the system's).
    void DefinirEntradas(const EntradasStatus& entradas, const QString& endereco,
                         const QString& certificados = QString());
    // The user-interface thread's verdict on the last reply: decides the next wait or the end.
    void Continuar(CorStatus cor, bool tentarMaisTarde = false);
    // Ends the thread promptly: the wait is cut short and a call in progress is abandoned.
    void Parar();
    bool parando() const { return parar_.load(); }
    // Rounds whose reply has been handed over (the signal emitted).
    int rodadas() const { return rodadas_.load(); }

signals:
    // A round's reply, to be interpreted on the user-interface thread, which then calls Continuar.
    void respostaRecebida(const sngpc::RespostaStatus& resposta);

protected:
    void run() override;

private:
    bool esperar(std::chrono::milliseconds tempo);  // false when told to stop

    Intervalos intervalos_;
    std::mutex mutex_;
    std::condition_variable cv_;
    EntradasStatus entradas_;
    QString endereco_;
    QString certificados_;
    std::optional<std::pair<CorStatus, bool>> veredicto_;
    std::atomic<bool> parar_{false};
    std::atomic<int> rodadas_{0};
};

}  // namespace sngpc

Q_DECLARE_METATYPE(sngpc::RespostaStatus)
