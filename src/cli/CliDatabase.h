#pragma once
#include <QString>
#include <QTextStream>
#include <memory>

class TFrm_Data;

// The database a command works on: the program's own (Config.ini DBConn
// beside ExeDir) or the file named by --db. Inside a process that already
// has a connected data module and no --db is given, that one is used.
class CliDatabase
{
public:
    CliDatabase(const QString &db, QTextStream &err);
    // The data module of a connection opened already (the login's), not
    // closed when this one goes.
    explicit CliDatabase(TFrm_Data *open) : m_data(open) {}
    ~CliDatabase();
    explicit operator bool() const { return m_data != nullptr; }
    TFrm_Data *operator->() const { return m_data; }
    TFrm_Data &operator*() const { return *m_data; }
    TFrm_Data *get() const { return m_data; }

private:
    std::unique_ptr<TFrm_Data> m_owned;
    TFrm_Data *m_data = nullptr;
};
