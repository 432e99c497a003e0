#pragma once
#include "ui/widgets/RecordEditor.h"

#include <QVariant>

class DictComboBox;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

// The customer editor. In add mode it appends customers to the customer list
// one after another, staying open with the next number proposed; in edit
// mode it rewrites the browser's current customer, steps through the list,
// and carries a changed number or name into that customer's records.
class TFrm_AddCust : public RecordEditor
{
    Q_OBJECT
public:
    explicit TFrm_AddCust(QWidget *parent = nullptr);
    ~TFrm_AddCust() override;

    // Set by the opener before showing: true adds, false edits.
    bool IsAdd = true;

    void ClearFields();
    void LoadFields();
    void Btn_OKClick();
    // "自动": switches automatic numbering on or off for every later dialog.
    void Chk_AutoClick(bool on);
    bool numbering() const { return m_numbering; }

    QTabWidget *PageControl1 = nullptr;
    QLineEdit *Edit_Company = nullptr;        // 客户姓名
    QLineEdit *Edit_people1 = nullptr;        // 电话
    QLineEdit *Edit_tm = nullptr;             // 客户手机
    QDateEdit *Date_installdate = nullptr;    // 客户生日
    QDateEdit *Date_buydate = nullptr;        // 客户纪念日
    DictComboBox *Combo_Company1 = nullptr;   // 会员级别
    QComboBox *Combo_depart = nullptr;        // 性别
    QLineEdit *Edit_lianxi1 = nullptr;        // 地址
    QLineEdit *Edit_Mobile = nullptr;         // 会员号
    QLineEdit *Edit_CustCode = nullptr;       // 编号
    QCheckBox *Chk_Auto = nullptr;            // 自动
    QLineEdit *Edit_mobile1 = nullptr;        // 有效积分
    QComboBox *Combo_User = nullptr;          // 录入员
    QPlainTextEdit *Memo1 = nullptr;          // 备注
    QLabel *Label_Status = nullptr;           // "已保存 KH0007 张伟" after an add

public slots:
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString automaticNumber() const;
    void proposeCode(const QString &code);
    QString typedCode() const;
    void FormShow() override;
    void fillOperators();
    bool refuse(const QString &text, QWidget *focus);
    bool writeFields();
    void saveNew(const QString &code);
    void saveEdited(const QString &code);
    void refreshDetails();

    bool m_numbering = false;
    QString m_proposedCode;   // the number the numbering proposed last
    QString m_loadedCode, m_loadedName;
    QVariantMap m_carried;   // stored fields the dialog does not show
};
