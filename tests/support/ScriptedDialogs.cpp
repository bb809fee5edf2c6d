#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

// Nested instances form a stack: each one reinstalls only the instance it replaced, so they must
// be destroyed in reverse order of creation.
ScriptedDialogs::ScriptedDialogs() : m_previous(&Dialogs::instance()) {
    Dialogs::setInstance(this);
}

ScriptedDialogs::~ScriptedDialogs() {
    Dialogs::setInstance(m_previous);
    EXPECT_TRUE(m_questionAnswers.isEmpty())
        << m_questionAnswers.size() << " scripted question answer(s) were never asked for";
    EXPECT_TRUE(m_fileAnswers.isEmpty()) << m_fileAnswers.size() << " scripted file answer(s) were never asked for";
}

void ScriptedDialogs::answerQuestion(bool yes) {
    m_questionAnswers.enqueue(yes);
}

void ScriptedDialogs::answerFile(const QString& path) {
    m_fileAnswers.enqueue(path);
}

// For example, texts(Kind::Question) gives the text of every question asked so far, in the order
// asked.
QStringList ScriptedDialogs::texts(Kind kind) const {
    QStringList result;
    for (const Call& c : m_calls) {
        if (c.kind == kind) result.append(c.text);
    }
    return result;
}

// Questions and file choices are left out, so this lists only the plain message boxes.
QStringList ScriptedDialogs::messages() const {
    QStringList result;
    for (const Call& c : m_calls) {
        if (c.kind == Kind::Information || c.kind == Kind::Warning || c.kind == Kind::Error) result.append(c.text);
    }
    return result;
}

void ScriptedDialogs::information(QWidget*, const QString& title, const QString& text) {
    m_calls.append({Kind::Information, title, text});
}

void ScriptedDialogs::warning(QWidget*, const QString& title, const QString& text) {
    m_calls.append({Kind::Warning, title, text});
}

void ScriptedDialogs::error(QWidget*, const QString& title, const QString& text) {
    m_calls.append({Kind::Error, title, text});
}

bool ScriptedDialogs::question(QWidget*, const QString& title, const QString& text) {
    // The call is recorded before the queue is checked, so an unscripted question still shows up
    // in calls() and texts().
    m_calls.append({Kind::Question, title, text});
    if (m_questionAnswers.isEmpty()) {
        ADD_FAILURE() << "Unscripted question: title \"" << title.toStdString() << "\", text \"" << text.toStdString()
                      << "\"";
        // Returning false acts like a "no" answer, and the test keeps running after the reported
        // failure.
        return false;
    }
    return m_questionAnswers.dequeue();
}

QString ScriptedDialogs::nextFile(Kind kind, const QString& title, const QString& text) {
    m_calls.append({kind, title, text});
    if (m_fileAnswers.isEmpty()) {
        ADD_FAILURE() << "Unscripted " << kindName(kind) << ": title \"" << title.toStdString() << "\"";
        // An empty path means a cancelled choice, so an unscripted file choice behaves as if the
        // user cancelled.
        return {};
    }
    return m_fileAnswers.dequeue();
}

QString ScriptedDialogs::openFile(QWidget*, const QString& title, const QString& directory, const QString&) {
    return nextFile(Kind::OpenFile, title, directory);
}

QString ScriptedDialogs::saveFile(QWidget*, const QString& title, const QString& path, const QString&) {
    return nextFile(Kind::SaveFile, title, path);
}

QString ScriptedDialogs::chooseFolder(QWidget*, const QString& title, const QString& directory) {
    return nextFile(Kind::ChooseFolder, title, directory);
}

// This name is used in failure messages. The final "?" covers values outside the listed
// enumerators.
const char* kindName(ScriptedDialogs::Kind kind) {
    switch (kind) {
        case ScriptedDialogs::Kind::Information:
            return "information";
        case ScriptedDialogs::Kind::Warning:
            return "warning";
        case ScriptedDialogs::Kind::Error:
            return "error";
        case ScriptedDialogs::Kind::Question:
            return "question";
        case ScriptedDialogs::Kind::OpenFile:
            return "open-file choice";
        case ScriptedDialogs::Kind::SaveFile:
            return "save-file choice";
        case ScriptedDialogs::Kind::ChooseFolder:
            return "folder choice";
    }
    return "?";
}
