#pragma once
#include <QString>

// The program's version, as CMakeLists.txt names it (e.g. "1.0.0"). The
// database schema's user_version is a separate number.
QString appVersion();
