// The customer import window: the command reads the chosen file, offers
// its headings in the map, and the dialog imports with progress and says
// how it went.
#include "SheetFixtures.h"
#include "TestSupport.h"

#include "core/db/Dataset.h"
#include "core/spreadsheet/SheetReader.h"
#include "ui/maintenance/U_Import.h"
#include "ui/widgets/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QTableWidget>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using SheetFixtures::Kind;

class TestImportWindow : public QObject
{
    Q_OBJECT

private slots:
    // The file's headings fill the map in order; the dialog imports every
    // row, its bar reaches the end and "开始(&S)" stays disabled.
    void importFromTheCommand()
    {
        TestHome home;
        const QString path = home.path() + QStringLiteral("客户.xlsx");
        SheetFixtures::Grid grid{{QStringLiteral("编号"), QStringLiteral("客户姓名"), QStringLiteral("级别")}};
        for (int i = 1; i <= 450; ++i)
            grid.append({QStringLiteral("KH%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("客户%1").arg(i),
                         QStringLiteral("金卡")});
        grid[300][0] = QStringLiteral("KH0001");
        QVERIFY(SheetFixtures::write(path, Kind::Xlsx, grid));

        ScriptedFiles files;
        files.names = {path};
        ScriptedMessages messages;
        QString label, heading3;
        int progressMax = -1, progressValue = -1;
        bool startEnabled = true;
        QTimer::singleShot(0, [&] {
            auto *dlg = qobject_cast<TFrm_Import *>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            label = dlg->Label_Count->text();
            Dataset *map = dlg->Qry_Import;
            map->moveTo(2);
            heading3 = map->fieldText(QStringLiteral("F_Field"));
            // The third caption (会员级别) gets the sheet's third heading; the
            // rest of the map is cleared so only three columns take part.
            home.exec(QStringLiteral("update T_Import set F_Field=' ' where ImportID>3"));
            if (!qEnvironmentVariableIsEmpty("AFTERSALES_GRAB_DIR")) {
                QCoreApplication::processEvents();
                dlg->grab().save(qEnvironmentVariable("AFTERSALES_GRAB_DIR") + QStringLiteral("/import.png"));
            }
            dlg->Btn_Start->click();
            progressMax = dlg->ProgressBar1->maximum();
            progressValue = dlg->ProgressBar1->value();
            startEnabled = dlg->Btn_Start->isEnabled();
            dlg->reject();
        });
        RunCustomerImport(nullptr);

        QCOMPARE(files.filtersSeen.value(0), QStringLiteral("Excel文件 (*.xls *.xlsx *.ods *.csv);;所有文件 (*.*)"));
        QCOMPARE(label, QStringLiteral("Excel中共有 450 条记录"));
        QCOMPARE(heading3, QStringLiteral("级别"));
        QCOMPARE(progressMax, 450);
        QCOMPARE(progressValue, 450);
        QVERIFY(!startEnabled);
        QCOMPARE(messages.texts(), QStringList({"导入数据完成,导入成功 449 条,导入失败 1 条"}));
        QCOMPARE(messages.shown.first().kind, Messages::Kind::Dialog);
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from Custom where Company1='金卡'")).toInt(), 449);
    }

    // Headings of the map the sheet lacks are named before the first row and
    // left out on 继续; existing numbers are updated when asked; every failed
    // row is listed with its reason and saved as CSV.
    void missingHeadingsUpdateAndFailures()
    {
        TestHome home;
        home.exec(QStringLiteral("insert into Custom (CustCode, Company) values ('KH1', '旧名')"));
        home.exec(QStringLiteral("update T_Import set F_Field=' ' where ImportID>2"));
        home.exec(QStringLiteral("update T_Import set F_Field='积分' where S_Field='mobile1'"));
        SheetData sheet;
        QString error;
        QVERIFY(SheetReader::parseCsv("编号,客户姓名\nKH1,张三\n,无号\nKH2,李四\n", &sheet, &error));
        sheet.finish();
        TFrm_Import dlg(sheet, QStringLiteral("custom"));
        dlg.show();

        ScriptedMessages messages;
        messages.answers = {Messages::Cancel};
        dlg.Btn_Start->click();
        QCOMPARE(messages.shown.value(0).text, QStringLiteral("表中没有这些列标题: 积分\n继续将不导入这些字段；取消可先修改字段对应。"));
        QVERIFY(dlg.Btn_Start->isEnabled());
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from Custom")).toInt(), 1);

        messages.shown.clear();
        messages.answers = {Messages::Continue};
        QTest::mouseClick(dlg.Check_Update, Qt::LeftButton, {}, QPoint(4, dlg.Check_Update->height() / 2));
        QVERIFY(dlg.Check_Update->isChecked());
        dlg.Btn_Start->click();
        QCOMPARE(messages.texts().value(1), QStringLiteral("导入数据完成,导入成功 1 条,更新 1 条,导入失败 1 条"));
        QCOMPARE(home.scalar(QStringLiteral("select Company from Custom where CustCode='KH1'")).toString(), QStringLiteral("张三"));
        QVERIFY(dlg.Grid_Failures->isVisible());
        QCOMPARE(dlg.Grid_Failures->rowCount(), 1);
        QCOMPARE(dlg.Grid_Failures->item(0, 0)->text(), QStringLiteral("3"));
        QCOMPARE(dlg.Grid_Failures->item(0, 1)->text(), QStringLiteral("编号不能为空"));
        if (!qEnvironmentVariableIsEmpty("AFTERSALES_GRAB_DIR"))
            dlg.grab().save(qEnvironmentVariable("AFTERSALES_GRAB_DIR") + QStringLiteral("/import-failures.png"));

        ScriptedFiles files;
        files.names = {home.path() + QStringLiteral("失败.csv")};
        dlg.Btn_SaveFailures->click();
        QFile saved(files.names.value(0, home.path() + QStringLiteral("失败.csv")));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(saved.readAll()), QStringLiteral("行,失败原因\r\n3,编号不能为空\r\n"));
    }

