#pragma once
#include "ui/widgets/U_Field.h"

// The same dialog for the search windows; it stays open after OK.
class TFrm_FieldShow : public ColumnChooserDialog
{
    Q_OBJECT
public:
    explicit TFrm_FieldShow(const QString &key, QWidget *parent = nullptr) : ColumnChooserDialog(key, false, parent) {}
};
