/*
 * Routes every message through show(). When a responder is set, it answers instead and no window
 * appears. Otherwise a QMessageBox is built with the mapped icon, the title and only the buttons
 * whose bits are in the mask, each with its own caption. plain and error use the application's
 * title, dialog takes its title from the icon, and box takes the caller's. The pressed standard
 * button is mapped back to the Button bit it came from.
 */
#include "ui/widgets/Messages.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {
// Shared by every call; null means real boxes are shown, and setResponder(nullptr) returns to
// showing them.
Messages::Responder *g_responder = nullptr;

QMessageBox::Icon toQt(Messages::Icon icon)
{
    switch (icon) {
    case Messages::Icon::Information: return QMessageBox::Information;
    case Messages::Icon::Warning: return QMessageBox::Warning;
    case Messages::Icon::Error: return QMessageBox::Critical;
    case Messages::Icon::Question: return QMessageBox::Question;
    // None, like any value not listed, falls through to NoIcon.
    case Messages::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

void Messages::setResponder(Responder *responder)
{
    g_responder = responder;
}

QString Messages::applicationTitle()
{
    const QString name = QApplication::applicationDisplayName();
    // An application with no display name set gets the fixed title instead.
    return name.isEmpty() ? QStringLiteral("售后服务管理系统") : name;
}

void Messages::plain(const QString &text, QWidget *owner)
{
    show(owner, {Kind::Plain, applicationTitle(), text, Icon::None, Ok});
}

int Messages::box(QWidget *owner, const QString &text, const QString &title, Icon icon, int buttons)
{
    return show(owner, {Kind::Box, title, text, icon, buttons});
}

int Messages::dialog(const QString &text, Icon icon, int buttons, QWidget *owner)
{
    // Question, Error and Warning each have their own title; Information and None share the last
    // one.
    const QString title = icon == Icon::Question ? QStringLiteral("确认")
                          : icon == Icon::Error  ? QStringLiteral("错误")
                          : icon == Icon::Warning ? QStringLiteral("警告")
                                                  : QStringLiteral("信息");
    return show(owner, {Kind::Dialog, title, text, icon, buttons});
}

void Messages::error(const QString &text, QWidget *owner)
{
    show(owner, {Kind::Box, applicationTitle(), text, Icon::Error, Ok});
}

int Messages::show(QWidget *owner, const Shown &message)
{
    if (g_responder)
        return g_responder->respond(message);
    if (!owner)
        owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    QMessageBox box(toQt(message.icon), message.title, message.text, QMessageBox::NoButton, owner);
    struct Named { Button button; QMessageBox::StandardButton standard; const char *caption; };
    static const Named named[] = {
        {Yes, QMessageBox::Yes, "是(&Y)"}, {No, QMessageBox::No, "否(&N)"},
        {Reread, QMessageBox::Retry, "重新读取(&R)"}, {Overwrite, QMessageBox::Save, "仍然保存(&W)"},
        {Continue, QMessageBox::Ignore, "继续(&C)"},
        {Ok, QMessageBox::Ok, "确定"}, {Cancel, QMessageBox::Cancel, "取消"},
    };
    // Buttons are added in table order, whatever order the caller combined the bits in.
    for (const Named &n : named)
        if (message.buttons & n.button)
            box.addButton(n.standard)->setText(QString::fromUtf8(n.caption));
    // A short one-line text stays on one line: the box's own wrapping would
    // leave its last character alone on the next line.
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
        const QStringList lines = message.text.split(u'\n');
        int widest = 0;
        for (const QString &line : lines)
            widest = qMax(widest, label->fontMetrics().horizontalAdvance(line));
        // 560 pixels is the cut-off; wider texts keep the box's wrapping. Example: lines measuring
        // 300 and 420 pixels give a minimum width of 420 plus one average character, with wrapping
        // off.
        if (widest < 560) {
            label->setWordWrap(false);
            label->setMinimumWidth(widest + label->fontMetrics().averageCharWidth());
        }
    }
    const int pressed = box.exec();
    for (const Named &n : named)
        if (pressed == n.standard)
            return n.button;
    // A close that matches no button in the table falls back to Cancel if offered, else No, else
    // Ok. Example: a Yes|No box closed this way answers No.
    return (message.buttons & Cancel) ? Cancel : (message.buttons & No) ? No : Ok;
}
