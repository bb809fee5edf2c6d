#include "app/InstanciaUnica.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace app {

InstanciaUnica::InstanciaUnica(QString nome) : nome_(std::move(nome) + QLatin1Char('-') + qEnvironmentVariable("USER")) {}

InstanciaUnica::~InstanciaUnica() = default;

bool InstanciaUnica::outraEmExecucao() {
    if (servidor_) return false;
    QLocalSocket s;
    s.connectToServer(nome_);
    if (s.waitForConnected(500)) return true;
    // Nobody answers: a socket file left by a crashed copy may be removed.
    QLocalServer::removeServer(nome_);
    servidor_ = std::make_unique<QLocalServer>();
    servidor_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!servidor_->listen(nome_)) {
        servidor_.reset();
        return true;
    }
    return false;
}

}  // namespace app
