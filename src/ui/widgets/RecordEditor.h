#pragma once
#include <QDialog>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <utility>

class Dataset;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// The record navigator of the editors: four text buttons moving the current
// row of a dataset; moved() follows every click.
class RecordNavigator : public QWidget
{
    Q_OBJECT
public:
    explicit RecordNavigator(QWidget *parent = nullptr);
    void setDataset(Dataset *dataset);
    Dataset *dataset() const { return m_ds; }
    void updateButtons();
    // Asked before every step: false keeps the record shown (the editor
    // holds changes the clerk does not want to lose).
    void setLeaveCheck(std::function<bool()> check) { m_mayLeave = std::move(check); }

    QPushButton *Nav_First = nullptr, *Nav_Prior = nullptr, *Nav_Next = nullptr, *Nav_Last = nullptr;

signals:
    void moved();

private:
    void move(int how);
    Dataset *m_ds = nullptr;
    std::function<bool()> m_mayLeave;
};

// What the record editors have in common: a bottom row with the navigator
// and the OK and Exit buttons, and FormShow() run once, the first time the
// dialog is shown, when the opener has set the mode.
class RecordEditor : public QDialog
{
    Q_OBJECT
public:
    RecordNavigator *DBNavigator1 = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Exit = nullptr;

protected:
    explicit RecordEditor(QWidget *parent = nullptr);
    // Creates the navigator, OK and Exit (rejects), and lays them out
    // navigator left, buttons right. Called after the fields, so that the tab
    // order stays the reading order.
    QHBoxLayout *makeButtonRow(const QString &okText, const QString &exitText);
    // Enter moves to the next field, as a clerk types a form; on a button it
    // presses that button. Only OK itself (or its shortcut) saves.
    void keyPressEvent(QKeyEvent *event) override;

    // A record's fields with their values, in the order they are set.
    using FieldValues = QList<std::pair<const char *, QVariant>>;
    // Sets the values on the row being appended or edited in q and posts it.
    // When a value cannot be set or the post fails, nothing is written: the
    // row is cancelled, the error reported, and the form keeps what was typed.
    // A record another workstation changed since it was read is written only
    // when the clerk says so (see WriteConflict); re-read, the form shows it.
    bool postRecord(Dataset *q, const FieldValues &values);
    // Shows the current record again, as the navigator's steps do.
    void reloadShown();
    virtual void FormShow() = 0;

private:
};

// What the clerk chose when a save found the record changed by another
// workstation since it was read ("该记录已被其他工作站修改": 重新读取, 仍然保存,
// 取消), or that it was deleted there ("该记录已被其他工作站删除", said here).
enum class WriteConflict { Overwrite, Reread, Cancel, Deleted };
// Asks about the conflict q's refused post found. Every answer but
// Overwrite leaves q out of edit mode; Reread and Deleted read q again, so
// it shows what is stored.
WriteConflict AskAboutWriteConflict(Dataset *q, QWidget *owner);
// The question alone, for a save that is not one dataset's post (a bill's
// header): Overwrite, Reread or Cancel.
WriteConflict AskAboutChangeElsewhere(QWidget *owner);
// Posts the row being appended or edited in q. A conflict is asked about
// (reload shows the record again after 重新读取); any other failure is
// reported and the row cancelled. True when the row was written.
bool PostOrAsk(Dataset *q, QWidget *owner, const std::function<void()> &reload);

// Parts the editors' forms are built from.
namespace EditorParts {

// A right-aligned caption.
QLabel *caption(QWidget *parent, const QString &text);
// A memo as high as a number of lines; Tab leaves it.
QPlainTextEdit *memo(QWidget *parent, int lines);
// Today, with a calendar, as yyyy-MM-dd.
QDateEdit *dateEdit(QWidget *parent);
// A typed choice among fixed items; typing adds none.
QComboBox *fixedCombo(QWidget *parent, const QStringList &items = {});
// The "..." button beside a drop-down that opens its list.
QToolButton *listButton(QWidget *parent, const QString &tip);
// A field with its button close behind it.
QHBoxLayout *withButton(QWidget *field, QWidget *button);

} // namespace EditorParts
