/*
 * Checks that installing the Chinese translations turns Qt's month and day names, line edit menu
 * and dialog button texts into Chinese.
 */
#include "core/base/Localization.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTest>

// The program speaks Chinese whatever the system's language.
class TestLocalization : public QObject
{
    Q_OBJECT

private slots:
    void qtTextsAndCalendarAreChinese()
    {
        // The default locale is set to English first, so the Chinese names checked below cannot
        // come from the system's language.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY2(Localization::installChinese(*QCoreApplication::instance()),
                 "Qt's Chinese translations (qt6-translations-l10n) are not installed");
        QCOMPARE(QLocale().monthName(6), QStringLiteral("六月"));
        QCOMPARE(QLocale().dayName(1, QLocale::ShortFormat), QStringLiteral("周一"));
        // The text boxes' context menu and the dialogs' buttons.
        QCOMPARE(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("复制(&C)"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    }
};

QTEST_GUILESS_MAIN(TestLocalization)
#include "tst_localization.moc"
