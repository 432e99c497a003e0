/*
 * Edits a category tree stored in the table named by TableName: the tree sits on the left, code,
 * name and warranty fields on the right, and a toolbar switches between browsing and a single
 * pending edit. TableName, Caption and Mode must be set before the first show, because showEvent
 * reads them once to load the tree. A click fills the fields from a node. AddNode and
 * Btn_EditClick set m_editing and leave browsing, then Btn_SaveClick writes through CategoryTree
 * and updates the tree item in place, while Btn_CancelClick returns to browsing. The top-level
 * item stands for the whole tree and carries no code.
 */
#include "ui/customers/U_tree.h"
#include "core/customers/CategoryTree.h"
#include "core/db/U_Data.h"
#include "ui/widgets/CategoryTreeView.h"
#include "ui/widgets/Messages.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {
// Shows an information box titled "提示", used for refusals the user can correct.
void info(QWidget *owner, const QString &text)
{
    Messages::box(owner, text, QStringLiteral("提示"), Messages::Icon::Information);
}
} // namespace

TFrm_Tree::TFrm_Tree(QWidget *parent) : QDialog(parent)
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Act_AddSibling = new QAction(QStringLiteral("新增同级节点"), this);
    Act_AddSibling->setShortcut(Qt::Key_F3);
    Act_AddChild = new QAction(QStringLiteral("新增下级节点"), this);
    Act_AddChild->setShortcut(Qt::Key_F4);
    auto *addMenu = new QMenu(this);
    addMenu->addAction(Act_AddSibling);
    addMenu->addAction(Act_AddChild);
    Act_Add = new QAction(QStringLiteral("新增&A"), this);
    Act_Add->setMenu(addMenu);
    ToolBar1->addAction(Act_Add);
    // widgetForAction returns the button the toolbar made for Act_Add. The cast is checked, and
    // MenuButtonPopup lets its main part trigger Act_Add while its arrow opens the sibling/child
    // menu.
    Btn_Add = qobject_cast<QToolButton *>(ToolBar1->widgetForAction(Act_Add));
    if (Btn_Add)
        Btn_Add->setPopupMode(QToolButton::MenuButtonPopup);
    // Adding the two actions to the dialog itself keeps F3 and F4 active even though the actions
    // sit only in a popup menu.
    addActions({Act_AddSibling, Act_AddChild});
    Act_Edit = ToolBar1->addAction(QStringLiteral("编辑&E"));
    Act_Delete = ToolBar1->addAction(QStringLiteral("删除&D"));
    Act_Save = ToolBar1->addAction(QStringLiteral("保存&S"));
    Act_Cancel = ToolBar1->addAction(QStringLiteral("取消&C"));
    Act_Select = ToolBar1->addAction(QStringLiteral("选择&C"));
    Act_Refresh = ToolBar1->addAction(QStringLiteral("刷新&R"));
    Act_Exit = ToolBar1->addAction(QStringLiteral("退出&Q"));

    TreeView1 = new QTreeWidget(this);
    TreeView1->setHeaderHidden(true);
    TreeView1->setMinimumWidth(260);
    Edit_Code = new QLineEdit(this);
    Edit_Code->setMaxLength(11);
    Edit_Name = new QLineEdit(this);
    Edit_Code->setEnabled(false);
    Edit_Name->setEnabled(false);

    Spin_Warranty = new QSpinBox(this);
    Spin_Warranty->setRange(0, 120);
    Spin_Warranty->setSuffix(QStringLiteral(" 个月"));
    // The minimum value 0 shows "同上级", and saveWarranty stores 0 as having no warranty of its own.
    Spin_Warranty->setSpecialValueText(QStringLiteral("同上级"));
    Spin_Warranty->setEnabled(false);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("编码:"), Edit_Code);
    fields->addRow(QStringLiteral("名称:"), Edit_Name);
    Label_Warranty = new QLabel(QStringLiteral("保修期:"), this);
    fields->addRow(Label_Warranty, Spin_Warranty);
    auto *right = new QVBoxLayout;
    right->addLayout(fields);
    right->addStretch();
    auto *body = new QHBoxLayout;
    body->addWidget(TreeView1, 1);
    body->addLayout(right, 1);
    auto *top = new QVBoxLayout(this);
    top->addWidget(ToolBar1);
    top->addLayout(body);
    resize(560, 420);

    connect(Act_Add, &QAction::triggered, this, [this] { AddNode(true); });
    connect(Act_AddChild, &QAction::triggered, this, [this] { AddNode(true); });
    connect(Act_AddSibling, &QAction::triggered, this, [this] { AddNode(false); });
    connect(Act_Edit, &QAction::triggered, this, &TFrm_Tree::Btn_EditClick);
    connect(Act_Delete, &QAction::triggered, this, &TFrm_Tree::Btn_DeleteClick);
    connect(Act_Save, &QAction::triggered, this, &TFrm_Tree::Btn_SaveClick);
    connect(Act_Cancel, &QAction::triggered, this, &TFrm_Tree::Btn_CancelClick);
    connect(Act_Select, &QAction::triggered, this, &TFrm_Tree::Btn_SelectClick);
    connect(Act_Refresh, &QAction::triggered, this, &TFrm_Tree::Btn_RefreshClick);
    connect(Act_Exit, &QAction::triggered, this, &QDialog::reject);
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { TreeView1Click(item); });
    // A double click selects the node first, so Btn_SelectClick reads that node's code and name.
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        TreeView1Click(item);
        Btn_SelectClick();
    });
    setBrowsing(true);
}

