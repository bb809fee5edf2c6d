#pragma once
// One running copy per user: a local socket named after the program.

#include <QString>
#include <memory>

class QLocalServer;

namespace app {

class InstanciaUnica {
public:
    explicit InstanciaUnica(QString nome = QStringLiteral("farmavigil-instancia"));
    ~InstanciaUnica();
    // True when another copy already holds the name; otherwise this copy takes it.
    bool outraEmExecucao();

private:
    QString nome_;
    std::unique_ptr<QLocalServer> servidor_;
};

}  // namespace app
