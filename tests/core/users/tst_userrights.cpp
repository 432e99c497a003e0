// Operators, roles and rights: the copy of a role's rights, the tree written
// back, the price right, and who may be deleted or demoted.
#include "core/db/BoundStatement.h"
#include "core/db/DatabaseError.h"
#include "TestHome.h"

#include "core/base/PasswordHash.h"
#include "core/base/Session.h"
#include "core/users/UserRights.h"

#include <QSqlQuery>
#include <QTest>

using UserRights::Outcome;

namespace {

const QString kSuper = QStringLiteral("超级管理员");
const QString kOrdinary = QStringLiteral("普通用户");

// Authority and Tag of a role's or operator's rows in creation order, as
// "code:authority/tag".
QStringList rightsRows(TestHome &home, const QString &table, const QString &nameColumn, const QString &name,
                       const QString &key)
{
    // Table, name column and order key are pasted into the SQL text because identifiers cannot be
    // bound; only the name is a bound value, so callers pass fixed table and column names.
    QSqlQuery q(home.data()->ADOConnection1());
    q.prepare(QStringLiteral("select Code, Authority, Tag from %1 where %2=? order by %3").arg(table, nameColumn, key));
    q.addBindValue(name);
    q.exec();
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1:%2/%3").arg(q.value(0).toString()).arg(q.value(1).toInt()).arg(q.value(2).toInt());
    return rows;
}

// Ordering by ID gives the role's rows in the order they were inserted.
QStringList roleRows(TestHome &home, const QString &role)
{
    return rightsRows(home, QStringLiteral("T_PartAuthority"), QStringLiteral("PartName"), role, QStringLiteral("ID"));
}

QStringList operatorRows(TestHome &home, const QString &name)
{
    // Operator rows are ordered by UserAuthorityID, their insertion order, so they can be compared
    // position by position with roleRows.
    return rightsRows(home, QStringLiteral("T_UserAuthority"), QStringLiteral("UserName"), name,
                      QStringLiteral("UserAuthorityID"));
}

int userIdOf(TestHome &home, const QString &name)
{
    return home.scalar(QStringLiteral("select UserID from admin where UserName=?"), {name}).toInt();
}

// The tree of an operator's rows with one node's state changed.
QList<UserRights::NodeState> treeWith(TestHome &home, UserRights::Table table, const QString &name,
                                      const QString &code, int state)
{
    // Every node keeps its stored tag except the row whose code equals code, which takes state. An
    // empty code changes no node unless some row has an empty code. A failed read stops the run
    // with qFatal, because QVERIFY cannot be used in a function that returns a list.
    QList<UserRights::TreeRow> rows;
    QString error;
    if (!UserRights::readTree(home.data()->ADOConnection1(), table, name, &rows, &error))
        qFatal("%s", qPrintable(error));
    QList<UserRights::NodeState> nodes;
    for (const UserRights::TreeRow &row : rows)
        nodes.append({row.nodeCode, row.code == code ? state : row.tag});
    return nodes;
}

int shownPriceColumns(TestHome &home)
{
    // Counts price columns currently shown. These are the DotSize 1 or 3 columns that priceRight
    // counts in total.
    return home.scalar(QStringLiteral("select count(*) from T_FieldShow where (DotSize=1 or DotSize=3) and Show=1")).toInt();
}

} // namespace

