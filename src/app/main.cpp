#include "ui/shell/EntrySequence.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("aftersales"));
    QApplication::setApplicationDisplayName(QStringLiteral("售后服务管理系统"));
    QFont font(QStringLiteral("宋体"), 9);
    if (!QFontDatabase::families().contains(font.family()))
        font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Serif CJK SC")});
    QApplication::setFont(font);
    return EntrySequence::run(app);
}