    // A file that cannot be read is refused with its reason before the
    // map, and the stored headings stay as they were.
    void unreadableFile()
    {
        TestHome home;
        const QString path = home.path() + QStringLiteral("坏.xlsx");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(SheetFixtures::zipArchive({{"readme.txt", "x"}}));
        f.close();
        const QStringList before = home.texts(QStringLiteral("select F_Field from T_Import order by ImportID"));
        ScriptedFiles files;
        files.names = {path};
        ScriptedMessages messages;
        RunCustomerImport(nullptr);
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY2(messages.lastText().startsWith(QStringLiteral("无法读取文件 ") + path + QStringLiteral(": 这是压缩包")),
                 qPrintable(messages.lastText()));
        QCOMPARE(home.texts(QStringLiteral("select F_Field from T_Import order by ImportID")), before);
    }

    // The heading column offers the sheet's headings; a pick is stored in
    // the map before the import reads it.
    void pickHeading()
    {
        TestHome home;
        SheetData sheet;
        QString error;
        SheetReader::parseCsv("编号,姓名\nKH1,张三\n", &sheet, &error);
        sheet.finish();
        home.exec(QStringLiteral("update T_Import set F_Field=' ' where ImportID>2"));
        TFrm_Import dlg(sheet, QStringLiteral("custom"));
        QCOMPARE(dlg.Grid_Import->columns().value(0).field.toLower(), QStringLiteral("fieldname"));
        QTableView *view = dlg.Grid_Import->view();
        dlg.show();
        const QModelIndex name = view->model()->index(1, 1);
        view->setCurrentIndex(name);   // opens the pick list
        auto *combo = view->findChild<QComboBox *>();
        QVERIFY(combo);
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->itemText(1), QStringLiteral("姓名"));
        combo->setCurrentIndex(1);
        view->itemDelegateForColumn(1)->setModelData(combo, view->model(), name);
        QVERIFY(!(view->model()->flags(view->model()->index(1, 0)) & Qt::ItemIsEditable));

        ScriptedMessages messages;
        dlg.Btn_Start->click();
        QCOMPARE(messages.texts(), QStringList({"导入数据完成,导入成功 1 条,导入失败 0 条"}));
        QCOMPARE(home.scalar(QStringLiteral("select Company from Custom where CustCode='KH1'")).toString(),
                 QStringLiteral("张三"));
        QCOMPARE(home.scalar(QStringLiteral("select F_Field from T_Import where ImportID=2")).toString(),
                 QStringLiteral("姓名"));
    }
};

QTEST_MAIN(TestImportWindow)
#include "tst_importwindow.moc"
