/*
 * Declares an Andamento implementation backed by a TProgresso window created on the first iniciar.
 * janela_ is a QPointer, so it reads as null once the window is destroyed, and repintura_ spaces
 * out event processing.
 */
#pragma once
// The progress window of a long import, driven through Andamento.

#include "registries/UReferencias.h"

#include <QElapsedTimer>
#include <QPointer>

class QWidget;
class TProgresso;

namespace registries {

class AndamentoProgresso : public Andamento {
public:
    explicit AndamentoProgresso(QWidget* pai);
    ~AndamentoProgresso() override;
    AndamentoProgresso(const AndamentoProgresso&) = delete;
    AndamentoProgresso& operator=(const AndamentoProgresso&) = delete;

    void iniciar(const QString& texto, int maximo) override;
    void avancar() override;
    void terminar() override;

private:
    QWidget* pai_;
    QPointer<TProgresso> janela_;
    QElapsedTimer repintura_;
    int posicao_ = 0;
};

}  // namespace registries
