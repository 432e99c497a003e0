#pragma once
#include <QDate>
#include <QDialog>
#include <functional>

class DataGrid;
class Dataset;
class QCheckBox;
class QPushButton;

// The layout and behaviour both reminder windows share: the grid fills the
// window, a bottom panel holds the tick box that makes the window open by
// itself after login (written at once to Config.ini), "刷新(&R)",
// "打印(&P)" and "退出(&Q)". Showing it stops the main window's reminder
// timer until the next login.
class ReminderWindow : public QDialog
{
    Q_OBJECT
public:
    DataGrid *Grid = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *Btn_Refresh = nullptr, *Btn_Print = nullptr, *Btn_Exit = nullptr;
    Dataset *Qry = nullptr;

    // The day the lists are for, read at each showing and refresh.
    std::function<QDate()> Today = [] { return QDate::currentDate(); };

    // The Config.ini key (section "other") of the tick box.
    QString settingKey() const { return m_settingKey; }
    void Btn_RefreshClick();
    void Btn_PrintClick();

protected:
    ReminderWindow(QWidget *parent, const QString &caption, const QString &tickText, const QString &settingKey,
                   const QString &gridKey);
    virtual bool openList(const QDate &day) = 0;

private:
    void FormShow();
    void reload();
    QString m_caption, m_settingKey, m_gridKey;
};

// The return-visit reminder: the visits whose reminder date is today.
class TFrm_Awoke : public ReminderWindow
{
    Q_OBJECT
public:
    explicit TFrm_Awoke(QWidget *parent = nullptr);

protected:
    bool openList(const QDate &day) override;
};
