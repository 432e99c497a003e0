#pragma once
#include "TestHome.h"
#include "ui/shell/U_Main.h"
#include "ui/widgets/FileDialogs.h"
#include "ui/widgets/Messages.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <initializer_list>
#include <utility>

class QDateEdit;

class CheckedDateEdit;
class Dataset;
class QAbstractButton;
class QComboBox;
class QLineEdit;
class QMdiSubWindow;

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
    QStringList dirsSeen;       // the folder or file each dialog proposed
};

// Search conditions written as "(column like :v escape ...)", in the form a
// contains-search puts into its statement: the column read as text and both
// sides in lower case, so Latin letters match in either case on every engine.
QString asContainsConditions(const QString &conditions);

// Types a date over a date field's text with key clicks, as a clerk does
// (a date field of ours: TypedDateEdit), and Enter.
void typeDate(QDateEdit *edit, const QDate &date);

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

// The customer list open as the customer browser has it, the first customer
// current, with the lists of its records in the given tables (Contact,
// T_Schedule, T_Bill) following it.
void openCustomerLists(TestHome &home, const QStringList &recordTables);

// A search window's inputs by name, as a search test's data table lists them.
QVariantMap searchInputs(std::initializer_list<std::pair<const char *, const char *>> inputs);
// The input controls of a search window by those names.
struct SearchForm {
    QHash<QString, QLineEdit *> edits;
    QHash<QString, QComboBox *> combos;
    QHash<QString, CheckedDateEdit *> dates;
    // Types value into the control called name: a text, a combo box's text,
    // or a date (ISO) ticked and set; an unknown name fails the test.
    void set(const QString &name, const QString &value) const;
    // Each input in turn.
    void set(const QVariantMap &inputs) const;
};
// What the status bar says of a result found as "1,2,3" (empty: nothing).
QString countStatus(const QString &found);
// Fails unless a search with nothing filled said so, plainly, and nothing else.
void expectNothingToSearch(const ScriptedMessages &messages);

// Exports a search window's result through its button into name.xls in the
// program folder, declining to open the file; whether the file was written.
bool exportsTo(TestHome &home, ScriptedMessages &messages, QAbstractButton *button, const QString &name);

// Runs a menu command that opens a window in the document area twice; the
// second run shows the same window again, so there is one more window than
// before, maximised: *sub.
void openTwice(TFrm_Main &main, const char *command, QMdiSubWindow **sub);
// Closes a window of the document area and checks it is gone.
template <class Window> void closeAndCheckGone(TFrm_Main &main, QMdiSubWindow *sub)
{
    sub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(main.findChildWindow<Window>() == nullptr);
}

// The rows of a delete command that checks ownership (columns role, owner,
// answer, message and deleted): an ordinary user may delete only his own
// records, an administrator any; record names the kind in the row names.
void ownershipCases(const QString &record, const QString &notYours, const QString &confirm);
// Runs a delete command on the first record of list, answering its question.
void deleteFirst(TFrm_Main &main, ScriptedMessages &messages, Dataset *list, const char *command, int answer);
// After deleteFirst on two records of table: the first is gone when deleted,
// the other (matching kept) stays, and the list shows what is stored.
void checkDeleted(TestHome &home, Dataset *list, const QString &table, const QString &kept, bool deleted);
