/*
 * Runs a tool, waiting up to 60 seconds; a timeout or a non-zero exit gives the failure marker
 * with its error output instead of standard output.
 */
#include "ToolOutput.h"

#include <QProcess>

QString toolOutput(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}
