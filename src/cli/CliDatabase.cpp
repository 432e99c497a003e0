/*
 * Opens or borrows the data module a command works on. The object owns the module only if it
 * opened it itself, and it tests false when nothing could be opened.
 */
#include "cli/CliDatabase.h"
#include "core/db/PostgresAddress.h"
#include "core/db/U_Data.h"

#include <QFileInfo>

CliDatabase::CliDatabase(const QString &db, QTextStream &err)
{
    // With no --db and a connection already open in this process, that module is borrowed; m_owned
    // stays empty, so the destructor leaves the module open.
    if (db.isEmpty() && Frm_Data() && Frm_Data()->ADOConnection1().isOpen()) {
        m_data = Frm_Data();
        return;
    }
    m_owned = std::make_unique<TFrm_Data>();
    QString error;
    const bool ok = db.isEmpty() ? m_owned->connectDatabase(&error)
                 : m_owned->connectTo(PostgresAddress::isAddress(db) ? db : QFileInfo(db).absoluteFilePath(), &error);
    if (!ok) {
        err << "无法打开数据库: " << error << Qt::endl;
        // On failure the module is dropped and m_data stays null, so the object tests false.
        m_owned.reset();
        return;
    }
    m_data = m_owned.get();
}

CliDatabase::~CliDatabase() = default;
