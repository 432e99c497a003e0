#include "EntrySequence.h"
#include "Messages.h"
#include "U_Data.h"
#include "U_Main.h"
#include "U_login.h"

#include <QApplication>
#include <QDir>

namespace EntrySequence {

QString lockFilePath()
{
    return QDir::temp().filePath(QStringLiteral("menjin"));
}

std::unique_ptr<QLockFile> acquireSingleInstance()
{
    auto lock = std::make_unique<QLockFile>(lockFilePath());
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

int run(QApplication &app)
{
    const auto lock = acquireSingleInstance();
    if (!lock) {
        Messages::box(nullptr, QStringLiteral("售后管理软件正在运行"), QStringLiteral("警告!"), Messages::Icon::None);
        return 0;
    }
    TFrm_Main mainWindow;
    TFrm_Data dataModule;
    if (!dataModule.startUp())
        return 0;
    TFrm_Login login;
    QObject::connect(&login, &TFrm_Login::loggedIn, &mainWindow, &TFrm_Main::operatorLoggedIn);
    if (login.exec() != QDialog::Accepted)
        return 0;
    mainWindow.showMaximized();
    return app.exec();
}

} // namespace EntrySequence
