/*
 * Builds the progress dialog, whose setters and getters pass straight through to the label and bar
 * it owns, so the working code sets the text and position itself as it goes. Esc and
 * user-initiated closes are refused, so the dialog ends only when the code calls close(). Because
 * of WA_DeleteOnClose, that call also deletes the object, and it must not be touched afterwards.
 */
#include "common/FProgresso.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TProgresso::TProgresso(QWidget* parent)
    : QDialog(parent),
      m_texto(new QLabel(QStringLiteral("Processando dados..."), this)),
      m_barra(new QProgressBar(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("Aguarde o Processamento..."));
    // The bar starts at 0 of 100, and setMaximum changes only the upper end, so positions are in
    // whatever units the caller picks.
    m_barra->setRange(0, 100);
    m_barra->setValue(0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_texto);
    layout->addWidget(m_barra);
    setMinimumWidth(420);
}

void TProgresso::setMaximum(int maximum) {
    m_barra->setMaximum(maximum);
}

void TProgresso::setPosition(int position) {
    m_barra->setValue(position);
}

int TProgresso::position() const {
    return m_barra->value();
}

void TProgresso::setText(const QString& text) {
    m_texto->setText(text);
}

QString TProgresso::text() const {
    return m_texto->text();
}

void TProgresso::processEvents() {
    // This runs the pending events of the whole application, not just this dialog, which lets the
    // bar and label repaint between steps of work on this thread.
    QCoreApplication::processEvents();
}

void TProgresso::keyPressEvent(QKeyEvent* event) {
    // Esc does not stop the work.
    if (event->key() != Qt::Key_Escape) QDialog::keyPressEvent(event);
}

void TProgresso::closeEvent(QCloseEvent* event) {
    // The work owns the window: the title-bar button must not free it underneath.
    if (event->spontaneous())
        event->ignore();
    else
        QDialog::closeEvent(event);
}
