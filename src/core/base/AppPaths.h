#pragma once
#include <QString>

// ExeDir: the folder of the running executable, or the folder named by the
// environment variable AFTERSALES_HOME (tests and installed copies), always
// with a trailing slash. Config.ini, DataBase/, Reports/ and IMG/ are there.
QString ExeDir();
QString defaultDatabasePath();           // ExeDir + "DataBase/server.db"
// The folder holding schema.sql and seed.sql: beside the executable, else
// the source tree the program was built from.
QString databaseScriptsDir();
