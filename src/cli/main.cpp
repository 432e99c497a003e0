#include "cli/Cli.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char *argv[])
{
    // Printing lays out text with the system's fonts, which takes a GUI
    // application object (it needs no screen); every other command runs on
    // the core application alone.
    bool printing = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--db") == 0 || std::strcmp(argv[i], "--user") == 0
            || std::strcmp(argv[i], "--password-file") == 0) {
            ++i;
            continue;
        }
        printing = std::strcmp(argv[i], "print") == 0;
        break;
    }
    std::unique_ptr<QCoreApplication> app;
    if (printing) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // The same name as the program's, so both find the same data folder.
    QCoreApplication::setApplicationName(QStringLiteral("aftersales"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return Cli::run(app->arguments().mid(1), out, err);
}
