#pragma once
// The opening window shown while the program starts.

#include <QDialog>

class QLabel;
class QTimer;

namespace app {

class Tfrm_FLAG_ABERTURA : public QDialog {
    Q_OBJECT
public:
    // temaEscuro: dark background with a white label; otherwise light with a red label.
    Tfrm_FLAG_ABERTURA(bool temaEscuro, int build, QWidget* parent = nullptr);

    QString textoRevisao() const;
    bool temaEscuro() const { return escuro_; }
    // Current opacity on the 0-255 scale of the fade-in.
    int opacidade() const { return opacidade_; }
    bool fadeConcluido() const { return concluido_; }
    int ticks() const { return ticks_; }
    // Shows the window and processes events until the fade-in has ended.
    void mostrarComFade();
    // One tick of the 2 ms fade-in timer (public for tests).
    void TimerFadeTimer();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool escuro_;
    QLabel* revisao_;
    QTimer* timer_;
    int opacidade_ = 0;
    int ticks_ = 0;
    bool concluido_ = false;
};

}  // namespace app
