/*
 * Shows a frameless splash window that fades in from fully transparent, with the title, a subtitle
 * and the revision text of the given build. A 2 ms timer raises the opacity in steps of 3 on a
 * 0-255 scale; mostrarComFade starts it and runs the event loop until the last tick sets
 * concluido_. paintEvent draws a diagonal gradient and a border in dark or light colours.
 */
#include "app/FFlagAbertura.h"

#include "app/Versao.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace app {

Tfrm_FLAG_ABERTURA::Tfrm_FLAG_ABERTURA(bool temaEscuro, int build, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::SplashScreen), escuro_(temaEscuro) {
    setObjectName(QStringLiteral("Tfrm_FLAG_ABERTURA"));
    setFixedSize(560, 320);
    // Starts invisible; every timer tick raises the opacity.
    setWindowOpacity(0.0);

    auto* titulo = new QLabel(QStringLiteral("Farmavigil"), this);
    QFont f = titulo->font();
    f.setPointSize(30);
    f.setBold(true);
    titulo->setFont(f);
    auto* sub = new QLabel(QStringLiteral("Controle de produtos controlados — SNGPC"), this);
    revisao_ = new QLabel(app::textoRevisao(build), this);
    revisao_->setObjectName(QStringLiteral("lblRevisao"));
    const QString corTexto = escuro_ ? QStringLiteral("white") : QStringLiteral("#1e3a5f");
    titulo->setStyleSheet(QStringLiteral("color: %1;").arg(corTexto));
    sub->setStyleSheet(QStringLiteral("color: %1;").arg(corTexto));
    revisao_->setStyleSheet(escuro_ ? QStringLiteral("color: white;") : QStringLiteral("color: red;"));

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(36, 36, 36, 24);
    lay->addStretch();
    lay->addWidget(titulo);
    lay->addWidget(sub);
    lay->addStretch();
    lay->addWidget(revisao_, 0, Qt::AlignRight);

    timer_ = new QTimer(this);
    timer_->setInterval(2);
    connect(timer_, &QTimer::timeout, this, &Tfrm_FLAG_ABERTURA::TimerFadeTimer);

    // Centred on the primary screen's available area; with no primary screen the window keeps its
    // default position.
    if (const QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

QString Tfrm_FLAG_ABERTURA::textoRevisao() const {
    return revisao_->text();
}

void Tfrm_FLAG_ABERTURA::TimerFadeTimer() {
    ++ticks_;
    // From 0, 82 ticks of +3 reach 246; the 83rd tick finds 246, not below 246, stops the timer
    // and jumps to 255, so ticks_ ends at 83.
    if (opacidade_ < 246) {
        opacidade_ += 3;
        setWindowOpacity(opacidade_ / 255.0);
        return;
    }
    timer_->stop();
    opacidade_ = 255;
    setWindowOpacity(1.0);
    concluido_ = true;
}

void Tfrm_FLAG_ABERTURA::mostrarComFade() {
    show();
    timer_->start();
    while (!concluido_) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void Tfrm_FLAG_ABERTURA::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(rect().topLeft(), rect().bottomRight());
    if (escuro_) {
        g.setColorAt(0, QColor(0x1b, 0x1f, 0x2a));
        g.setColorAt(1, QColor(0x2d, 0x3a, 0x52));
    } else {
        g.setColorAt(0, QColor(0xf4, 0xf8, 0xfc));
        g.setColorAt(1, QColor(0xcf, 0xe0, 0xf0));
    }
    p.fillRect(rect(), g);
    p.setPen(escuro_ ? QColor(0x5a, 0x7a, 0xa8) : QColor(0x1e, 0x3a, 0x5f));
    // The -1 adjustment keeps the one-pixel border inside the right and bottom edges.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace app
