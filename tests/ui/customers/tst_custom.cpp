// The customer browser: its statements, the detail tabs and the quick filter.
#include "ui/widgets/DataGrid.h"
#include "core/base/Session.h"
#include "core/db/NameOrder.h"
#include "TestSupport.h"
#include "ui/customers/U_Custom.h"
#include "ui/customers/U_S_Cust.h"
#include "ui/shell/U_Main.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPdfWriter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

class TestCustomerBrowser : public QObject
{
    Q_OBJECT

    struct Fixture {
        TestHome home;
        ScriptedMessages messages;
        TFrm_Main main;
        Fixture(bool seeAll, bool searchRight = true)
        {
            // Three customers: KH0001 and KH0003 belong to the operator 小李, and KH0002 belongs to
            // 小张. Each test reads its expected lists from these rows.
            home.exec(QStringLiteral("insert into Custom (CustCode, Company, F_User, lianxi1) values ('KH0001', '王芳', '小李', '一路')"));
            home.exec(QStringLiteral("insert into Custom (CustCode, Company, F_User) values ('KH0002', 'O''Brien 李', '小张')"));
            home.exec(QStringLiteral("insert into Custom (CustCode, Company, F_User) values ('KH0003', '王小明', '小李')"));
            // Each row string is the values part of an insert. KH0001 gets one Contact and one
            // T_Schedule row from each operator, and KH0003 gets one of each from 小李. The
            // per-operator counts below are 2 and 1 when SeeAll is off, and 2 and 2 when it is on.
            for (const char *row : {"'KH0001', '小李'", "'KH0001', '小张'", "'KH0003', '小李'"}) {
                home.exec(QStringLiteral("insert into Contact (CustCode, F_User) values (%1)").arg(QString::fromUtf8(row)));
                home.exec(QStringLiteral("insert into T_Schedule (CustCode, F_User) values (%1)").arg(QString::fromUtf8(row)));
            }
            // KH0001's only bill belongs to 小张, so a bill list that showed only the operator's own
            // rows would be empty.
            home.exec(QStringLiteral("insert into T_Bill (CustCode, F_User) values ('KH0001', '小张')"));
            // CurrentOperator() is global state, so it is reset here before the fields are set.
            // Otherwise rights left over from an earlier fixture would carry into this test. All
            // rights start granted, and then the two under test are set.
            CurrentOperator() = TCurrentOperator();
            CurrentOperator().UserName = QStringLiteral("小李");
            CurrentOperator().Rights.fill(true);
            CurrentOperator().Rights[RightPos::SeeAll] = seeAll;
            CurrentOperator().Rights[RightPos::SearchCust] = searchRight;
            main.resize(1200, 700);
            // The browser window is looked up only after show(), so the main window is expected to
            // have opened it by this point.
            main.show();
        }
        TFrm_Custom *browser() { return main.findChildWindow<TFrm_Custom>(); }
        // Reads CustCode from every record of Qry_Cust in dataset order. The comparisons below
        // therefore check both the filter and the sort order.
        QStringList codes()
        {
            QStringList c;
            Dataset *ds = home.data()->Qry_Cust;
            for (int r = 0; r < ds->recordCount(); ++r)
                c << ds->value(r, QStringLiteral("CustCode")).toString();
            return c;
        }
    };

private slots:
    void listsFollowTheSeeAllRight()
    {
        for (bool seeAll : {true, false}) {
            Fixture f(seeAll);
            TFrm_Custom *b = f.browser();
            QVERIFY(b);
            QCOMPARE(b->windowTitle(), QStringLiteral("用户信息"));
            // The list is newest first by code. Without SeeAll it keeps only 小李's customers, so
            // KH0002 (owned by 小张) drops out.
            const QStringList expected = seeAll ? QStringList{QStringLiteral("KH0003"), QStringLiteral("KH0002"), QStringLiteral("KH0001")}
                                                : QStringList{QStringLiteral("KH0003"), QStringLiteral("KH0001")};
            QCOMPARE(f.codes(), expected);
            QCOMPARE(f.main.statusText(2), QStringLiteral("当前共有 %1 条用户记录").arg(expected.size()));
            // Moving the customer cursor drives the detail queries. KH0001 has contacts and
            // schedules from both operators, so the counts show whether SeeAll also limits the
            // details.
            f.home.data()->Qry_Cust->locate(QStringLiteral("CustCode"), QStringLiteral("KH0001"));
            QCOMPARE(f.home.data()->Qry_Contact->recordCount(), seeAll ? 2 : 1);
            QCOMPARE(f.home.data()->Qry_Schedule->recordCount(), seeAll ? 2 : 1);
            // The repair tab shows every operator's repairs of the customer.
            b->Tab_Detail->setCurrentIndex(1);
            // On tab 1 the count is 2 even without SeeAll, so this tab ignores the operator limit
            // that applied to the count read before.
            QCOMPARE(f.home.data()->Qry_Schedule->recordCount(), 2);
            b->Tab_Detail->setCurrentIndex(2);
            // The single bill belongs to 小张, yet it is shown to 小李 without SeeAll too. The column
            // check confirms the grid was set up for the bill query.
            QCOMPARE(f.home.data()->Qry_Bill->recordCount(), 1);
            QVERIFY(b->Grid_Bill->columnCount() > 0);
            // Selecting another customer re-reads the loaded details.
            f.home.data()->Qry_Cust->locate(QStringLiteral("CustCode"), QStringLiteral("KH0003"));
            // KH0003 has one schedule row and no bill. These counts show that the open detail
            // queries followed the new cursor position.
            QCOMPARE(f.home.data()->Qry_Schedule->recordCount(), 1);
            QCOMPARE(f.home.data()->Qry_Bill->recordCount(), 0);
        }
    }

