#include "common/Janelas.h"

#include "common/Dialogs.h"
#include "common/EnterMoveFocusFilter.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <memory>

namespace {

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
    for (auto papel : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, papel, apagado);
    p.setColor(QPalette::Disabled, QPalette::Base, janela);
    return p;
}

}  // namespace

void AplicarTema(bool escuro) {
    g_escuro = escuro;
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
            QApplication::setStyle(fusion);
        else
            delete fusion;
    }
    QApplication::setPalette(escuro ? paletaEscura() : QApplication::style()->standardPalette());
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

TFRMBlack::TFRMBlack(QWidget* principal)
    : QWidget(principal, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("TFRMBlack"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    setAutoFillBackground(true);
    setWindowOpacity(0.6);
    QRect area;
    if (principal) {
        QWidget* janela = principal->window();
        const bool maximizada = janela->isMaximized() || janela->isFullScreen();
        QScreen* tela = janela->screen();
        area = maximizada && tela ? tela->geometry() : janela->frameGeometry();
    } else if (QScreen* tela = QGuiApplication::primaryScreen()) {
        area = tela->geometry();
    }
    setGeometry(area);
}

int AbrirJanela(QWidget* principal, const std::function<QDialog*(QWidget*)>& criar,
                const std::function<void(QDialog&)>& depois) {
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

    std::unique_ptr<QDialog> janela;
    try {
        janela.reset(criar(fundo.get()));
    } catch (const std::exception& e) {
        Dialogs::instance().error(principal, QStringLiteral("Farmavigil"),
                                  QStringLiteral("Erro ao acessar a tela: ") + QString::fromUtf8(e.what()));
        return -1;
    }
    if (!janela) return -1;
    janela->setWindowModality(Qt::ApplicationModal);
    const int r = janela->exec();
    if (depois) depois(*janela);
    return r;
}

void FuncaoIndisponivel(QWidget* principal, const QString& titulo) {
    Dialogs::instance().information(principal, titulo, QString::fromUtf8(MensagemIndisponivel));
}

void PrepararJanela(QDialog* janela, const QString& titulo) {
    janela->setWindowTitle(titulo);
    installEnterMoveFocus(janela);
}
