/*
 * Runs the start-up of the program and supplies the three questions the data module asks while
 * connecting. run takes a single-instance lock, creates the main window and the data module, and
 * connects through startUp with these callbacks. It then loads the report templates and shows the
 * login. Only after an accepted login does it maximise the main window and enter the event loop;
 * every early exit returns 0.
 */
#include "ui/shell/EntrySequence.h"
#include "core/base/AppPaths.h"
#include "core/base/SingleInstance.h"
#include "core/db/DatabaseSetup.h"
#include "core/printing/Reports.h"
#include "ui/widgets/Messages.h"
#include "core/db/U_Data.h"
#include "ui/shell/U_Main.h"
#include "ui/shell/U_login.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QDir>

namespace EntrySequence {

bool askUseLocalDatabase()
{
    // True only when the operator answers Yes.
    return Messages::box(nullptr, QStringLiteral("连接数据库失败,您要连接本机数据库吗! "),
                         QStringLiteral("售后服务管理系统"), Messages::Icon::Information, Messages::Yes | Messages::No)
           == Messages::Yes;
}

bool createMissingDatabase(const QString &path)
{
    const QString title = QStringLiteral("售后服务管理系统");
    const QString question = QStringLiteral("没有找到数据库,要建立新的数据库吗?\n%1").arg(QDir::toNativeSeparators(path));
    if (Messages::box(nullptr, question, title, Messages::Icon::Question, Messages::Yes | Messages::No) != Messages::Yes)
        return false;
    QString error;
    // True only when the database was really created; a declined question and a failed creation
    // both give false, the latter after showing the error.
    if (DatabaseSetup::createDatabase(path, &error))
        return true;
    Messages::box(nullptr, QStringLiteral("建立数据库失败: ") + error, title, Messages::Icon::Error);
    return false;
}

QString askServerPassword(const QString &address)
{
    bool ok = false;
    const QString password = QInputDialog::getText(nullptr, QStringLiteral("数据库服务器密码"),
                                                   QStringLiteral("请输入数据库服务器的密码：\n%1").arg(address),
                                                   QLineEdit::Password, QString(), &ok);
    // A cancelled dialog gives an empty string, which the caller takes as giving up, the same as
    // an empty typed password.
    return ok ? password : QString();
}

int run(QApplication &app)
{
    // The lock is held until run returns, so a second copy started meanwhile shows the warning and
    // exits with 0.
    const auto lock = SingleInstance::acquire();
    if (!lock) {
        Messages::box(nullptr, QStringLiteral("售后管理软件正在运行"), QStringLiteral("警告!"), Messages::Icon::None);
        return 0;
    }
    // Created before the login so that loggedIn can be connected to it, but it stays hidden until
    // the login is accepted.
    TFrm_Main mainWindow;
    TFrm_Data dataModule;
    const bool connected = dataModule.startUp(askUseLocalDatabase, createMissingDatabase, askServerPassword);
    // The report templates, connected or not; a missing file keeps its
    // report's built-in layout.
    Report::Templates::instance().load(ExeDir() + QStringLiteral("Reports"));
    if (!connected)
        return 0;
    TFrm_Login login;
    QObject::connect(&login, &TFrm_Login::loggedIn, &mainWindow, &TFrm_Main::operatorLoggedIn);
    if (login.exec() != QDialog::Accepted)
        return 0;
    mainWindow.showMaximized();
    return app.exec();
}

} // namespace EntrySequence
