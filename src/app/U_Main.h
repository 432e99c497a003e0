#pragma once
#include <QMainWindow>

class QLabel;
class QMdiArea;
class QTimer;

// The frame of the program: the multiple-document area with its menus,
// toolbar and status bar, the named commands and the reminder timer.
class TFrm_Main : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFrm_Main(QWidget *parent = nullptr);
    ~TFrm_Main() override;

    QMdiArea *mdiArea() const { return m_mdi; }
    QTimer *reminderTimer() const { return m_timer; }
    void setStatusText(int panel, const QString &text);   // panels 1..4
    QString statusText(int panel) const;

    // A successful login: the status bar names the operator, the timer runs.
    void operatorLoggedIn();
    // Closes the children and shows the login again; a cancelled login keeps
    // the session as it was. Returns whether someone logged in.
    bool Relogin();
    void ApplyRights();
    void closeChildren();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormShow();
    QMdiArea *m_mdi;
    QTimer *m_timer;
    QLabel *m_panels[4];
    bool m_shownOnce = false;
};

TFrm_Main *Frm_Main();
