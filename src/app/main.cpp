/*
 * Starts the desktop program. It answers --version on stdout without creating the application.
 * Otherwise it sets the application's name, version, icon and display name, installs the Chinese
 * translation, and sets a 9-point SimSun-style default font. It then hands control to
 * EntrySequence::run, whose result becomes the exit code.
 */
#include "ui/shell/EntrySequence.h"
#include "core/base/AppVersion.h"
#include "core/base/Localization.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <cstdio>
#include <cstring>

namespace {

// Answered before any window system is needed, so it works on a console.
bool printVersionAsked(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("aftersales %s\n", appVersion().toUtf8().constData());
            return true;
        }
    return false;
}

QIcon programIcon()
{
    QIcon icon;
    // Adds one PNG from the resources for each size from 16 to 256, so the platform can pick the
    // closest size.
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1x%1/apps/aftersales.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace

int main(int argc, char *argv[])
{
    if (printVersionAsked(argc, argv))
        return 0;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("aftersales"));
    QApplication::setApplicationVersion(appVersion());
    QApplication::setWindowIcon(programIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("aftersales"));
    QApplication::setApplicationDisplayName(QStringLiteral("售后服务管理系统"));
    Localization::installChinese(app);
    QFont font(QStringLiteral("宋体"), 9);
    // If the family with the Chinese name is not installed, the font falls back to its Latin name
    // and then to the Noto CJK families, tried in that order.
    if (!QFontDatabase::families().contains(font.family()))
        font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Serif CJK SC")});
    QApplication::setFont(font);
    return EntrySequence::run(app);
}