    // Each row gives a field caption, the typed text and the expected codes in list order. Every
    // row searches the company name against the three fixture customers.
    void quickFilter_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("empty text lists all") << QStringLiteral("客户姓名") << QString()
                                              << QStringList{QStringLiteral("KH0003"), QStringLiteral("KH0002"), QStringLiteral("KH0001")};
        QTest::newRow("part of a name, newest first") << QStringLiteral("客户姓名") << QStringLiteral("王")
                                                      << QStringList{QStringLiteral("KH0003"), QStringLiteral("KH0001")};
        QTest::newRow("a quote in the text") << QStringLiteral("客户姓名") << QStringLiteral("O'B")
                                             << QStringList{QStringLiteral("KH0002")};
        // The leading blank is kept, so " 李" matches only 'O''Brien 李', where a space comes before
        // 李. '王芳' has no such space.
        QTest::newRow("the text as typed, blanks included") << QStringLiteral("客户姓名") << QStringLiteral(" 李")
                                                            << QStringList{QStringLiteral("KH0002")};
        QTest::newRow("a percent sign finds nothing more") << QStringLiteral("客户姓名") << QStringLiteral("%%x")
                                                           << QStringList();
        // No company contains '%'. An empty result therefore shows the sign was compared as a
        // literal character and not used as a wildcard that matches everything.
        QTest::newRow("a percent sign is no wildcard") << QStringLiteral("客户姓名") << QStringLiteral("%") << QStringList();
        // As a wildcard, '_' would match '王芳' and '王小明'. The empty result shows it is compared
        // literally.
        QTest::newRow("an underscore is no wildcard") << QStringLiteral("客户姓名") << QStringLiteral("王_") << QStringList();
        QTest::newRow("a backslash is itself") << QStringLiteral("客户姓名") << QStringLiteral("\\") << QStringList();
    }
    void quickFilter()
    {
        QFETCH(QString, caption);
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        Fixture f(true);
        TFrm_Custom *b = f.browser();
        // The caption combo is filled explicitly before it is searched with findText. Without this
        // step findText would return -1 and leave the combo with no field chosen.
        b->fillSearchFields();
        b->Combo_Field->setCurrentIndex(b->Combo_Field->findText(caption));
        b->Edit_Text->setText(text);
        b->Btn_SearchClick();
        // A shown message would mean the search failed. Its text is printed to make a failure
        // readable.
        QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.lastText()));
        QCOMPARE(f.codes(), codes);
        QCOMPARE(f.main.statusText(2), QStringLiteral("当前共有 %1 条用户记录").arg(codes.size()));
        // Refresh keeps the filter.
        f.home.exec(QStringLiteral("insert into Custom (CustCode, Company) values ('KH0009', 'O''Brien 李王')"));
        f.home.data()->Qry_Cust->refresh();
        // Only KH0001's membership is compared. If the refresh dropped the filter, KH0001 would
        // come back in the rows that exclude it.
        QCOMPARE(f.codes().contains(QStringLiteral("KH0001")), codes.contains(QStringLiteral("KH0001")));
    }

    // Enter in the search text filters like the button, and only with the
    // search right that enables it.
    void enterFiltersOnlyWithTheSearchRight()
    {
        for (bool searchRight : {true, false}) {
            // Without the search right, Btn_Search is disabled and Return in the text box leaves
            // all three customers listed. With the right, '王芳' in the default field leaves one.
            // The button state is checked again to show that Return did not change it.
            Fixture f(true, searchRight);
            TFrm_Custom *b = f.browser();
            QCOMPARE(b->Btn_Search->isEnabled(), searchRight);
            b->Edit_Text->setText(QStringLiteral("王芳"));
            QTest::keyClick(b->Edit_Text, Qt::Key_Return);
            QVERIFY(f.messages.shown.isEmpty());
            QCOMPARE(f.codes().size(), searchRight ? 1 : 3);
            QCOMPARE(b->Btn_Search->isEnabled(), searchRight);
        }
    }

    // The T_FieldShow row behind the caption is changed to a text that is not a plain column name.
    // The search must show exactly one message naming the caption, leave the button enabled, and
    // keep all three customers in the table.
    void aBadMetadataRowIsReportedNotRun()
    {
        Fixture f(true);
        f.home.exec(QStringLiteral("update T_FieldShow set Field='Company; drop table Custom' where TableName='Custom' and Name='客户姓名'"));
        TFrm_Custom *b = f.browser();
        b->fillSearchFields();
        b->Combo_Field->setCurrentIndex(b->Combo_Field->findText(QStringLiteral("客户姓名")));
        b->Edit_Text->setText(QStringLiteral("王"));
        b->Btn_SearchClick();
        QCOMPARE(f.messages.shown.size(), 1);
        QVERIFY(f.messages.lastText().contains(QStringLiteral("客户姓名")));
        QVERIFY(b->Btn_Search->isEnabled());
        QCOMPARE(f.home.scalar(QStringLiteral("select count(*) from Custom")).toInt(), 3);
    }

    // "刷新" of each grid's popup menu: the query again with its statement
    // (the quick filter stays), a failure reported rather than passed over.
    void refreshReopensAndReportsAFailure()
    {
        Fixture f(true);
        TFrm_Custom *b = f.browser();
        // Finds the 刷新 action in the popup menus that are direct children of the given widget. It
        // returns null if no such menu or action exists.
        auto refreshOf = [](QWidget *menuOwner) -> QAction * {
            for (QMenu *m : menuOwner->findChildren<QMenu *>(Qt::FindDirectChildrenOnly))
                for (QAction *a : m->actions())
                    if (a->text() == u"刷新")
                        return a;
            return nullptr;
        };
        // The default search field is used here, so '王' keeps KH0003 and KH0001 and drops KH0002.
        b->Edit_Text->setText(QStringLiteral("王"));
        b->Btn_SearchClick();
        f.home.exec(QStringLiteral("insert into Custom (CustCode, Company) values ('KH0009', '王九')"));
        QVERIFY(NameOrder::upgrade(f.home.data()->ADOConnection1()));   // its keys, as our workstation writes them
        QAction *refresh = refreshOf(b);
        QVERIFY(refresh);
        refresh->trigger();
        // KH0009 (王九) appears after the refresh while KH0002 stays out. This shows the query was
        // rerun with its filter and its newest-first order.
        QCOMPARE(f.codes(), (QStringList{QStringLiteral("KH0009"), QStringLiteral("KH0003"), QStringLiteral("KH0001")}));
        QVERIFY(f.messages.shown.isEmpty());
        // A sorted list stays sorted, its title still marked.
        b->Grid_Cust->setSortMarkers({{QStringLiteral("CustCode"), false}});
        refresh->trigger();
        QCOMPARE(f.codes(), (QStringList{QStringLiteral("KH0001"), QStringLiteral("KH0003"), QStringLiteral("KH0009")}));
        QCOMPARE(b->Grid_Cust->sortMarkers().size(), 1);
        QCOMPARE(b->Grid_Cust->sortMarkers().first().field, QStringLiteral("CustCode"));
        b->Tab_Detail->setCurrentIndex(2);
        // Renaming the table makes the bill query fail when it is reopened. The bill grid's own
        // refresh must then show one message.
        f.home.exec(QStringLiteral("alter table T_Bill rename to T_Bill_old"));
        QAction *refreshBills = refreshOf(b->Grid_Bill->parentWidget());
        QVERIFY(refreshBills);
        refreshBills->trigger();
        QCOMPARE(f.messages.shown.size(), 1);
    }

    // The record commands' shortcuts work while the focus is in the search
    // text, where it often is after an editor closes; the text box's own
    // editing keys (Ctrl+A selects all) stay its own.
    void shortcutsReachTheCommandsFromTheSearchText_data()
    {
        // The title is the window title of the modal dialog the shortcut is expected to open. An
        // empty title means no dialog opens and the key stays with the text box.
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("title");
        QTest::newRow("Ctrl+A selects the text") << int(Qt::Key_A) << QString();
        QTest::newRow("Ctrl+E edits") << int(Qt::Key_E) << QStringLiteral("编辑用户信息");
    }
    void shortcutsReachTheCommandsFromTheSearchText()
    {
        QFETCH(int, key);
        QFETCH(QString, title);
        Fixture f(true);
        TFrm_Custom *b = f.browser();
        // Shortcuts are delivered only to the active window, so the test waits for activation
        // before sending keys.
        QVERIFY(QTest::qWaitForWindowActive(&f.main));
        b->Edit_Text->setFocus();
        b->Edit_Text->setText(QStringLiteral("王"));
        QString opened;
        // The zero-delay timer fires inside the dialog's own event loop, if a dialog opens. It
        // records the dialog's title and closes it so keyClick can return.
        QTimer::singleShot(0, [&] {
            if (QWidget *dlg = QApplication::activeModalWidget()) {
                opened = dlg->windowTitle();
                dlg->close();
            }
        });
        // The selection is cleared first. Any selected text afterwards must then come from Ctrl+A
        // and not from setText.
        b->Edit_Text->deselect();
        QTest::keyClick(b->Edit_Text, Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(opened, title);
        QCOMPARE(b->Edit_Text->text(), QStringLiteral("王"));
        // Ctrl+A selects the whole text. Ctrl+E leaves the text and its empty selection as they
        // were.
        QCOMPARE(b->Edit_Text->selectedText(), title.isEmpty() ? QStringLiteral("王") : QString());
    }

    void customerListCommandReloadsWithoutOrder()
    {
        // Without SeeAll, the reloaded list may hold only 小李's two customers.
        Fixture f(false);
        f.browser()->Edit_Text->setText(QStringLiteral("王芳"));
        f.browser()->Btn_SearchClick();
        QCOMPARE(f.codes().size(), 1);
        QCOMPARE(f.main.statusText(2), QStringLiteral("当前共有 1 条用户记录"));
        f.main.action(QStringLiteral("M_CustList"))->trigger();
        // The command drops the filter and returns the codes in rising order, not the browser's
        // usual newest-first order.
        QCOMPARE(f.codes(), (QStringList{QStringLiteral("KH0001"), QStringLiteral("KH0003")}));
        // The status bar counts the list shown, not the filtered one before it.
        QCOMPARE(f.main.statusText(2), QStringLiteral("当前共有 2 条用户记录"));
        // Only one subwindow exists, so the command reused the open browser and did not open a
        // second one.
        QCOMPARE(f.main.mdiArea()->subWindowList().size(), 1);
        if (!qEnvironmentVariableIsEmpty("AFTERSALES_GRAB_DIR"))
            f.main.grab().save(qEnvironmentVariable("AFTERSALES_GRAB_DIR") + QStringLiteral("/browser.png"));
        // The count follows the window in front: a search window's result,
        // then the browser's list again when it comes back to the front.
        f.main.action(QStringLiteral("SearchCust"))->trigger();
        // The search window shows its own count text, without the word 用户. The later checks can
        // therefore tell which window set the status bar.
        auto *search = f.main.findChildWindow<TFrm_S_Cust>();
        QVERIFY(search);
        search->Edit_Company->setText(QStringLiteral("王小明"));
        search->Btn_SearchClick();
        QCOMPARE(f.main.statusText(2), QStringLiteral("当前共有 1 条记录"));
        f.main.ShowChild<TFrm_Custom>();
        QCOMPARE(f.main.statusText(2), QStringLiteral("当前共有 2 条用户记录"));
        f.main.ShowChild<TFrm_S_Cust>();
        QCOMPARE(f.main.statusText(2), QStringLiteral("当前共有 1 条记录"));
    }

    // The home window as a shop sees it, for a look (and the README picture).
    void homeWindowLooksTidy()
    {
        // The test only writes pictures, so it is skipped unless a directory to write them to is
        // set.
        if (qEnvironmentVariableIsEmpty("AFTERSALES_GRAB_DIR"))
            QSKIP("set AFTERSALES_GRAB_DIR to look at the window");
        TestHome home;
        ScriptedMessages messages;
        // Each row holds nine values in the order of the insert's placeholders below. The empty
        // strings leave memo1 blank for those customers.
        const char *customers[][9] = {
            {"KH0001", "王芳", "金卡会员", "女", "1985-03-08", "03-08", "13800001111", "一号柜", "钻戒保养"},
            {"KH0002", "李强", "普通会员", "男", "1979-07-21", "07-21", "13900002222", "二号柜", ""},
            {"KH0003", "曾晓燕", "钻石会员", "女", "1990-12-12", "12-12", "13700003333", "一号柜", "喜欢铂金款式"},
            {"KH0004", "单志明", "银卡会员", "男", "1982-01-15", "01-15", "13600004444", "三号柜", ""},
        };
        for (const auto &c : customers)
            home.exec(QStringLiteral("insert into Custom (CustCode, Company, Company1, depart, installdate, sr, tm, "
                                     "lianxi1, memo1, F_User) values (?,?,?,?,?,?,?,?,?,'Admin')"),
                      utf8Values(c));
        const char *visits[][5] = {
            {"KH0003", "2026-11-20", "小李", "已回访", "询问佩戴情况，客户反映戒指略松。"},
            {"KH0003", "2026-12-01", "小张", "未回访", "提醒客户年底免费清洗保养。"},
        };
        for (const auto &v : visits)
            home.exec(QStringLiteral("insert into Contact (CustCode, Birthday, Name, zt, memo2, F_User) values (?,?,?,?,?,'Admin')"),
                      utf8Values(v));
        // The operator is reset and given every right, SeeAll included, so the window shows all
        // four customers.
        CurrentOperator() = TCurrentOperator();
        CurrentOperator().UserName = QStringLiteral("Admin");
        CurrentOperator().Rights.fill(true);
        TFrm_Main main;
        main.resize(1200, 700);
        main.show();
        // KH0003 is selected so the detail grid shows its two visits in the picture.
        home.data()->Qry_Cust->locate(QStringLiteral("CustCode"), QStringLiteral("KH0003"));
        main.grab().save(qEnvironmentVariable("AFTERSALES_GRAB_DIR") + QStringLiteral("/home.png"));
        // The printed list, as the print preview shows it.
        QPdfWriter pdf(qEnvironmentVariable("AFTERSALES_GRAB_DIR") + QStringLiteral("/customer-list.pdf"));
        // A4 landscape with zero margins, so the rendered grid can use the whole page.
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
        main.findChildWindow<TFrm_Custom>()->Grid_Cust->render(&pdf, QStringLiteral("用户信息"));
    }
};

QTEST_MAIN(TestCustomerBrowser)
#include "tst_custom.moc"
