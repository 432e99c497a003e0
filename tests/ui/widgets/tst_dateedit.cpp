/*
 * Checks TypedDateEdit by sending real key events to a shown, focused editor. A date typed with
 * dashes, slashes or digits only replaces the selected text and raises no message. A blankable
 * field emptied with Delete falls to its minimum date and then accepts a typed date. Unreadable
 * text raises one message naming the field and leaves the earlier date in place.
 */
#include "ui/widgets/CheckedDateEdit.h"
#include "TestSupport.h"

#include <QLineEdit>
#include <QtTest>

// Dates typed as key events, as a clerk types them.
class TestDateEdit : public QObject
{
    Q_OBJECT

    // A field that may be blank, as the customer's birthday is.
    static void makeBlankable(TypedDateEdit &edit)
    {
        // With the minimum date shown as the one-space special value text, that minimum displays
        // as a blank field, which is how a blank date is held.
        edit.setMinimumDate(QDate(1899, 12, 30));
        edit.setSpecialValueText(QStringLiteral(" "));
    }

    // Selecting all first makes the keys replace the whole text, and Return commits it.
    static void typeOver(TypedDateEdit &edit, const QString &typed)
    {
        edit.lineEdit()->selectAll();
        QTest::keyClicks(&edit, typed);
        QTest::keyClick(&edit, Qt::Key_Return);
    }

private slots:
    void typedDateReplacesTheSelectedOne_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("dashes") << QStringLiteral("2010-06-18") << QDate(2010, 6, 18);
        QTest::newRow("slashes, no leading zeros") << QStringLiteral("2010/6/8") << QDate(2010, 6, 8);
        QTest::newRow("digits only") << QStringLiteral("20100618") << QDate(2010, 6, 18);
        // 2024 is a leap year, so 29 February is accepted.
        QTest::newRow("leap day") << QStringLiteral("2024-02-29") << QDate(2024, 2, 29);
    }
    void typedDateReplacesTheSelectedOne()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, expected);
        ScriptedMessages messages;
        TypedDateEdit edit;
        edit.setDate(QDate(2001, 1, 1));
        // Key events reach only a shown, focused widget.
        edit.show();
        edit.setFocus();
        typeOver(edit, typed);
        QCOMPARE(edit.date(), expected);
        QVERIFY(messages.shown.isEmpty());
    }

    void aBlankedDateTakesATypedOne()
    {
        ScriptedMessages messages;
        TypedDateEdit edit;
        makeBlankable(edit);
        edit.setDate(QDate(2001, 1, 1));
        edit.show();
        edit.setFocus();
        edit.lineEdit()->selectAll();
        // Deleting the selected text blanks the field, which sets the date to the minimum.
        QTest::keyClick(&edit, Qt::Key_Delete);
        QCOMPARE(edit.date(), edit.minimumDate());
        QTest::keyClicks(&edit, QStringLiteral("2020-10-01"));
        QTest::keyClick(&edit, Qt::Key_Return);
        QCOMPARE(edit.date(), QDate(2020, 10, 1));
        // The accepted date is shown back with dashes.
        QCOMPARE(edit.lineEdit()->text(), QStringLiteral("2020-10-01"));
        QVERIFY(messages.shown.isEmpty());
    }

    void unreadableTextIsRefusedNamingTheField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("no such month") << QStringLiteral("2020-13-01");
        // 2021 is not a leap year.
        QTest::newRow("no such day") << QStringLiteral("2021-02-29");
        QTest::newRow("year only") << QStringLiteral("2020");
    }
    void unreadableTextIsRefusedNamingTheField()
    {
        QFETCH(QString, typed);
        ScriptedMessages messages;
        TypedDateEdit edit;
        edit.setFieldName(QStringLiteral("客户生日"));
        edit.setDate(QDate(2001, 1, 1));
        edit.show();
        edit.setFocus();
        typeOver(edit, typed);
        // QTRY waits through event processing in case the message comes later; exactly one must
        // appear.
        QTRY_COMPARE(messages.shown.size(), 1);
        QVERIFY2(messages.lastText().contains(QStringLiteral("客户生日")), qPrintable(messages.lastText()));
        // Never taken as another date: the field keeps the one it had.
        QCOMPARE(edit.date(), QDate(2001, 1, 1));
        // The restored text may also appear only after events are processed.
        QTRY_COMPARE(edit.lineEdit()->text(), QStringLiteral("2001-01-01"));
    }
};

// QTEST_MAIN builds the application and runs each private slot.
QTEST_MAIN(TestDateEdit)
#include "tst_dateedit.moc"