void TFrm_Tree::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_shown guards against a second show reloading the tree and redoing the setup.
    if (m_shown)
        return;
    m_shown = true;
    setWindowTitle(Caption);
    // The warranty belongs to goods categories alone.
    const bool goods = TableName.compare(QLatin1String("Goods_Category"), Qt::CaseInsensitive) == 0;
    Spin_Warranty->setVisible(goods);
    Label_Warranty->setVisible(goods);
    LoadCategoryTree(TableName, Caption, TreeView1);
}

void TFrm_Tree::setBrowsing(bool browsing)
{
    Act_Add->setEnabled(browsing);
    Act_AddChild->setEnabled(browsing);
    // A sibling needs a current node that has a parent, since the top-level item has no siblings.
    Act_AddSibling->setEnabled(browsing && TreeView1->currentItem() && TreeView1->currentItem()->parent());
    Act_Edit->setEnabled(browsing);
    Act_Delete->setEnabled(browsing);
    Act_Save->setEnabled(!browsing);
    Act_Cancel->setEnabled(!browsing);
    Spin_Warranty->setEnabled(!browsing);
    // Leaving browsing does not touch m_editing, so callers set it before calling
    // setBrowsing(false).
    if (browsing)
        m_editing = Editing::None;
}

void TFrm_Tree::TreeView1Click(QTreeWidgetItem *item)
{
    // A click on an empty tree, or a null item, changes nothing.
    if (!item || TreeView1->topLevelItemCount() == 0)
        return;
    TreeView1->setCurrentItem(item);
    // The top-level item shows an empty code and the caption as its name.
    const bool root = !item->parent();
    Edit_Code->setText(root ? QString() : CategoryNodeCode(item));
    Edit_Name->setText(root ? Caption : CategoryNodeName(item));
    if (Spin_Warranty->isVisibleTo(this))
        Spin_Warranty->setValue(root ? 0 : CategoryTree::ownWarranty(Frm_Data()->ADOConnection1(), Edit_Code->text()).value_or(0));
    Act_AddSibling->setEnabled(!root && m_editing == Editing::None);
}

void TFrm_Tree::AddNode(bool child)
{
    if (m_editing != Editing::None)
        return;
    // The code proposed is derived from the current node's code, either as its next free child or
    // as its next sibling.
    const CategoryTree::Proposal p = CategoryTree::proposeCode(
        Frm_Data()->ADOConnection1(), TableName, Edit_Code->text(),
        child ? CategoryTree::Placement::Child : CategoryTree::Placement::Sibling);
    if (!p.error.isEmpty()) {
        Messages::error(p.error, this);
        return;
    }
    if (p.exhausted) {
        info(this, QStringLiteral("这一级的编码 01 至 99 已经用完，不能再新增!"));
        return;
    }
    m_child = child;
    m_editing = Editing::Add;
    Edit_Code->setEnabled(true);
    Edit_Name->setEnabled(true);
    Edit_Code->setText(p.code);
    Edit_Name->clear();
    Spin_Warranty->setValue(0);
    Edit_Name->setFocus();
    setBrowsing(false);
}

void TFrm_Tree::Btn_EditClick()
{
    if (m_editing != Editing::None)
        return;
    // A rename keeps the code locked, because the code identifies the row to rename.
    m_editing = Editing::Rename;
    Edit_Name->setEnabled(true);
    Edit_Code->setEnabled(false);
    Edit_Name->setFocus();
    setBrowsing(false);
}

QTreeWidgetItem *TFrm_Tree::nodeOfCode(const QString &code) const
{
    // The iterator walks the whole tree depth-first and skips the top-level item, which has no
    // code.
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        if ((*it)->parent() && CategoryNodeCode(*it) == code)
            return *it;
    return nullptr;
}