class TestUserRights : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and resets the global current operator, so a login set by
    // one test cannot carry into the next.
    void init() { CurrentOperator() = TCurrentOperator(); }

    void newOperator_data()
    {
        // role is handed to addOperator, model names the role whose rows the new operator must
        // copy, and permit is the Permit expected in admin.
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("permit");
        QTest::newRow("ordinary") << kOrdinary << kOrdinary << 1;
        QTest::newRow("super") << kSuper << kSuper << 0;
        QTest::newRow("own role") << QStringLiteral("店长") << QStringLiteral("店长") << 0;
    }
    // The new operator can log in and has exactly his role's rows, in the
    // role table's order, so his right positions are the role's.
    void newOperator()
    {
        QFETCH(QString, role);
        QFETCH(QString, model);
        QFETCH(int, permit);
        TestHome home;
        // The own role is built from the super role's rows with Authority flipped and inserted in
        // descending ID order. Its rows therefore differ from both seeded roles in values and in
        // order.
        if (role == u"店长") {
            home.exec(QStringLiteral("insert into T_Part (PartName) values ('店长')"));
            // Rows stored out of code order: the copy keeps the table's order.
            home.exec(QStringLiteral("insert into T_PartAuthority (PartName, Code, FunctionName, Authority, Tag) "
                                     "select '店长', Code, FunctionName, 1 - Authority, Tag from T_PartAuthority "
                                     "where PartName='超级管理员' order by ID desc"));
        }
        QString error;
        // The name is given with surrounding spaces but looked up later as '小王', so addOperator
        // must trim it; the password keeps its inner space.
        QCOMPARE(UserRights::addOperator(home.data()->ADOConnection1(),
                                         {QStringLiteral(" 小王 "), QStringLiteral("pw 1"), role, QStringLiteral("柜台")},
                                         &error),
                 Outcome::Done);
        compareRow(home.row(QStringLiteral("select * from admin where UserName='小王'")),
                   {{"Permit", permit}, {"PartName", role}, {"Remark", QStringLiteral("柜台")}, {"IsUser", 1}});
        const QString stored = home.scalar(QStringLiteral("select Password from admin where UserName='小王'")).toString();
        // The stored password must be a hash, not the typed text, and must verify against the
        // typed text.
        QVERIFY(PasswordHash::isHash(stored));
        QVERIFY(PasswordHash::matches(stored, QStringLiteral("pw 1")));
        QCOMPARE(operatorRows(home, QStringLiteral("小王")), roleRows(home, model));

        // LoadRights reads the rights of the operator set here. Right n must equal the Authority
        // of the role's n-th row by ID; the loop stops at whichever ends first, the rows or
        // RightCount.
        CurrentOperator().UserName = QStringLiteral("小王");
        CurrentOperator().UserID = home.scalar(QStringLiteral("select UserID from admin where UserName='小王'")).toInt();
        QVERIFY(LoadRights(home.data()->ADOConnection1()));
        QSqlQuery q(home.data()->ADOConnection1());
        q.exec(QStringLiteral("select Authority from T_PartAuthority where PartName='%1' order by ID").arg(model));
        for (int position = 1; q.next() && position <= TCurrentOperator::RightCount; ++position)
            QCOMPARE(CurrentOperator().right(position), q.value(0).toBool());
    }

    void newOperatorRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("outcome");
        // A name of spaces only counts as empty, the same trimming as in newOperator.
        QTest::newRow("no name") << "  " << kOrdinary << int(Outcome::NameEmpty);
        QTest::newRow("no role") << "小王" << "" << int(Outcome::RoleEmpty);
        QTest::newRow("name taken") << "Admin" << kOrdinary << int(Outcome::NameTaken);
        // Name clashes are found regardless of letter case.
        QTest::newRow("name taken in another case") << "admin" << kOrdinary << int(Outcome::NameTaken);
        QTest::newRow("longer than a session keeps") << "欧阳一二三四五六七八九" << kOrdinary << int(Outcome::NameTooLong);
    }
    void newOperatorRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, role);
        QFETCH(int, outcome);
        TestHome home;
        QString error;
        QCOMPARE(int(UserRights::addOperator(home.data()->ADOConnection1(), {name, QString(), role, QString()}, &error)),
                 outcome);
        // After any refusal, admin still holds only the seeded Admin row, and no rights rows exist
        // for anyone else.
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from admin")).toInt(), 1);
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from T_UserAuthority where UserName<>'Admin'")).toInt(), 0);
    }

    // Another writer's operator of a taken name, in any case, is refused by
    // the database itself.
    void anOperatorNameIsStoredOnce()
    {
        TestHome home;
        QString error;
        // The insert goes around addOperator, so only the database can reject 'ADMIN' as a copy of
        // 'Admin'. isDuplicate then has to recognise the error text.
        QVERIFY(!BoundStatement::exec(home.data()->ADOConnection1(),
                                      QStringLiteral("insert into admin (UserName, IsUser) values ('ADMIN', 1)"), {}, &error));
        QVERIFY(DatabaseError::isDuplicate(error));
    }

    void nodeCodes_data()
    {
        QTest::addColumn<int>("node");
        QTest::addColumn<QString>("code");
        // The cases fit zero-padding to an even number of digits: 1 becomes 01 and 813 becomes
        // 0813, while 10 and 1201 stay as they are.
        QTest::newRow("function") << 813 << "0813";
        QTest::newRow("group") << 1 << "01";
        QTest::newRow("two digits") << 10 << "10";
        QTest::newRow("four digits") << 1201 << "1201";
    }
    void nodeCodes()
    {
        QFETCH(int, node);
        QFETCH(QString, code);
        QCOMPARE(UserRights::codeOfNode(node), code);
    }

    // Unticking one function: its right goes, its Tag is 1, and its group
    // is partly checked with its right unchanged.
    void untickFunction()
    {
        TestHome home;
        loginAs(home, QStringLiteral("店员"), kSuper);
        const QStringList before = operatorRows(home, QStringLiteral("店员"));
        QList<UserRights::NodeState> tree = treeWith(home, UserRights::Table::Operator, QStringLiteral("店员"),
                                                     QStringLiteral("0102"), 1);
        // Node 0 is the group 01. It is set to 3 by hand, the partly ticked state the tree would
        // show once one of its functions is unticked.
        tree[0].state = 3;   // the group 01, as the tree shows it
        QString error;
        QVERIFY(UserRights::writeTree(home.data()->ADOConnection1(), UserRights::Table::Operator,
                                      QStringLiteral("店员"), tree, &error));
        QStringList expected = before;
        // Checks the starting rows first so the expected edits mean something: the group and both
        // functions begin with right 1 and tag 2.
        QCOMPARE(expected.mid(0, 3), QStringList({"01:1/2", "0101:1/2", "0102:1/2"}));
        // Tag 3 leaves the group's right as it was. Tag 1 clears the function's right to 0.
        expected[0] = QStringLiteral("01:1/3");
        expected[2] = QStringLiteral("0102:0/1");
        QCOMPARE(operatorRows(home, QStringLiteral("店员")), expected);
    }

    // Rows are matched to nodes by position and confirmed by code: a row
    // whose node has another code keeps its values.
    void rowsConfirmedByCode()
    {
        TestHome home;
        const QString role = kOrdinary;
        // An empty code leaves the tree as stored.
        QList<UserRights::NodeState> tree = treeWith(home, UserRights::Table::Role, role, QString(), 0);
        const QStringList before = roleRows(home, role);
        for (UserRights::NodeState &node : tree)
            node.state = 1;
        // After the removal, node i is paired with row i for the first two rows only. From there
        // on, row 2 meets row 3's node, and so on; every code differs, so those rows are skipped.
        tree.removeAt(2);   // every node after the second is one row late
        QString error;
        QVERIFY(UserRights::writeTree(home.data()->ADOConnection1(), UserRights::Table::Role, role, tree, &error));
        const QStringList after = roleRows(home, role);
        // section keeps the code part before the colon. Only the first two rows become unticked,
        // with right 0 and tag 1.
        QCOMPARE(after[0], before[0].section(u':', 0, 0) + QStringLiteral(":0/1"));
        QCOMPARE(after[1], before[1].section(u':', 0, 0) + QStringLiteral(":0/1"));
        QCOMPARE(after.mid(2), before.mid(2));
    }

    // Saving applies the logged-in operator's price right to every grid's
    // price columns.
    void priceRight()
    {
        TestHome home;
        loginAs(home, QStringLiteral("店员"), kOrdinary);
        const int priceColumns =
                home.scalar(QStringLiteral("select count(*) from T_FieldShow where DotSize=1 or DotSize=3")).toInt();
        // Guards the later equality: without price columns, "all shown" and "none shown" would
        // both be zero.
        QVERIFY(priceColumns > 0);
        const QSqlDatabase db = home.data()->ADOConnection1();
        QString error;
        // 0813 is the right that pricesNeedTheirRight also removes to keep prices out of the
        // export.
        home.exec(QStringLiteral("update T_UserAuthority set Authority=0 where UserName='店员' and Code='0813'"));
        // Saving the ordinary role's tree unchanged, with 店员 as the logged-in operator, applies
        // his price right; having lost 0813, he gets every price column hidden.
        QCOMPARE(UserRights::updateRole(db, 2, treeWith(home, UserRights::Table::Role, kOrdinary, QString(), 0),
                                        QStringLiteral("店员"), &error),
                 Outcome::Done);
        QCOMPARE(shownPriceColumns(home), 0);
        // Admin holds the price right, so every price column is shown again.
        QVERIFY(UserRights::applyPriceRight(db, QStringLiteral("Admin"), &error));
        QCOMPARE(shownPriceColumns(home), priceColumns);
        // An unknown operator is not an error. He counts as lacking the right, so every price
        // column is hidden.
        QVERIFY(UserRights::applyPriceRight(db, QStringLiteral("没有此人"), &error));
        QCOMPARE(shownPriceColumns(home), 0);
    }

    // The edit keeps the stored password when the box is empty and hashes a
    // typed one; the role sets the permit.
    void editOperator()
    {
        TestHome home;
        QString error;
        const QSqlDatabase db = home.data()->ADOConnection1();
        QCOMPARE(UserRights::addOperator(db, {QStringLiteral("小王"), QStringLiteral("old"), kSuper, QString()}, &error),
                 Outcome::Done);
        const int id = userIdOf(home, QStringLiteral("小王"));
        const QString stored = home.scalar(QStringLiteral("select Password from admin where UserID=?"), {id}).toString();
        // An empty password keeps the stored hash. 小王 was added as super, so Permit must follow
        // the new ordinary role to 1, and 0103 is unticked.
        UserRights::OperatorChange change{id, QString(), kOrdinary, QStringLiteral("夜班"),
                                          treeWith(home, UserRights::Table::Operator, QStringLiteral("小王"),
                                                   QStringLiteral("0103"), 1)};
        QCOMPARE(UserRights::updateOperator(db, change, QStringLiteral("Admin"), &error), Outcome::Done);
        compareRow(home.row(QStringLiteral("select * from admin where UserID=?"), {id}),
                   {{"Password", stored}, {"Permit", 1}, {"PartName", kOrdinary}, {"Remark", QStringLiteral("夜班")}});
        QVERIFY(operatorRows(home, QStringLiteral("小王")).contains(QStringLiteral("0103:0/1")));

        // A typed password replaces the stored one with a hash that verifies against it.
        change.password = QStringLiteral("new");
        QCOMPARE(UserRights::updateOperator(db, change, QStringLiteral("Admin"), &error), Outcome::Done);
        const QString changed = home.scalar(QStringLiteral("select Password from admin where UserID=?"), {id}).toString();
        QVERIFY(PasswordHash::matches(changed, QStringLiteral("new")));
    }

    // Nobody takes away his own right to manage operators, and someone who
    // can log in always keeps it; a refused save changes nothing.
    void managersKept()
    {
        TestHome home;
        const QSqlDatabase db = home.data()->ADOConnection1();
        QString error;
        QCOMPARE(UserRights::addOperator(db, {QStringLiteral("经理"), QString(), kSuper, QString()}, &error), Outcome::Done);
        const int admin = UserRights::AdministratorId;
        const int manager = userIdOf(home, QStringLiteral("经理"));
        const QString manageCode = QStringLiteral("0501");
        // Builds a change that keeps the super role but unticks the manage right 0501 in the
        // target's tree, saved on behalf of current.
        auto demote = [&](int id, const QString &name, const QString &current) {
            const UserRights::OperatorChange change{id, QString(), kSuper, QString(),
                                                    treeWith(home, UserRights::Table::Operator, name, manageCode, 1)};
            return UserRights::updateOperator(db, change, current, &error);
        };
        // A joined snapshot of Admin's rows proves that the refused save below writes nothing.
        const QString adminBefore = operatorRows(home, QStringLiteral("Admin")).join(u' ');
        QCOMPARE(demote(admin, QStringLiteral("Admin"), QStringLiteral("Admin")), Outcome::Self);
        QCOMPARE(operatorRows(home, QStringLiteral("Admin")).join(u' '), adminBefore);

        // 经理 may demote Admin. After that 经理 is the only holder of 0501, so neither demoting nor
        // deleting him is allowed.
        QCOMPARE(demote(admin, QStringLiteral("Admin"), QStringLiteral("经理")), Outcome::Done);
        QCOMPARE(demote(manager, QStringLiteral("经理"), QStringLiteral("Admin")), Outcome::LastManager);
        // The refused demotion left 经理's 0501 row with right 1 and tag 2.
        QVERIFY(operatorRows(home, QStringLiteral("经理")).contains(manageCode + QStringLiteral(":1/2")));
        QCOMPARE(UserRights::deleteOperator(db, manager, QStringLiteral("Admin"), &error), Outcome::LastManager);
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from admin")).toInt(), 2);
    }

    void deleteOperator()
    {
        TestHome home;
        const QSqlDatabase db = home.data()->ADOConnection1();
        QString error;
        QCOMPARE(UserRights::addOperator(db, {QStringLiteral("小王"), QString(), kOrdinary, QString()}, &error), Outcome::Done);
        const int id = userIdOf(home, QStringLiteral("小王"));
        // The administrator cannot be deleted by anyone. When he deletes himself, Administrator is
        // returned rather than Self.
        QCOMPARE(UserRights::deleteOperator(db, UserRights::AdministratorId, QStringLiteral("Admin"), &error),
                 Outcome::Administrator);
        QCOMPARE(UserRights::deleteOperator(db, UserRights::AdministratorId, QStringLiteral("小王"), &error),
                 Outcome::Administrator);
        QCOMPARE(UserRights::deleteOperator(db, id, QStringLiteral("小王"), &error), Outcome::Self);
        QCOMPARE(UserRights::deleteOperator(db, id, QStringLiteral("Admin"), &error), Outcome::Done);
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from admin where UserID=?"), {id}).toInt(), 0);
        // Deleting an operator also removes his rights rows, while Admin's rows stay.
        QCOMPARE(operatorRows(home, QStringLiteral("小王")), QStringList());
        QVERIFY(!operatorRows(home, QStringLiteral("Admin")).isEmpty());
    }
};

QTEST_MAIN(TestUserRights)
#include "tst_userrights.moc"
