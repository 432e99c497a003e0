#pragma once
#include "FileDialogs.h"
#include "Messages.h"
#include "U_Data.h"
#include "U_Main.h"

#include <QAction>
#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariantMap>
#include <memory>

class CheckedDateEdit;
class Dataset;

// A program folder of its own (AFTERSALES_HOME) with a database made from the
// shipped schema and seed, and the data module connected to it.
class TestHome
{
public:
    explicit TestHome(bool connect = true);
    ~TestHome();
    QString path() const { return m_dir.path() + u'/'; }
    QString dbPath() const { return path() + QStringLiteral("DataBase/server.db"); }
    TFrm_Data *data() const { return m_data.get(); }
    // Runs statements on the shared connection; fails the test on an error.
    void exec(const QString &sql, const QVariantList &values = {});
    QVariant scalar(const QString &sql, const QVariantList &values = {});
    // The first row a query finds, by column name; empty when there is none.
    QVariantMap row(const QString &sql, const QVariantList &values = {});

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    std::unique_ptr<TFrm_Data> m_data;
};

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

// Logs an operator in with the rights of a role, as the login does.
void loginAs(TestHome &home, const QString &name, const QString &role);

// Fails unless every expected field is stored as expected; a NULL expected
// value asks for a stored NULL.
void compareRow(const QVariantMap &row, const QVariantMap &expected);

// The values of one column over every row of a dataset, fetched to the end.
QStringList columnValues(Dataset *ds, const QString &field);

// Ticks a date range bound and sets it to an ISO date.
void setTickedDate(CheckedDateEdit *edit, const QString &isoDate);

// A row of seed texts as values to bind.
template <std::size_t N> QVariantList utf8Values(const char *const (&texts)[N])
{
    QVariantList values;
    for (const char *text : texts)
        values << QString::fromUtf8(text);
    return values;
}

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
