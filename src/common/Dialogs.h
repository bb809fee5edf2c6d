#pragma once

#include <QString>

class QWidget;

// Message boxes, yes/no questions and file choices. Windows call Dialogs::instance();
// the program installs QtDialogs, tests install a scripted implementation.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual void information(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void warning(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void error(QWidget* parent, const QString& title, const QString& text) = 0;
    // True for "Sim", false for "Não".
    virtual bool question(QWidget* parent, const QString& title, const QString& text) = 0;
    // Each returns the chosen path, or an empty string when the user cancels.
    virtual QString openFile(QWidget* parent, const QString& title, const QString& directory,
                             const QString& filter) = 0;
    virtual QString saveFile(QWidget* parent, const QString& title, const QString& path, const QString& filter) = 0;
    virtual QString chooseFolder(QWidget* parent, const QString& title, const QString& directory) = 0;

    // The installed implementation; a QtDialogs when none was installed.
    static Dialogs& instance();
    // Does not take ownership; nullptr goes back to the default.
    static void setInstance(Dialogs* dialogs);
};

class QtDialogs : public Dialogs {
public:
    void information(QWidget* parent, const QString& title, const QString& text) override;
    void warning(QWidget* parent, const QString& title, const QString& text) override;
    void error(QWidget* parent, const QString& title, const QString& text) override;
    bool question(QWidget* parent, const QString& title, const QString& text) override;
    QString openFile(QWidget* parent, const QString& title, const QString& directory, const QString& filter) override;
    QString saveFile(QWidget* parent, const QString& title, const QString& path, const QString& filter) override;
    QString chooseFolder(QWidget* parent, const QString& title, const QString& directory) override;
};
