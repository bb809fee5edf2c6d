/*
 * Shows a frameless, fixed-size modal message with one bold centred text and an Ok button, painted
 * with the shared background, and plays alert.wav from the program folder when first shown. The
 * sound is built in only when the QSoundEffect header is available; without it the flag is still
 * set but nothing plays.
 */
#include "app/FErro.h"

#include "common/Janelas.h"
#include "data/Configuracao.h"

#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#if __has_include(<QtMultimedia/QSoundEffect>)
#include <QtMultimedia/QSoundEffect>
// Defined only when the QSoundEffect header is found.
#define FV_COM_SOM 1
#endif

namespace app {

QString arquivoSomAlerta() {
    return data::arquivoNaPasta(data::pastaPrograma(), QStringLiteral("alert.wav"));
}

Tfrm_ERRO::Tfrm_ERRO(const QString& texto, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), texto_(texto) {
    setObjectName(QStringLiteral("Tfrm_ERRO"));
    setWindowTitle(QStringLiteral("Farmavigil"));
    setFixedSize(460, 220);
    // Carriage returns become line feeds so "\r" breaks in the text appear as line breaks in the
    // label.
    rotulo_ = new QLabel(QString(texto).replace(QLatin1Char('\r'), QLatin1Char('\n')), this);
    rotulo_->setObjectName(QStringLiteral("lblMensagem"));
    rotulo_->setAlignment(Qt::AlignCenter);
    rotulo_->setWordWrap(true);
    QFont f = rotulo_->font();
    f.setPointSize(f.pointSize() + 2);
    f.setBold(true);
    rotulo_->setFont(f);
    ok_ = new QPushButton(QStringLiteral("Ok"), this);
    ok_->setObjectName(QStringLiteral("btnOk"));
    ok_->setDefault(true);
    ok_->setMinimumWidth(110);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(24, 24, 24, 18);
    lay->addWidget(rotulo_, 1);
    lay->addWidget(ok_, 0, Qt::AlignHCenter);
}

void Tfrm_ERRO::Mostrar(QWidget* parent, const QString& texto) {
    Tfrm_ERRO janela(texto, parent);
    janela.exec();
}

void Tfrm_ERRO::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    const QString som = arquivoSomAlerta();
    // somIniciado_ keeps a second showing from starting the sound again; a missing file leaves it
    // false.
    if (!somIniciado_ && QFileInfo::exists(som)) {
        somIniciado_ = true;
#ifdef FV_COM_SOM
        // The effect is parented to the window, so it is destroyed with it.
        auto* efeito = new QSoundEffect(this);
        efeito->setSource(QUrl::fromLocalFile(som));
        efeito->play();
#endif
    }
}

void Tfrm_ERRO::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PintarFundo(p, rect(), temaEscuro());
}

}  // namespace app
