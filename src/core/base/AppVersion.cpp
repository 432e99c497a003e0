/*
 * Returns the version text the build supplies as AFTERSALES_VERSION.
 */
#include "core/base/AppVersion.h"

QString appVersion()
{
    return QStringLiteral(AFTERSALES_VERSION);
}
