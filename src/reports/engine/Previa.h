#pragma once
// The report preview: shows the first page as soon as it is laid out, lays out the rest a
// slice at a time while the window is open, and paints only the page shown (no page is kept
// painted in memory). Offers printing and "Salvar como PDF".

#include "reports/engine/Relatorio.h"

#include <QDialog>
#include <QImage>
#include <QTimer>

class QAction;
class QLabel;
class QScrollArea;
class QSpinBox;

namespace reports {

class TPreviaRelatorio : public QDialog {
    Q_OBJECT
public:
    TPreviaRelatorio(const Relatorio& r, QWidget* pai = nullptr);

    int paginaAtual() const { return atual_; }
    // Pages laid out so far, and whether the layout is complete.
    int paginasConhecidas() const { return paginacao_.paginasConhecidas(); }
    bool paginacaoCompleta() const { return paginacao_.completa(); }
    // The page shown, as painted.
    const QImage& imagemPagina() const { return imagem_; }
    void irParaPagina(int pagina);

private:
    void paginarMais();
    void mostrar();
    void atualizarEstado();
    void imprimir();
    void salvarPdf();
    void zoom(double fator);

    const Relatorio& r_;
    Paginacao paginacao_;
    QTimer paginador_;
    int atual_ = 1;
    double escala_ = 1.25;  // screen pixels per point
    QImage imagem_;
    QScrollArea* area_ = nullptr;
    QLabel* folha_ = nullptr;
    QSpinBox* pagina_ = nullptr;
    QLabel* total_ = nullptr;
    QAction* anterior_ = nullptr;
    QAction* proxima_ = nullptr;
};

}  // namespace reports
