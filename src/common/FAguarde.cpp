/*
 * A modal prompt kept on top that frees itself when closed. ask creates one on the heap and runs
 * it with exec; Enter accepts, Escape rejects, and other keys keep QDialog's handling.
 */
#include "common/FAguarde.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

TAguarde::TAguarde(const QString& message, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), m_mensagem(new QLabel(message, this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    m_mensagem->setWordWrap(true);
    m_mensagem->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_mensagem);
    setMinimumWidth(360);
}

QString TAguarde::message() const {
    return m_mensagem->text();
}

bool TAguarde::ask(const QString& message, QWidget* parent) {
    // Created with new because WA_DeleteOnClose frees the dialog when exec closes it; only exec's
    // result is used afterwards.
    return (new TAguarde(message, parent))->exec() == QDialog::Accepted;
}

void TAguarde::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        // Both Enter keys are handled here directly, so QDialog's default-button handling of Enter
        // is not used.
        case Qt::Key_Return:
        case Qt::Key_Enter:
            accept();
            break;
        case Qt::Key_Escape:
            reject();
            break;
        default:
            QDialog::keyPressEvent(event);
    }
}
