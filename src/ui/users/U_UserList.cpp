/*
 * Shows operators and roles on two tabs of a modal dialog. Each list row keeps its numeric ID in
 * the Qt::UserRole data of column 0, and editing and deleting read it from there. Operators load
 * when the dialog is built, on the context-menu entry, and whenever the editor reports a save.
 * Roles load each time their tab is shown. Adding and editing go through a modal TFrm_UserLimit,
 * and deleting goes through UserRights::deleteOperator, whose outcome picks the message shown.
 */
#include "ui/users/U_UserList.h"

#include "core/base/Session.h"
#include "core/db/DatabaseError.h"
#include "core/db/U_Data.h"
#include "core/users/UserRights.h"
#include "ui/users/U_UserLimit.h"
#include "ui/widgets/Messages.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Builds a flat list with one caption per column and a custom context-menu policy, so that
// customContextMenuRequested is emitted instead of a built-in menu. Widths are applied to columns
// in order: width 0 goes to column 0, and so on.
QTreeWidget *reportList(const QStringList &captions, const QList<int> &widths, QWidget *parent)
{
    auto *list = new QTreeWidget(parent);
    list->setHeaderLabels(captions);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    for (int i = 0; i < widths.size(); ++i)
        list->setColumnWidth(i, widths[i]);
    return list;
}

// A head and shoulders, coloured for operators who can log in and grey for
// those who cannot.
QIcon operatorIcon(bool canLogIn)
{
    // Draws on a transparent 16×16 pixmap, so only the circle and the rounded body are painted in
    // the chosen colour.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = canLogIn ? QColor(0x2f, 0x6d, 0xb5) : QColor(0xa0, 0xa0, 0xa0);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(5, 1, 6, 6));
    p.drawRoundedRect(QRectF(2, 8, 12, 7), 3, 3);
    return QIcon(pixmap);
}

} // namespace

