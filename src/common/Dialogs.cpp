/*
 * Holds the replaceable Dialogs implementation and the Qt one behind it. instance() returns the
 * object given to setInstance when there is one, otherwise a function-local QtDialogs built on
 * first use; callers own neither. QtDialogs shows modal message boxes with Portuguese button
 * captions and hands file and folder choices to QFileDialog's static functions.
 */
#include "common/Dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Not owned: whoever installs an object must keep it alive until it is replaced or reset with
// nullptr.
Dialogs* instalado = nullptr;

void mensagem(QWidget* parent, QMessageBox::Icon icone, const QString& title, const QString& text) {
    QMessageBox box(icone, title, text, QMessageBox::Ok, parent);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.exec();
}

}  // namespace

Dialogs& Dialogs::instance() {
    static QtDialogs padrao;
    return instalado ? *instalado : padrao;
}

void Dialogs::setInstance(Dialogs* dialogs) {
    instalado = dialogs;
}

void QtDialogs::information(QWidget* parent, const QString& title, const QString& text) {
    mensagem(parent, QMessageBox::Information, title, text);
}

void QtDialogs::warning(QWidget* parent, const QString& title, const QString& text) {
    mensagem(parent, QMessageBox::Warning, title, text);
}

void QtDialogs::error(QWidget* parent, const QString& title, const QString& text) {
    mensagem(parent, QMessageBox::Critical, title, text);
}

bool QtDialogs::question(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Sim"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Não"));
    // Yes is the default button, so Enter on the box answers "Sim".
    box.setDefaultButton(QMessageBox::Yes);
    // Any result other than Yes, including leaving the box without choosing, counts as false.
    return box.exec() == QMessageBox::Yes;
}

QString QtDialogs::openFile(QWidget* parent, const QString& title, const QString& directory, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, title, directory, filter);
}

QString QtDialogs::saveFile(QWidget* parent, const QString& title, const QString& path, const QString& filter) {
    return QFileDialog::getSaveFileName(parent, title, path, filter);
}

QString QtDialogs::chooseFolder(QWidget* parent, const QString& title, const QString& directory) {
    return QFileDialog::getExistingDirectory(parent, title, directory);
}
