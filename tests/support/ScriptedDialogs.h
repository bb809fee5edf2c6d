#pragma once

#include "common/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QString>

// Dialogs for tests: records every call and answers questions and file choices from queues.
// Installs itself while it lives (restoring the previous instance afterwards). A question or a
// file choice with no scripted answer, or an answer left unused at the end, fails the test.
class ScriptedDialogs : public Dialogs {
public:
    enum class Kind { Information, Warning, Error, Question, OpenFile, SaveFile, ChooseFolder };

    struct Call {
        Kind kind;
        QString title;
        QString text;  // the message, or the starting folder/path of a file choice
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // Answers for the next questions ("Sim" = true) and file choices (empty = cancelled), in order.
    void answerQuestion(bool yes);
    void answerFile(const QString& path);

    const QList<Call>& calls() const { return m_calls; }
    // Texts of the calls of one kind, in order.
    QStringList texts(Kind kind) const;
    // Texts of every information, warning and error box, in order.
    QStringList messages() const;
    void clear() { m_calls.clear(); }

    void information(QWidget* parent, const QString& title, const QString& text) override;
    void warning(QWidget* parent, const QString& title, const QString& text) override;
    void error(QWidget* parent, const QString& title, const QString& text) override;
    bool question(QWidget* parent, const QString& title, const QString& text) override;
    QString openFile(QWidget* parent, const QString& title, const QString& directory, const QString& filter) override;
    QString saveFile(QWidget* parent, const QString& title, const QString& path, const QString& filter) override;
    QString chooseFolder(QWidget* parent, const QString& title, const QString& directory) override;

private:
    QString nextFile(Kind kind, const QString& title, const QString& text);

    Dialogs* m_previous;
    QList<Call> m_calls;
    QQueue<bool> m_questionAnswers;
    QQueue<QString> m_fileAnswers;
};

const char* kindName(ScriptedDialogs::Kind kind);