TFrm_UserList::TFrm_UserList(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("用户权限管理"));

    PageControl1 = new QTabWidget(this);
    ListView1 = reportList({QStringLiteral("编号"), QStringLiteral("用户姓名"), QStringLiteral("角色"),
                            QStringLiteral("用户描述")},
                           {60, 110, 100, 220}, PageControl1);
    ListView2 = reportList({QStringLiteral("编号"), QStringLiteral("角色名称"), QStringLiteral("角色描述")},
                           {60, 130, 300}, PageControl1);
    PageControl1->addTab(ListView1, QStringLiteral("用户列表"));
    PageControl1->addTab(ListView2, QStringLiteral("角色列表"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(QStringLiteral("刷新"), this, &TFrm_UserList::LoadUsers);
    // Only the operator list gets the menu; the click point is in viewport coordinates and is
    // mapped to the screen before exec.
    connect(ListView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->exec(ListView1->viewport()->mapToGlobal(pos)); });

    Btn_Add = new QPushButton(QStringLiteral("新建&A"), this);
    Btn_Edit = new QPushButton(QStringLiteral("修改&E"), this);
    Btn_Del = new QPushButton(QStringLiteral("删除&D"), this);
    Btn_Quit = new QPushButton(QStringLiteral("退出&Q"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // With auto-default off, a focused button does not become the dialog's default, so Enter does
    // not press it.
    for (QPushButton *b : {Btn_Add, Btn_Edit, Btn_Del, Btn_Quit}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
    resize(560, 380);

    connect(Btn_Add, &QPushButton::clicked, this, &TFrm_UserList::Btn_AddClick);
    connect(Btn_Edit, &QPushButton::clicked, this, &TFrm_UserList::Btn_EditClick);
    connect(Btn_Del, &QPushButton::clicked, this, &TFrm_UserList::Btn_DelClick);
    connect(Btn_Quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFrm_UserList::PageControl1Change);
    // Both lists share editItem, which decides between operator and role by the list that owns the
    // item.
    for (QTreeWidget *list : {ListView1, ListView2})
        connect(list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { editItem(item); });

    // Roles are not loaded here; PageControl1Change loads them when their tab is opened.
    LoadUsers();
}

void TFrm_UserList::LoadUsers()
{
    // Cleared first, so a failed query leaves an empty list rather than stale rows.
    ListView1->clear();
    QSqlQuery q(Frm_Data()->ADOConnection1());
    if (!q.exec(QStringLiteral("select UserID, UserName, PartName, Remark, IsUser from admin order by UserID"))) {
        Messages::error(DatabaseError::userText(q.lastError()), this);
        return;
    }
    while (q.next()) {
        auto *item = new QTreeWidgetItem(ListView1, {q.value(0).toString(), q.value(1).toString(),
                                                      q.value(2).toString(), q.value(3).toString()});
        // The UserID is stored as an int for later edit and delete; column 4 (IsUser) only chooses
        // the icon colour.
        item->setData(0, Qt::UserRole, q.value(0).toInt());
        item->setIcon(0, operatorIcon(q.value(4).toBool()));
    }
}

void TFrm_UserList::LoadRoles()
{
    ListView2->clear();
    QSqlQuery q(Frm_Data()->ADOConnection1());
    if (!q.exec(QStringLiteral("select PartID, PartName from T_Part order by PartID"))) {
        Messages::error(DatabaseError::userText(q.lastError()), this);
        return;
    }
    while (q.next()) {
        // Only PartID and PartName are selected, so the description column stays empty.
        auto *item = new QTreeWidgetItem(ListView2, {q.value(0).toString(), q.value(1).toString(), QString()});
        item->setData(0, Qt::UserRole, q.value(0).toInt());
    }
}

void TFrm_UserList::PageControl1Change(int index)
{
    // Tab 0 is the operator list; New and Delete apply only there, and the role list is reloaded
    // on every visit to its tab.
    const bool operators = index == 0;
    Btn_Add->setVisible(operators);
    Btn_Del->setVisible(operators);
    if (!operators)
        LoadRoles();
}

void TFrm_UserList::Btn_AddClick()
{
    // NewOperator is opened with ID 0; a save reloads the operator list.
    TFrm_UserLimit dlg(TFrm_UserLimit::Mode::NewOperator, 0, this);
    connect(&dlg, &TFrm_UserLimit::saved, this, &TFrm_UserList::LoadUsers);
    dlg.exec();
}

void TFrm_UserList::Btn_EditClick()
{
    // Edit acts on the list of the visible tab; with no current item, editItem returns at once.
    QTreeWidget *list = PageControl1->currentIndex() == 0 ? ListView1 : ListView2;
    editItem(list->currentItem());
}

void TFrm_UserList::editItem(QTreeWidgetItem *item)
{
    if (!item)
        return;
    // The mode follows the list that holds the item, and the stored ID becomes the editor's key;
    // after a save, the operator list is reloaded in either mode.
    const bool role = item->treeWidget() == ListView2;
    TFrm_UserLimit dlg(role ? TFrm_UserLimit::Mode::EditRole : TFrm_UserLimit::Mode::EditOperator,
                       item->data(0, Qt::UserRole).toInt(), this);
    connect(&dlg, &TFrm_UserLimit::saved, this, &TFrm_UserList::LoadUsers);
    dlg.exec();
}

void TFrm_UserList::Btn_DelClick()
{
    // Deleting always works on the operator list and only after the user answers Yes.
    QTreeWidgetItem *item = ListView1->currentItem();
    if (!item)
        return;
    if (Messages::box(this, QStringLiteral("您确认要删除该用户吗？"), QStringLiteral("警告"), Messages::Icon::Question,
                      Messages::Yes | Messages::No)
        != Messages::Yes)
        return;
    const int userId = item->data(0, Qt::UserRole).toInt();
    QString error;
    // The logged-in operator's name is passed, so deleteOperator can report Outcome::Self instead
    // of deleting that account.
    const UserRights::Outcome outcome =
            UserRights::deleteOperator(Frm_Data()->ADOConnection1(), userId, CurrentOperator().UserName, &error);
    const QString warning = QStringLiteral("警告");
    switch (outcome) {
    case UserRights::Outcome::Done:
        // On success the row is removed locally without a reload; the refusal outcomes change
        // nothing and only explain why.
        delete item;
        Messages::plain(QStringLiteral("删除用户成功!"), this);
        return;
    case UserRights::Outcome::Administrator:
        Messages::box(this, QStringLiteral("这是系统管理员帐号，不能删除"), warning, Messages::Icon::Warning);
        return;
    case UserRights::Outcome::Self:
        Messages::box(this, QStringLiteral("不能删除当前登录的用户"), warning, Messages::Icon::Warning);
        return;
    case UserRights::Outcome::LastManager:
        Messages::box(this, QStringLiteral("至少要保留一个可以管理用户权限的用户，不能删除"), warning,
                      Messages::Icon::Warning);
        return;
    default:
        // Any other outcome is logged with its error text, and the list is reloaded so it matches
        // the database again.
        qWarning("deleting operator %d failed: %s", userId, qPrintable(error));
        Messages::plain(QStringLiteral("删除用户失败!"), this);
        LoadUsers();
        return;
    }
}
