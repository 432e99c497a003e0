// What the four combined-search windows share, each opened by its command
// from the main window: one window a class, shown maximised; the opening
// list; nothing filled says "没有查询项目!" and keeps the result; the count
// on the status bar; the grid's pop-up menu.
#include "TestSupport.h"
#include "core/db/Dataset.h"
#include "ui/customers/U_S_Cust.h"
#include "ui/service/U_A_relation.h"
#include "ui/service/U_S_hf.h"
#include "ui/service/U_S_ts.h"
#include "ui/shell/U_Main.h"
#include "ui/widgets/DataGrid.h"

#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace {

SearchWindow *openedBy(TFrm_Main &main, const QString &command)
{
    main.action(command)->trigger();
    QMdiSubWindow *sub = main.mdiArea()->activeSubWindow();
    return sub ? qobject_cast<SearchWindow *>(sub->widget()) : nullptr;
}

void seedOneOfEach(TestHome &home)
{
    home.exec(QStringLiteral("insert into Custom (CustCode, Company, F_User) values ('C1', '王芳', '老板')"));
    home.exec(QStringLiteral("insert into Contact (CustCode, Name, F_User) values ('C1', '王芳', '老板')"));
    home.exec(QStringLiteral("insert into T_Schedule (CustCode, Company, F_User) values ('C1', '王芳', '老板')"));
    home.exec(QStringLiteral("insert into T_Bill (CustCode, CustName, F_User) values ('C1', '王芳', '老板')"));
}

} // namespace

class TestSearchWindows : public QObject
{
    Q_OBJECT
private slots:
    void sharedBehaviour_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("className");
        QTest::newRow("customers") << "SearchCust" << "TFrm_S_Cust";
        QTest::newRow("repairs") << "Searchwx" << "TFrm_A_relation";
        QTest::newRow("visits") << "shf" << "TFrm_S_hf";
        QTest::newRow("complaints") << "s_ts" << "TFrm_S_ts";
    }
    void sharedBehaviour()
    {
        QFETCH(QString, command);
        QFETCH(QString, className);
        TestHome home;
        ScriptedMessages messages;
        seedOneOfEach(home);
        loginAs(home, QStringLiteral("老板"), QStringLiteral("超级管理员"));
        TFrm_Main main;
        main.show();
        const int before = int(main.mdiArea()->subWindowList().size());

        SearchWindow *w = openedBy(main, command);
        QVERIFY(w);
        QCOMPARE(QString::fromLatin1(w->metaObject()->className()), className);
        QVERIFY(main.mdiArea()->activeSubWindow()->isMaximized());
        QCOMPARE(openedBy(main, command), w);
        QCOMPARE(main.mdiArea()->subWindowList().size(), before + 1);

        // The opening list holds the seeded record.
        QVERIFY(w->result()->isOpen());
        QCOMPARE(w->result()->recordCount(), 1);

        // Nothing filled: the plain message, and the result stays.
        w->Btn_Clear->click();
        messages.shown.clear();
        w->Btn_Search->click();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("没有查询项目!")});
        QCOMPARE(messages.shown.first().kind, Messages::Kind::Plain);
        QCOMPARE(w->result()->recordCount(), 1);

        // The grid's pop-up menu offers the column dialog, saving and refresh.
        QStringList entries;
        for (QMenu *menu : w->findChildren<QMenu *>())
            for (QAction *a : menu->actions())
                entries << a->text();
        for (const char *entry : {"设置列显示", "保存列属性", "刷新"})
            QVERIFY2(entries.contains(QString::fromUtf8(entry)), entry);
        QVERIFY(w->grid()->view()->contextMenuPolicy() == Qt::CustomContextMenu);
    }
};

QTEST_MAIN(TestSearchWindows)
#include "tst_searchwindows.moc"
