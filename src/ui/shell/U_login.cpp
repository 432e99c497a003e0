/*
 * Shows the operator login dialog, which reloads the operators from the admin table on every show
 * and preselects the row saved in the configuration. OK passes the chosen name and typed password
 * to Login::logIn. Any outcome other than Done is reported in a box. The chosen row is saved, and
 * the dialog accepts only on Done, after emitting loggedIn.
 */
#include "ui/shell/U_login.h"
#include "core/db/DatabaseError.h"
#include "ui/widgets/DialogButtons.h"
#include "core/base/AppPaths.h"
#include "ui/widgets/Messages.h"
#include "core/users/Login.h"
#include "core/base/Session.h"
#include "core/db/U_Data.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

TFrm_Login::TFrm_Login(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("登录"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    m_banner = new QLabel(this);
    m_banner->setFixedSize(420, 110);
    m_banner->setScaledContents(true);
    m_banner->setStyleSheet(QStringLiteral("background:#2d5f8b;"));
    // The picture is read from IMG/Login.jpg beside the executable; when it is missing or
    // unreadable the banner keeps only its background colour.
    const QPixmap picture(ExeDir() + QStringLiteral("IMG/Login.jpg"));
    if (!picture.isNull())
        m_banner->setPixmap(picture);
    // The layout is set on the banner label itself, so the two text lines lie over the picture
    // rather than below it.
    auto *bannerText = new QVBoxLayout(m_banner);
    bannerText->setContentsMargins(16, 12, 16, 12);
    for (const char *line : {"请选择操作员姓名并输入相应密码", "初始用户为：“Admin” 密码为空"}) {
        auto *l = new QLabel(QString::fromUtf8(line), m_banner);
        l->setStyleSheet(QStringLiteral("color:white; background:transparent; font-weight:bold;"));
        bannerText->addWidget(l);
    }
    bannerText->addStretch();

    Combo_User = new QComboBox(this);
    Combo_User->setEditable(false);
    Edit_Pass = new QLineEdit(this);
    Edit_Pass->setEchoMode(QLineEdit::Password);
    Edit_Pass->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));

    auto *form = new QFormLayout;
    form->setContentsMargins(40, 12, 40, 4);
    form->addRow(QStringLiteral("用户名称："), Combo_User);
    form->addRow(QStringLiteral("用户密码："), Edit_Pass);

    QDialogButtonBox *buttons = okCancelButtons(this, QStringLiteral("确定(&Y)"), QStringLiteral("取消(&C)"), &Btn_OK, &Btn_Cancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->addWidget(m_banner);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(buttons, &QDialogButtonBox::accepted, this, &TFrm_Login::Btn_OKClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Picking an operator moves the cursor straight to the password field.
    connect(Combo_User, &QComboBox::activated, this, [this] { Edit_Pass->setFocus(); });
}

void TFrm_Login::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs after the base showEvent on every show, not only the first, so each showing starts with
    // a cleared password and a freshly read list.
    FormShow();
}

void TFrm_Login::FormShow()
{
    Edit_Pass->clear();
    Combo_User->clear();
    QSqlQuery q(Frm_Data()->ADOConnection1());
    // Only rows with IsUser=1 are offered, in UserID order; when the query fails the list stays
    // empty.
    if (q.exec(QStringLiteral("select UserName from admin where IsUser=1 order by UserID")))
        while (q.next())
            Combo_User->addItem(q.value(0).toString());
    const int index = Frm_Data()->config().readInteger(QStringLiteral("login"), QStringLiteral("username"), -1);
    // The saved value is a row index, not a name: when it is -1 or beyond the rows now listed (for
    // example 5 with only 3 operators), no row is selected.
    Combo_User->setCurrentIndex(index >= 0 && index < Combo_User->count() ? index : -1);
    Edit_Pass->setFocus();
}

void TFrm_Login::warn(const QString &text)
{
    Messages::box(this, text, QStringLiteral("警告"), Messages::Icon::Error);
}

void TFrm_Login::Btn_OKClick()
{
    const QString name = Combo_User->currentText();
    const Login::Result result = Login::logIn(Frm_Data()->ADOConnection1(), name, Edit_Pass->text());
    switch (result.outcome) {
    case Login::Outcome::Done:
        emit loggedIn();
        break;
    case Login::Outcome::Failed:
        // An operator who cannot be read is not logged in: the session stays.
        Messages::error(result.error, this);
        break;
    case Login::Outcome::WrongPassword:
    case Login::Outcome::PasswordNotSet:
        // These two outcomes clear the typed password so it must be entered again; the default
        // case below keeps it and only refocuses the field.
        warn(Login::message(result, name));
        Edit_Pass->clear();
        break;
    default:
        warn(Login::message(result, name));
        Edit_Pass->setFocus();
        break;
    }
    // The chosen row is saved whatever the outcome, and before accept() closes the dialog on
    // success.
    Frm_Data()->config().writeInteger(QStringLiteral("login"), QStringLiteral("username"), Combo_User->currentIndex());
    if (result.outcome == Login::Outcome::Done)
        accept();
}
