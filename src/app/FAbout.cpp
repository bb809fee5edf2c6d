/*
 * A frameless "Sobre o Sistema" box that shows the program name, the maker, the database and the
 * version, and closes on any key or click. It paints its own background because the frame is off.
 */
#include "app/FAbout.h"

#include "common/Janelas.h"
#include "app/Versao.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace app {

TAbout::TAbout(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("TAbout"));
    setWindowTitle(QStringLiteral("Sobre o Sistema"));
    setFixedSize(440, 260);
    auto* titulo = new QLabel(QStringLiteral("Farmavigil"), this);
    QFont f = titulo->font();
    f.setPointSize(22);
    f.setBold(true);
    titulo->setFont(f);
    auto* fabricante =
        new QLabel(QStringLiteral("SNGPC TREVALIS SYSTEM\nTrevalis System - Sistemas para Farmácias"), this);
    auto* banco = new QLabel(QStringLiteral("Banco de Dados: Firebird"), this);
    auto* versao = new QLabel(textoVersao(), this);
    versao->setObjectName(QStringLiteral("lblVersao"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(30, 24, 30, 24);
    lay->addWidget(titulo);
    lay->addWidget(fabricante);
    lay->addStretch();
    lay->addWidget(banco);
    lay->addWidget(versao);
}

QString TAbout::textoVersao() {
    const QStringList partes = versaoPrograma().split(QLatin1Char('.'));
    return QStringLiteral("Versão: %1.%2.%3").arg(partes.value(0), partes.value(1), partes.value(3));
}

// Any key accepts the dialog and closes it, Escape and Enter included.
void TAbout::keyPressEvent(QKeyEvent*) {
    accept();
}

// A click anywhere in the box closes it the same way.
void TAbout::mousePressEvent(QMouseEvent*) {
    accept();
}

// With no window frame, the whole rectangle is filled by PintarFundo, in the dark variant when
// temaEscuro() says so.
void TAbout::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PintarFundo(p, rect(), temaEscuro());
}

}  // namespace app
