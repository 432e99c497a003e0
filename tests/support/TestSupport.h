#pragma once
#include "FileDialogs.h"
#include "Messages.h"
#include "U_Data.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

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
