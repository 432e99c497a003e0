// The customer import window: the command reads the chosen file, offers
// its headings in the map, and the dialog imports with progress and says
// how it went.
#include "SheetFixtures.h"
#include "TestSupport.h"

#include "core/db/Dataset.h"
#include "core/spreadsheet/SheetReader.h"
#include "ui/maintenance/U_Import.h"
#include "ui/widgets/DataGrid.h"

#include <QComboBox>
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
