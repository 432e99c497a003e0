#pragma once
#include <QString>

// ExeDir: the folder Config.ini, DataBase/, Reports/ and IMG/ are in, always
// with a trailing slash. It is the folder named by the environment variable
// AFTERSALES_HOME when that is set (tests); else the executable's folder when
// the program may write there (a build, a portable copy); else, for an
// installed copy, the user's data folder (e.g. ~/.local/share/aftersales/).
QString ExeDir();
QString defaultDatabasePath();           // ExeDir + "DataBase/server.db"
// The user's data folder an installed copy keeps its files in.
QString userDataDir();
// The folder holding schema.sql and seed.sql: beside the executable, else
// the installed copy's shared files, else the source tree the program was
// built from.
QString databaseScriptsDir();
// A help page (e.g. "index.html"): under ExeDir's docs/help/, else under the
// installed copy's shared files.
QString helpPagePath(const QString &page);
