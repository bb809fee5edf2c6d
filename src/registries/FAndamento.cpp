#include "registries/FAndamento.h"

#include "common/FProgresso.h"

namespace registries {

namespace {
constexpr qint64 kIntervaloRepinturaMs = 40;
}

AndamentoProgresso::AndamentoProgresso(QWidget* pai) : pai_(pai) {}

AndamentoProgresso::~AndamentoProgresso() {
    terminar();
}

void AndamentoProgresso::iniciar(const QString& texto, int maximo) {
    if (!janela_) {
        janela_ = new TProgresso(pai_);
        janela_->show();
    }
    posicao_ = 0;
    janela_->setText(texto);
    janela_->setMaximum(maximo);
    janela_->setPosition(0);
    janela_->processEvents();
    repintura_.start();
}

void AndamentoProgresso::avancar() {
    if (!janela_) return;
    janela_->setPosition(++posicao_);
    // the bar moves at every line; the window repaints a few times a second so the work stays fast
    if (repintura_.elapsed() >= kIntervaloRepinturaMs) {
        janela_->processEvents();
        repintura_.restart();
    }
}

void AndamentoProgresso::terminar() {
    if (janela_) janela_->close();
    janela_ = nullptr;
}

}  // namespace registries
