#pragma once
#include "TestHome.h"
#include "ui/shell/U_Main.h"
#include "ui/widgets/FileDialogs.h"
#include "ui/widgets/Messages.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

class CheckedDateEdit;

// Answers every message instead of showing it and keeps what was shown.
class ScriptedMessages : public Messages::Responder
{
public:
    ScriptedMessages() { Messages::setResponder(this); }
    ~ScriptedMessages() override { Messages::setResponder(nullptr); }
    int respond(const Messages::Shown &message) override;

    QList<Messages::Shown> shown;
    QList<int> answers;   // used in order; then OK, or Yes when there is no OK
    QStringList texts() const;
    QString lastText() const { return shown.isEmpty() ? QString() : shown.last().text; }
};

// Answers file dialogs with prepared names.
class ScriptedFiles : public FileDialogs::Provider
{
public:
    ScriptedFiles() { FileDialogs::setProvider(this); }
    ~ScriptedFiles() override { FileDialogs::setProvider(nullptr); }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &filter, QString *selected) override;
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override;
    QString existingDirectory(QWidget *, const QString &, const QString &) override;

    QStringList names;          // answers in order; empty answer = cancelled
    QString selectedFilter;     // reported back for save dialogs
    QStringList filtersSeen;
};

// Search conditions written as "(column like :v escape ...)", in the form a
// contains-search puts into its statement: the column read as text and both
// sides in lower case, so Latin letters match in either case on every engine.
QString asContainsConditions(const QString &conditions);

// Ticks a date range bound and sets it to an ISO date.
void setTickedDate(CheckedDateEdit *edit, const QString &isoDate);

// Runs a command and reports the title of the modal Dialog it opened
// (closing it, and its IsAdd in *isAdd), or an empty text when it opened none.
template <class Dialog> QString runCommand(TFrm_Main &main, const char *name, bool *isAdd = nullptr)
{
    QString opened;
    QTimer::singleShot(0, [&] {
        if (auto *dlg = qobject_cast<Dialog *>(QApplication::activeModalWidget())) {
            opened = dlg->windowTitle();
            if (isAdd)
                *isAdd = dlg->IsAdd;
            dlg->reject();
        }
    });
    main.action(QString::fromLatin1(name))->trigger();
    QCoreApplication::processEvents();
    return opened;
}
