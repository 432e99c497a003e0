/*
 * Lets the user move the column names of one key between a hidden list and a shown list, and
 * stores the result in T_FieldShow. The constructor builds both lists and four arrow buttons,
 * wires the buttons and double clicks to moveSelected and moveAll, and ends with fill. fill loads
 * the rows whose show flag is 0 into the left list and those with 1 into the right. Every move
 * calls updateButtons, so an arrow is enabled only while its source list has items. OK writes the
 * flag of every listed name back in one transaction, and closes the dialog only when
 * m_closeAfterOk is set.
 */
#include "ui/widgets/U_Field.h"
#include "core/db/DatabaseError.h"
#include "ui/widgets/DialogButtons.h"
#include "ui/widgets/Messages.h"
#include "core/db/Transaction.h"
#include "core/db/U_Data.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

ColumnChooserDialog::ColumnChooserDialog(const QString &key, bool closeAfterOk, QWidget *parent)
    : QDialog(parent), m_key(key), m_closeAfterOk(closeAfterOk)
{
    setWindowTitle(QStringLiteral("选择显示的字段"));
    List_Left = new QListWidget(this);
    List_Right = new QListWidget(this);
    for (QListWidget *l : {List_Left, List_Right})
        l->setMinimumSize(180, 300);
    Btn_Add = new QPushButton(QStringLiteral(">"), this);
    Btn_AddAll = new QPushButton(QStringLiteral(">>"), this);
    Btn_Remove = new QPushButton(QStringLiteral("<"), this);
    Btn_RemoveAll = new QPushButton(QStringLiteral("<<"), this);
    QDialogButtonBox *buttons = okCancelButtons(this, QStringLiteral("确定(&Y)"), QStringLiteral("取消(&C)"), &Btn_OK, &Btn_Cancel);
    buttons->setCenterButtons(false);

    auto *middle = new QVBoxLayout;
    middle->addStretch();
    for (QPushButton *b : {Btn_Add, Btn_AddAll, Btn_Remove, Btn_RemoveAll}) {
        b->setFixedWidth(48);
        middle->addWidget(b);
    }
    middle->addStretch();

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("未选择的字段"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("已选择的字段"), this), 0, 2);
    grid->addWidget(List_Left, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(List_Right, 1, 2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    connect(Btn_Add, &QPushButton::clicked, this, [this] { moveSelected(List_Left, List_Right); });
    connect(Btn_Remove, &QPushButton::clicked, this, [this] { moveSelected(List_Right, List_Left); });
    connect(Btn_AddAll, &QPushButton::clicked, this, [this] { moveAll(List_Left, List_Right); });
    connect(Btn_RemoveAll, &QPushButton::clicked, this, [this] { moveAll(List_Right, List_Left); });
    // A double click moves the item it has just made current, so it acts like the single arrow
    // buttons.
    connect(List_Left, &QListWidget::itemDoubleClicked, this, [this] { moveSelected(List_Left, List_Right); });
    connect(List_Right, &QListWidget::itemDoubleClicked, this, [this] { moveSelected(List_Right, List_Left); });
    connect(Btn_OK, &QPushButton::clicked, this, &ColumnChooserDialog::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // fill runs last because it needs both lists, and it ends in updateButtons, which needs all
    // four arrow buttons.
    fill();
}

void ColumnChooserDialog::fill()
{
    // The same query runs twice, with show=0 for the left list and 1 for the right. The key is
    // matched without regard to case, and rows come in ID order.
    for (auto [list, shown] : {std::pair{List_Left, 0}, std::pair{List_Right, 1}}) {
        list->clear();
        QSqlQuery q(Frm_Data()->ADOConnection1());
        q.prepare(QStringLiteral("select Name from T_FieldShow where show=? and lower(TableName)=lower(?) order by ID"));
        q.addBindValue(shown);
        q.addBindValue(m_key);
        // A failed query shows the error and leaves that list empty, but the other list is still
        // loaded.
        if (!q.exec()) {
            Messages::error(DatabaseError::userText(q.lastError()), this);
            continue;
        }
        while (q.next())
            list->addItem(q.value(0).toString());
    }
    updateButtons();
}

void ColumnChooserDialog::updateButtons()
{
    Btn_Add->setEnabled(List_Left->count() > 0);
    Btn_AddAll->setEnabled(List_Left->count() > 0);
    Btn_Remove->setEnabled(List_Right->count() > 0);
    Btn_RemoveAll->setEnabled(List_Right->count() > 0);
}

void ColumnChooserDialog::moveSelected(QListWidget *from, QListWidget *to)
{
    // currentRow is -1 when nothing is current, and then nothing moves. For example, from [A, B,
    // C] with B current, B is appended to the end of the target and from becomes [A, C] with A
    // current, so repeated clicks keep moving the top item.
    const int row = from->currentRow();
    if (row >= 0)
        to->addItem(from->takeItem(row));
    if (from->count() > 0)
        from->setCurrentRow(0);
    updateButtons();
}

void ColumnChooserDialog::moveAll(QListWidget *from, QListWidget *to)
{
    // Always taking row 0 keeps the index valid while the list shrinks, and the items arrive at
    // the end of the target in their old order.
    while (from->count() > 0)
        to->addItem(from->takeItem(0));
    updateButtons();
}

void ColumnChooserDialog::Btn_OKClick()
{
    // All updates run inside one transaction on the main connection, and each early return below
    // skips the commit.
    Transaction t(Frm_Data()->ADOConnection1());
    for (auto [list, shown] : {std::pair{List_Left, 0}, std::pair{List_Right, 1}}) {
        // Every item of both lists is written, not only the moved ones: show becomes 0 for the
        // left list and 1 for the right. Names are trimmed, and the key is matched without regard
        // to case, as in fill.
        for (int i = 0; i < list->count(); ++i) {
            if (!Frm_Data()->ExecSql(QStringLiteral("update T_FieldShow set show=? where name=? and lower(TableName)=lower(?)"),
                                     {shown, list->item(i)->text().trimmed(), m_key})) {
                Messages::error(Frm_Data()->lastError(), this);
                return;
            }
        }
    }
    if (!t.commit()) {
        Messages::error(t.lastError(), this);
        return;
    }
    Messages::plain(QStringLiteral("修改完成！"), this);
    // After a successful save the dialog stays open unless it was built with closeAfterOk true.
    if (m_closeAfterOk)
        accept();
}
