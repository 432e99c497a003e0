// Deleting customers: each with its visits, repairs, complaints, sales bills
// and bill lines, one transaction per customer, the ordinary user's check.
#include "ui/customers/DeleteCustomers.h"
#include "ui/widgets/DataGrid.h"
#include "core/base/Session.h"
#include "TestSupport.h"
#include "ui/customers/U_Custom.h"
#include "ui/shell/U_Main.h"

#include <QAction>
#include <QHash>
#include <QItemSelectionModel>
#include <QMdiSubWindow>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

namespace {

// The question before deleting names the customers that will go.
QString question(const QStringList &codes)
{
    static const QHash<QString, QString> names{{QStringLiteral("C1"), QStringLiteral("王芳")},
                                               {QStringLiteral("C2"), QStringLiteral("O'Brien")},
                                               {QStringLiteral("C3"), QStringLiteral("李强")}};
    const QString consequence = QStringLiteral("相关用户的销售信息,维修信息,回访信息,投诉信息将一并删除");
    QStringList named;
    for (const QString &code : codes)
        named << code + u' ' + names.value(code);
    if (codes.size() == 1)
        return QStringLiteral("确定要删除 %1 的用户记录吗？%2").arg(named.first(), consequence);
    return QStringLiteral("确定要删除选中的 %1 个用户记录吗？（%2）%3").arg(codes.size()).arg(named.join(QStringLiteral("、")), consequence);
}
const QString kNotYours = QStringLiteral("不是你的用户，你没有权限删除！");

// Three customers with records hanging on them; C1 has two sales bills of
// two lines each. The browser lists them newest first: C3, C2, C1.
struct Fixture {
    TestHome home;
    ScriptedMessages messages;
    TFrm_Main main;

    explicit Fixture(int permit = 0)
    {
        const char *customers[][3] = {{"C1", "王芳", "小李"}, {"C2", "O'Brien", "小张"}, {"C3", "李强", "小李"}};
        for (const auto &c : customers) {
            const QString code = QString::fromLatin1(c[0]);
            home.exec(QStringLiteral("insert into Custom (CustCode, Company, F_User) values (?, ?, ?)"),
                      {code, QString::fromUtf8(c[1]), QString::fromUtf8(c[2])});
            for (const char *table : {"Contact", "Contact", "T_Schedule", "T_Bill"})
                home.exec(QStringLiteral("insert into %1 (CustCode) values (?)").arg(QLatin1String(table)), {code});
        }
        for (const char *bill : {"C1:XS1", "C1:XS2", "C2:XS3"}) {
            const QStringList parts = QString::fromLatin1(bill).split(u':');
            home.exec(QStringLiteral("insert into T_SALE (CustCode, BillCode) values (?, ?)"), {parts[0], parts[1]});
            for (int line = 0; line < 2; ++line)
                home.exec(QStringLiteral("insert into T_SALEDetail (BillCode, GoodsCode) values (?, 'G1')"), {parts[1]});
        }
        CurrentOperator() = TCurrentOperator();
        CurrentOperator().UserName = QStringLiteral("小李");
        CurrentOperator().Permit = permit;
        CurrentOperator().Rights.fill(true);
        main.resize(1000, 600);
        main.show();
    }

    TFrm_Custom *browser() { return main.findChildWindow<TFrm_Custom>(); }
    Dataset *list() { return home.data()->Qry_Cust; }

