#pragma once
#include "ui/widgets/Shell.h"

#include <QPointer>
#include <QWidget>

class CheckedDateEdit;
class ColumnChooserDialog;
class DataGrid;
class Dataset;
class QGridLayout;
class QLabel;
class QToolButton;
class SearchStatement;

// What every combined-search window shares: a criteria panel with the
// buttons "查询&F", "清空&D", "Excel", "打印&P" and "退出&Q" beside it, above a
// read-only configurable grid over a result of the window's own. The grid's
// popup menu offers "设置列显示" (one column dialog at a time), "保存列属性"
// and "刷新"; clicking the column titles sorts the result. The window shows
// maximised in the frame, opens its first list when first shown, and
// searches by the combined-search rule: nothing filled says "没有查询项目!"
// and keeps the previous result.
class SearchWindow : public QWidget, public StatusCountWindow
{
    Q_OBJECT
public:
    ~SearchWindow() override;

    DataGrid *grid() const { return m_grid; }
    Dataset *result() const { return m_result; }
    const QString &gridKey() const { return m_gridKey; }

    // "刷新": the current statement again, the columns bound afresh, the sort
    // markers of the columns still shown kept.
    void refreshList();
    void Btn_ExcelClick();
    void Btn_PrintClick();
    // Closes the window and the frame's sub-window holding it.
    void closeWindow();
    // "当前共有 N 条记录" for the result shown, when the window counts.
    void showStatusCount() override;

    QToolButton *Btn_Search = nullptr, *Btn_Clear = nullptr, *Btn_Excel = nullptr, *Btn_Print = nullptr,
                *Btn_Exit = nullptr;

protected:
    struct Setup {
        QString caption;       // the window's caption
        QString resultName;    // the name of its result query
        QString gridKey;       // the column layout of its grid
        QString printTitle;    // the title of the printed list
        bool countOnStatusBar = true;   // "当前共有 N 条记录" after a search
    };
    SearchWindow(const Setup &setup, QWidget *parent);

    // Places the criteria beside the buttons (in rows of buttonsPerRow) and
    // the grid below them.
    void setCriteria(QWidget *criteria, int buttonsPerRow = 5);
    // A caption beside a criterion, right-aligned.
    static QLabel *criteriaLabel(QWidget *parent, const QString &text);
    // Puts a criterion with its caption into the pair of grid columns
    // 2 * pair and 2 * pair + 1 of a row.
    static void placeCriterion(QGridLayout *grid, int row, int pair, const QString &caption, QWidget *input);
    // A date range starting on the first of this month and ending today,
    // neither end ticked.
    static void startDateRange(CheckedDateEdit *from, CheckedDateEdit *to);

    // The first list of the window; a failure is reported.
    bool openList(const QString &sql, const QVariantMap &params = {});
    // Runs a search by the combined-search rule; false when nothing was run
    // or the statement failed (then the grid is left empty).
    bool runSearch(const SearchStatement &statement);

    // Fills the window when it is first shown.
    virtual void FormShow() = 0;

private:
    void bindColumns();
    void showColumnDialog();

    Setup m_setup;
    QString m_gridKey;
    Dataset *m_result;
    DataGrid *m_grid;
    QPointer<ColumnChooserDialog> m_columnDialog;
};
