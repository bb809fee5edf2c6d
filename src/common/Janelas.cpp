/*
 * Sets the application's look and runs dialogs over a darkened backdrop. AplicarTema switches to
 * the Fusion style, applies either a dark palette with a stylesheet or the style's standard
 * palette, and records the choice for temaEscuro. AbrirJanela shows a TFRMBlack backdrop, builds
 * the dialog through the given function, and runs it modally. On every way out it removes the
 * backdrop, and it notifies a main window implementing JanelaComFundo before showing and after
 * closing. The rest are small helpers for the gradient background, the unavailable-function
 * message and common dialog setup.
 */
#include "common/Janelas.h"

#include "common/Dialogs.h"
#include "common/EnterMoveFocusFilter.h"

#include <QApplication>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <memory>

namespace {

// Set only by AplicarTema and read back through temaEscuro.
bool g_escuro = false;

QPalette paletaEscura() {
    QPalette p;
    const QColor janela(0x26, 0x2a, 0x30);
    const QColor base(0x1c, 0x1f, 0x24);
    const QColor botao(0x33, 0x38, 0x40);
    const QColor texto(0xe8, 0xea, 0xed);
    const QColor apagado(0x80, 0x86, 0x8e);
    p.setColor(QPalette::Window, janela);
    p.setColor(QPalette::WindowText, texto);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, janela);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, texto);
    p.setColor(QPalette::PlaceholderText, apagado);
    p.setColor(QPalette::Text, texto);
    p.setColor(QPalette::Button, botao);
    p.setColor(QPalette::ButtonText, texto);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Light, botao.lighter(140));
    p.setColor(QPalette::Midlight, botao.lighter(120));
    p.setColor(QPalette::Mid, botao.darker(120));
    p.setColor(QPalette::Dark, botao.darker(160));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, QColor(0x2e, 0x7d, 0x32));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x8a, 0xb4, 0xf8));
    // Disabled text in all three roles uses the muted grey, and disabled inputs take the window
    // colour instead of base.
    for (auto papel : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, papel, apagado);
    p.setColor(QPalette::Disabled, QPalette::Base, janela);
    return p;
}

}  // namespace

void AplicarTema(bool escuro) {
    g_escuro = escuro;
    // A new Fusion style is created on each call. It is installed only when the current style is
    // not already Fusion, and otherwise deleted.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
            QApplication::setStyle(fusion);
        else
            delete fusion;
    }
    // The light theme takes the style's standard palette, so switching back from dark resets every
    // role.
    QApplication::setPalette(escuro ? paletaEscura() : QApplication::style()->standardPalette());
    // Fusion draws check boxes and radio buttons with an outline darker than the window, which
    // vanishes on a dark window: the dark theme draws them with a light outline.
    qApp->setStyleSheet(
        escuro ? QStringLiteral("QCheckBox::indicator, QRadioButton::indicator { width: 13px; height: 13px;"
                                " border: 1px solid #b0b6be; background: #1c1f24; }"
                                "QRadioButton::indicator { border-radius: 7px; }"
                                "QCheckBox::indicator:checked { background: #8ab4f8; border-color: #d0e2ff; }"
                                "QRadioButton::indicator:checked { background: qradialgradient(cx:0.5, cy:0.5,"
                                " radius:0.5, fx:0.5, fy:0.5, stop:0 #8ab4f8, stop:0.5 #8ab4f8, stop:0.6 #1c1f24,"
                                " stop:1 #1c1f24); }"
                                "QCheckBox::indicator:disabled, QRadioButton::indicator:disabled {"
                                " border-color: #5f656d; }")
               : QString());
}

bool temaEscuro() {
    return g_escuro;
}

void PintarFundo(QPainter& p, const QRect& r, bool escuro) {
    QLinearGradient g(r.topLeft(), r.bottomRight());
    if (escuro) {
        g.setColorAt(0, QColor(0x1b, 0x1f, 0x2a));
        g.setColorAt(1, QColor(0x1f, 0x3d, 0x2c));
    } else {
        g.setColorAt(0, QColor(0xf4, 0xf8, 0xfc));
        g.setColorAt(1, QColor(0xcf, 0xe0, 0xf0));
    }
    p.fillRect(r, g);
    p.setPen(escuro ? QColor(0x4f, 0x8a, 0x5f) : QColor(0x1e, 0x3a, 0x5f));
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

TFRMBlack::TFRMBlack(QWidget* principal) : QWidget(principal ? principal->window() : nullptr) {
    setObjectName(QStringLiteral("TFRMBlack"));
    if (QWidget* janela = parentWidget()) {
        // A child drawn over the main window: translucent whether or not the desktop composes windows.
        setGeometry(janela->rect());
        // Watches the window's resizes so the overlay keeps covering it.
        janela->installEventFilter(this);
        // Raised above its siblings so it paints over the window's other children.
        raise();
        return;
    }
    // No main window: a dark window over the whole screen.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    // Shown without taking activation or focus, so the dialog that follows gets the keyboard.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowOpacity(0.6);
    if (QScreen* tela = QGuiApplication::primaryScreen()) setGeometry(tela->geometry());
}

void TFRMBlack::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // As a child, a black with 150 alpha blends over the window. As a top-level window, the opaque
    // black is thinned by the 0.6 window opacity.
    p.fillRect(rect(), parentWidget() ? QColor(0, 0, 0, 150) : QColor(Qt::black));
}

bool TFRMBlack::eventFilter(QObject* o, QEvent* e) {
    if (o == parentWidget() && e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(o, e);
}

int AbrirJanela(QWidget* principal, const std::function<QDialog*(QWidget*)>& criar,
                const std::function<void(QDialog&)>& depois) {
    // Only a main window implementing JanelaComFundo is told about the backdrop.
    auto* comFundo = principal ? dynamic_cast<JanelaComFundo*>(principal->window()) : nullptr;
    auto fundo = std::make_unique<TFRMBlack>(principal);
    if (comFundo) comFundo->fundoMostrado();
    fundo->show();
    // Whatever happens below, the backdrop goes away and the main window learns of it.
    struct Fechamento {
        std::unique_ptr<TFRMBlack>& f;
        JanelaComFundo* j;
        ~Fechamento() {
            f.reset();
            if (j) j->fundoFechado();
        }
    } fechamento{fundo, comFundo};

    // Declared after the guard, so it is destroyed before the guard resets the backdrop that was
    // passed to criar as a parent.
    std::unique_ptr<QDialog> janela;
    try {
        janela.reset(criar(fundo.get()));
    } catch (const std::exception& e) {
        Dialogs::instance().error(principal, QStringLiteral("Farmavigil"),
                                  QStringLiteral("Erro ao acessar a tela: ") + QString::fromUtf8(e.what()));
        // -1 covers both a creation error, after showing its message, and a null dialog from
        // criar.
        return -1;
    }
    if (!janela) return -1;
    janela->setWindowModality(Qt::ApplicationModal);
    const int r = janela->exec();
    // depois runs while the dialog still exists, so it can read what the user entered before r is
    // returned.
    if (depois) depois(*janela);
    return r;
}

void FuncaoIndisponivel(QWidget* principal, const QString& titulo) {
    Dialogs::instance().information(principal, titulo, QString::fromUtf8(MensagemIndisponivel));
}

void PrepararJanela(QDialog* janela, const QString& titulo) {
    // The title is set here, and installEnterMoveFocus is applied to the whole dialog.
    janela->setWindowTitle(titulo);
    installEnterMoveFocus(janela);
}