    // Marks the customers in the browser's grid in the given order, leaving
    // the current customer where it is.
    void mark(const QStringList &codes)
    {
        QTableView *view = browser()->Grid_Cust->view();
        view->clearSelection();
        for (const QString &code : codes) {
            const int row = int(listed().indexOf(code));
            QVERIFY(row >= 0);
            view->selectionModel()->select(view->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    void deleteCommand()
    {
        QAction *a = main.action(QStringLiteral("DelCust"));
        QVERIFY(a && a->isEnabled());
        a->trigger();
    }
    // Customers left, and for each what still hangs on it.
    QString remaining() { return home.customerRecords(); }
    QStringList listed()
    {
        QStringList codes;
        for (int r = 0; r < list()->recordCount(); ++r)
            codes << list()->value(r, QStringLiteral("CustCode")).toString();
        return codes;
    }
};

} // namespace

class TestDeleteCustomers : public QObject
{
    Q_OBJECT

private slots:
    // With nothing marked, or with the browser closed, the current customer
    // alone goes, with both its bills and their lines.
    void currentCustomerWithEverything_data()
    {
        QTest::addColumn<bool>("browserOpen");
        QTest::newRow("from the browser") << true;
        QTest::newRow("browser closed") << false;
    }
    void currentCustomerWithEverything()
    {
        QFETCH(bool, browserOpen);
        Fixture f;
        QCOMPARE(f.remaining(), QStringLiteral("C1:21124 C2:21112 C3:21100"));
        if (!browserOpen) {
            f.main.mdiArea()->closeAllSubWindows();
            QVERIFY(!TFrm_Custom::instance());
        }
        QVERIFY(f.list()->locate(QStringLiteral("CustCode"), QStringLiteral("C1")));
        f.deleteCommand();
        QCOMPARE(f.messages.texts(), QStringList{question({QStringLiteral("C1")})});
        QCOMPARE(f.messages.shown.first().title, QStringLiteral("警告"));
        QCOMPARE(f.remaining(), QStringLiteral("C2:21112 C3:21100"));
        QCOMPARE(f.listed(), (QStringList{QStringLiteral("C3"), QStringLiteral("C2")}));
        // The detail lists follow the customer now current.
        QCOMPARE(f.home.data()->Qry_Contact->recordCount(), 2);
        QVERIFY(f.list()->fieldText(QStringLiteral("CustCode")) != u"C1");
    }

    // Keys move the mark with the current row: after a click on C2 and a
    // move, Delete takes the customer whose records show, and nothing else.
    void keyMovesThenDeleteTakeTheCustomerShown_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("remaining");
        const int ctrl = int(Qt::ControlModifier);
        QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << ctrl << "C3" << "C1:21124 C2:21112";
        QTest::newRow("Ctrl+End") << int(Qt::Key_End) << ctrl << "C1" << "C2:21112 C3:21100";
        QTest::newRow("Ctrl+Up") << int(Qt::Key_Up) << ctrl << "C3" << "C1:21124 C2:21112";
        QTest::newRow("Ctrl+Down") << int(Qt::Key_Down) << ctrl << "C1" << "C2:21112 C3:21100";
        QTest::newRow("Down") << int(Qt::Key_Down) << 0 << "C1" << "C2:21112 C3:21100";
        QTest::newRow("no move") << 0 << 0 << "C2" << "C1:21124 C3:21100";
    }
    void keyMovesThenDeleteTakeTheCustomerShown()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, shown);
        QFETCH(QString, remaining);
        Fixture f;
        QTableView *view = f.browser()->Grid_Cust->view();
        QCOMPARE(f.listed(), (QStringList{QStringLiteral("C3"), QStringLiteral("C2"), QStringLiteral("C1")}));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 1)).center());
        QCOMPARE(f.list()->fieldText(QStringLiteral("CustCode")), QStringLiteral("C2"));
        if (key)
            QTest::keyClick(view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(f.list()->fieldText(QStringLiteral("CustCode")), shown);
        QCOMPARE(f.home.data()->Qry_Contact->fieldText(QStringLiteral("CustCode")), shown);
        QTest::keyClick(view, Qt::Key_Delete);
        QCOMPARE(f.messages.texts(), QStringList{question({shown})});
        QCOMPARE(f.remaining(), remaining);
    }

    void answeringNoDeletesNothing()
    {
        Fixture f;
        f.mark({QStringLiteral("C1"), QStringLiteral("C2")});
        f.messages.answers = {Messages::No};
        f.deleteCommand();
        QCOMPARE(f.messages.texts(), QStringList{question({QStringLiteral("C1"), QStringLiteral("C2")})});
        QCOMPARE(f.remaining(), QStringLiteral("C1:21124 C2:21112 C3:21100"));
        QCOMPARE(f.listed().size(), 3);
    }

    // Each marked customer in its own transaction: the second fails on its
    // last bill line, keeps everything it had, and the third still goes.
    void aFailureRollsBackOnlyThatCustomer()
    {
        Fixture f;
        f.home.refuseChange("delete", "T_SALEDetail", "old.BillCode='XS3'", "line locked");
        f.mark({QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3")});
        QCOMPARE(f.browser()->markedCustomerRows().size(), 3);
        f.deleteCommand();
        QCOMPARE(f.messages.texts().size(), 2);
        QCOMPARE(f.messages.texts().first(), question({QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3")}));
        // The failure names the customer kept and why.
        QVERIFY2(f.messages.lastText().startsWith(QStringLiteral("删除记录失败!\nC2 O'Brien: "))
                     && f.messages.lastText().contains(QStringLiteral("line locked")),
                 qPrintable(f.messages.lastText()));
        QCOMPARE(f.messages.shown.last().kind, Messages::Kind::Dialog);
        QCOMPARE(f.messages.shown.last().icon, Messages::Icon::Question);
        QCOMPARE(f.remaining(), QStringLiteral("C2:21112"));
        QCOMPARE(f.listed(), QStringList{QStringLiteral("C2")});
    }

    // A customer without a number owns no records: the records without a
    // number stay for the other customers without one.
    void aCustomerWithoutNumberTakesNoSharedRecords()
    {
        Fixture f;
        f.home.exec(QStringLiteral("insert into Custom (CustCode, Company, F_User) values ('', '无号甲', '小李')"));
        f.home.exec(QStringLiteral("insert into Custom (CustCode, Company, F_User) values ('', '无号乙', '小李')"));
        f.home.exec(QStringLiteral("insert into Contact (CustCode) values ('')"));
        f.list()->refresh();
        QVERIFY(f.list()->locate(QStringLiteral("Company"), QStringLiteral("无号甲")));
        f.deleteCommand();
        QCOMPARE(f.home.scalar(QStringLiteral("select count(*) from Custom where Company='无号甲'")).toInt(), 0);
        QCOMPARE(f.home.scalar(QStringLiteral("select count(*) from Contact where CustCode=''")).toInt(), 1);
        QCOMPARE(f.home.scalar(QStringLiteral("select count(*) from Custom where Company='无号乙'")).toInt(), 1);
    }

    // An ordinary user: every chosen customer is checked, the others'
    // customers are skipped and the skip said once.
    void ordinaryUserDeletesOnlyOwnCustomers_data()
    {
        QTest::addColumn<QStringList>("marked");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("remaining");
        QTest::newRow("own current customer") << QStringList() << "C1" << QStringList{question({"C1"})}
                                              << "C2:21112 C3:21100";
        QTest::newRow("another's current customer") << QStringList() << "C2" << QStringList{kNotYours}
                                                    << "C1:21124 C2:21112 C3:21100";
        QTest::newRow("another's among the marked, current own")
            << QStringList{"C1", "C2", "C3"} << "C3" << QStringList{kNotYours, question({"C1", "C3"})} << "C2:21112";
        QTest::newRow("own among the marked, current another's")
            << QStringList{"C3", "C2"} << "C2" << QStringList{kNotYours, question({"C3"})} << "C1:21124 C2:21112";
    }
    void ordinaryUserDeletesOnlyOwnCustomers()
    {
        QFETCH(QStringList, marked);
        QFETCH(QString, current);
        QFETCH(QStringList, texts);
        QFETCH(QString, remaining);
        Fixture f(1);
        QVERIFY(f.list()->locate(QStringLiteral("CustCode"), current));
        f.mark(marked);
        f.deleteCommand();
        QCOMPARE(f.messages.texts(), texts);
        QCOMPARE(f.remaining(), remaining);
    }
};

QTEST_MAIN(TestDeleteCustomers)
#include "tst_delcust.moc"
