#pragma once
#include "ui/service/U_Awoke.h"

// The anniversary and birthday reminder: the customers whose anniversary or
// birthday falls on today's month and day.
class TFrm_Awoke1 : public ReminderWindow
{
    Q_OBJECT
public:
    explicit TFrm_Awoke1(QWidget *parent = nullptr);

protected:
    bool openList(const QDate &day) override;
};
