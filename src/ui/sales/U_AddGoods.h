#pragma once
#include "ui/widgets/RecordEditor.h"

class DictComboBox;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

// The goods editor: adds goods items one after another (proposing the next
// automatic code after each) or edits the current row of the goods list.
class TFrm_AddGoods : public RecordEditor
{
    Q_OBJECT
public:
    explicit TFrm_AddGoods(QWidget *parent = nullptr);
    ~TFrm_AddGoods() override;

    bool IsAdd = true;

    QLineEdit *Edit_Category, *Edit_GoodsCode;
    DictComboBox *Edit_GoodsName;
    QLineEdit *Edit_GoodsUnit, *Combo_Units, *Edit_SalePrice, *Edit_InPrice;
    DictComboBox *Edit_CostPrice, *Combo_ys, *Edit_sc;
    QLineEdit *Edit_jg, *Edit_tm;
    QPlainTextEdit *Memo1;
    QCheckBox *cb_Auto;
    QPushButton *Bit_Exit = nullptr;

    // The category the record is filed under, as its code.
    const QString &categoryCode() const { return m_categoryCode; }
    // The category picked in the category tree: its name shown, its code kept.
    Q_INVOKABLE void setCategory(const QString &name, const QString &code);

    void ClearFields();
    void LoadFields();
    void Btn_OKClick();
    void Edit_CategoryButtonClick();

protected:
    void FormShow() override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_categoryCode;
    QString m_loadedCode;
    bool m_auto = true;
};
