// Company information and option settings: trimmed saves into the one-row
// settings tables, repeated saves, and the title at the next start.
#include "TestSupport.h"
#include "ui/shell/U_Main.h"
#include "core/base/SoftInfo.h"
#include "ui/reference/U_optionsetup.h"
#include "ui/reference/U_softinfo.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

// Each case builds its own TestHome, whose settings tables already hold the shipped row the first
// checks read. Where a dialog may speak, it also builds a ScriptedMessages, which collects the
// shown messages for the checks instead of showing them.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    // Opens with the stored row, saves trimmed texts into the same row, and
    // says so every time it is saved.
    void companySavesTrimmedTextsRepeatedly()
    {
        // The home opens with one Info row holding the placeholder company name that the dialog
        // shows at once.
        TestHome home;
        ScriptedMessages messages;
        TFrm_Softinfo dlg;
        QCOMPARE(dlg.Edit_Company->text(), QStringLiteral("XX珠宝有限公司"));
        // The company field accepts at most 50 characters.
        QCOMPARE(dlg.Edit_Company->maxLength(), 50);

        // Each text gets leading or trailing blanks, one a tab, so the stored row proves that
        // every field is trimmed and not only the company.
        dlg.Edit_Company->setText(QStringLiteral("  金福珠宝  "));
        dlg.Edit_Regname->setText(QStringLiteral("\t李四 "));
        dlg.Edit_Address->setText(QStringLiteral(" 中山路1号"));
        dlg.Edit_Postcode->setText(QStringLiteral("100000 "));
        dlg.Edit_tel->setText(QStringLiteral(" 010-1234567"));
        dlg.Edit_fax->setText(QStringLiteral("010-7654321  "));
        dlg.Btn_OKClick();
        // The second save changes only the address, so it must update the row the first save
        // wrote.
        dlg.Edit_Address->setText(QStringLiteral("中山路2号 "));
        dlg.Btn_OKClick();

        // Each OK click gives its own success message, so two clicks give two.
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("修改成功!"), QStringLiteral("修改成功!")}));
        // The success message is of the plain kind, not one that asks a question.
        QCOMPARE(messages.shown[0].kind, Messages::Kind::Plain);
        // A count of 1 after two saves shows the second save updated the row instead of adding
        // one.
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from Info")).toInt(), 1);
        // Joining all six fields with '|' checks them in one value; the address comes from the
        // second save, the rest from the first.
        QCOMPARE(home.scalar(QStringLiteral("select Company || '|' || Regname || '|' || Address || '|' || Postcode"
                                            " || '|' || tel || '|' || fax from Info")).toString(),
                 QStringLiteral("金福珠宝|李四|中山路2号|100000|010-1234567|010-7654321"));
    }

    // With the Info row gone, the dialog opens empty, the first save inserts the row and the
    // second updates it, still leaving one row.
    void companyOnAnEmptyTableAddsTheRow()
    {
        TestHome home;
        ScriptedMessages messages;
        // The row is deleted before the dialog is built, because the dialog reads the row when it
        // opens.
        home.exec(QStringLiteral("delete from Info"));
        TFrm_Softinfo dlg;
        QVERIFY(dlg.Edit_Company->text().isEmpty());
        dlg.Edit_Company->setText(QStringLiteral(" 新店 "));
        dlg.Btn_OKClick();
        // The second click finds the row the first one inserted and updates it.
        dlg.Btn_OKClick();
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("修改成功!"), QStringLiteral("修改成功!")}));
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from Info")).toInt(), 1);
        QCOMPARE(home.scalar(QStringLiteral("select Company from Info")).toString(), QStringLiteral("新店"));
    }

    // The name is stored trimmed and the menu switches (off as shipped)
    // with it; the next opening shows what was saved.
    void optionsSaveNameAndMenuSwitches_data()
    {
        // There is no row with both switches off, because the shipped state is already off and
        // off, as the first checks of the test show.
        QTest::addColumn<bool>("stats");
        QTest::addColumn<bool>("printing");
        QTest::newRow("statistics only") << true << false;
        QTest::newRow("printing only") << false << true;
        QTest::newRow("both") << true << true;
    }
    void optionsSaveNameAndMenuSwitches()
    {
        QFETCH(bool, stats);
        QFETCH(bool, printing);
        TestHome home;
        ScriptedMessages messages;
        {
            Tfrm_optionsetup dlg;
            QCOMPARE(dlg.Edit_SoftName->text(), QStringLiteral("售后服务管理系统"));
            QVERIFY(!dlg.Chk_ShowStats->isChecked());
            QVERIFY(!dlg.Chk_ShowPrinting->isChecked());
            dlg.Edit_SoftName->setText(QStringLiteral("  金福售后  "));
            dlg.Chk_ShowStats->setChecked(stats);
            dlg.Chk_ShowPrinting->setChecked(printing);
            // The warranty opens at 12 months as shipped; setting it to 18 lets the reopened
            // dialog prove the months are stored too.
            QCOMPARE(dlg.Spin_Warranty->value(), 12);
            dlg.Spin_Warranty->setValue(18);
            dlg.Btn_SaveClick();
            dlg.Btn_SaveClick();
        }
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("修改成功"), QStringLiteral("修改成功")}));
        QCOMPARE(home.scalar(QStringLiteral("select SoftName from T_SoftInfo")).toString(), QStringLiteral("金福售后"));
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from T_SoftInfo")).toInt(), 1);
        // readSoftInfo reads the switches straight from the connection, apart from any dialog.
        const SoftInfo switches = readSoftInfo(home.data()->ADOConnection1());
        QCOMPARE(switches.statistics, stats);
        QCOMPARE(switches.printing, printing);

        Tfrm_optionsetup again;
        QCOMPARE(again.Edit_SoftName->text(), QStringLiteral("金福售后"));
        QCOMPARE(again.Chk_ShowStats->isChecked(), stats);
        QCOMPARE(again.Chk_ShowPrinting->isChecked(), printing);
        QCOMPARE(again.Spin_Warranty->value(), 18);
    }

    // The running main window keeps its title; the next one shows the new name.
    void titleChangesAtTheNextStart()
    {
        TestHome home;
        ScriptedMessages messages;
        // The window is held in a unique_ptr so it can be destroyed before the next main window is
        // built.
        auto running = std::make_unique<TFrm_Main>();
        running->show();
        // Only the start of the title is compared, because the title goes on after the version.
        QVERIFY(running->windowTitle().startsWith(QStringLiteral("售后服务管理系统 V1.0")));

        Tfrm_optionsetup dlg;
        dlg.Edit_SoftName->setText(QStringLiteral("金福售后"));
        dlg.Btn_SaveClick();
        // Saving does not touch the title of a window that is already open.
        QVERIFY(running->windowTitle().startsWith(QStringLiteral("售后服务管理系统 V1.0")));
        running.reset();

        // A new main window reads the stored name when it is built.
        TFrm_Main next;
        next.show();
        QVERIFY(next.windowTitle().startsWith(QStringLiteral("金福售后 V1.0")));
    }

    void grab()
    {
        // The screenshots are written only when AFTERSALES_GRAB_DIR names a directory; otherwise
        // the case is skipped.
        if (qEnvironmentVariableIsEmpty("AFTERSALES_GRAB_DIR"))
            QSKIP("set AFTERSALES_GRAB_DIR to look at the dialogs");
        TestHome home;
        const QString dir = qEnvironmentVariable("AFTERSALES_GRAB_DIR");
        TFrm_Softinfo company;
        company.show();
        company.grab().save(dir + QStringLiteral("/company.png"));
        Tfrm_optionsetup options;
        options.show();
        options.grab().save(dir + QStringLiteral("/options.png"));
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