void TFrm_Tree::Btn_SaveClick()
{
    const QString code = Edit_Code->text().trimmed();
    const QString name = Edit_Name->text().trimmed();
    if (m_editing == Editing::Add) {
        QString error;
        switch (CategoryTree::addCategory(Frm_Data()->ADOConnection1(), TableName, Edit_Code->text(), name, &error)) {
        case CategoryTree::CodeCheck::NotNumber:
            info(this, QStringLiteral("编码必须是数字!"));
            Edit_Code->setFocus();
            return;
        case CategoryTree::CodeCheck::BadRule:
            info(this, QStringLiteral("编码规则出错!"));
            Edit_Code->setFocus();
            return;
        case CategoryTree::CodeCheck::Duplicate:
            info(this, QStringLiteral("编码重复!,不能保存!"));
            return;
        case CategoryTree::CodeCheck::NoParent:
            info(this, QStringLiteral("编码错误,父节点不存在!"));
            Edit_Code->setFocus();
            return;
        case CategoryTree::CodeCheck::Error:
            Messages::error(error, this);
            return;
        case CategoryTree::CodeCheck::Ok:
            break;
        }
        // The new node goes under the node of its parent code, wherever the
        // typed code puts it.
        QTreeWidgetItem *parent = code.size() > 2 ? nodeOfCode(code.left(code.size() - 2)) : nullptr;
        if (!parent)
            parent = TreeView1->topLevelItem(0);
        // A failed warranty write returns here, before the item is added, so the dialog stays in
        // add mode.
        if (!saveWarranty(code))
            return;
        auto *item = new QTreeWidgetItem(parent);
        SetCategoryNode(item, code, name);
        parent->setExpanded(true);
        TreeView1->setCurrentItem(item);
        Edit_Code->setEnabled(false);
        Edit_Name->setEnabled(false);
        setBrowsing(true);
        return;
    }
    // Save does nothing while the dialog is browsing.
    if (m_editing != Editing::Rename)
        return;
    QString error;
    switch (CategoryTree::renameCategory(Frm_Data()->ADOConnection1(), TableName, code, name, &error)) {
    case CategoryTree::RenameOutcome::NoCode:
        Messages::dialog(QStringLiteral("请点击取消按钮再重新选择一个节点进行编辑!"), Messages::Icon::Question,
                         Messages::Ok, this);
        return;
    case CategoryTree::RenameOutcome::Missing:
        Messages::dialog(QStringLiteral("您选择的节点不存在,请点击取消按钮再重新选择一个节点进行编辑!"),
                         Messages::Icon::Question, Messages::Ok, this);
        return;
    case CategoryTree::RenameOutcome::Error:
        Messages::error(error, this);
        return;
    case CategoryTree::RenameOutcome::Ok:
        break;
    }
    if (!saveWarranty(code))
        return;
    Edit_Code->setEnabled(false);
    Edit_Name->setEnabled(false);
    // The item is found by its code; when none matches, only the database changes.
    if (QTreeWidgetItem *item = nodeOfCode(code))
        SetCategoryNode(item, code, name);
    setBrowsing(true);
}

bool TFrm_Tree::saveWarranty(const QString &code)
{
    if (!Spin_Warranty->isVisibleTo(this))
        return true;
    QString error;
    const int months = Spin_Warranty->value();
    // Zero months is passed as nullopt, so the category follows its parent's warranty.
    if (CategoryTree::setWarranty(Frm_Data()->ADOConnection1(), code, months > 0 ? std::optional<int>(months) : std::nullopt,
                                  &error))
        return true;
    Messages::error(error, this);
    return false;
}

void TFrm_Tree::refuseWithChildren(int count)
{
    Messages::plain(QStringLiteral("不能删除有子目录的目录，请先删除子目录！\n该目录下有 %1 个子目录。").arg(count), this);
}

void TFrm_Tree::Btn_DeleteClick()
{
    QTreeWidgetItem *item = TreeView1->currentItem();
    // With no selection, or with the top-level item selected, there is nothing to delete.
    if (!item || !item->parent())
        return;
    // Children are checked in the tree first, so the question is never asked; deleteCategory
    // checks again in the database and returns its own count.
    if (item->childCount() > 0) {
        refuseWithChildren(item->childCount());
        return;
    }
    if (Messages::dialog(QStringLiteral("你真的要删除所选择的目录吗？"), Messages::Icon::Question,
                         Messages::Ok | Messages::Cancel, this)
        != Messages::Ok)
        return;
    QString error;
    int count = 0;
    switch (CategoryTree::deleteCategory(Frm_Data()->ADOConnection1(), TableName, CategoryNodeCode(item), &error, &count)) {
    case CategoryTree::DeleteOutcome::HasChildren:
        refuseWithChildren(count);
        return;
    case CategoryTree::DeleteOutcome::HasGoods:
        Messages::plain(QStringLiteral("该目录下还有 %1 件商品，不能删除！\n请先把这些商品移到其他目录。").arg(count), this);
        return;
    case CategoryTree::DeleteOutcome::Error:
        Messages::error(error, this);
        return;
    case CategoryTree::DeleteOutcome::Ok:
        break;
    }
    // Deleting the item takes it out of the tree. The fields are then refilled from whichever item
    // becomes current, and a null item is ignored.
    delete item;
    TreeView1Click(TreeView1->currentItem());
}

void TFrm_Tree::Btn_CancelClick()
{
    // Cancel writes nothing and only returns the toolbar to browsing.
    setBrowsing(true);
}

void TFrm_Tree::Btn_RefreshClick()
{
    LoadCategoryTree(TableName, Caption, TreeView1);
    // After the reload the top-level item is shown, with the caption as its name and an empty
    // code.
    TreeView1Click(TreeView1->topLevelItem(0));
}

void TFrm_Tree::Btn_SelectClick()
{
    // Picking happens only in PickGoods mode, and the caller reads PickedName and PickedCode after
    // accept.
    if (Mode != PickGoods)
        return;
    PickedName = Edit_Name->text();
    PickedCode = Edit_Code->text().trimmed();
    accept();
}
