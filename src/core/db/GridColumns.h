#pragma once
#include <QList>
#include <QString>

class Dataset;

// The column model of every grid: rows of T_FieldShow under a grid key give
// the columns a grid shows, their captions, order, widths, footer sums and
// ellipsis buttons. Keys compare without regard to case.
struct GridColumn {
    QString field;
    QString caption;
    int width = 80;
    bool sum = false;
    bool button = false;
};

constexpr int kMaxGridColumns = 51;

// The shown columns of a key for a dataset, in ShowID order (at most 51),
// with the captions set as the fields' display labels. A row naming a field
// the dataset lacks stops the list there, with an error naming the field.
bool ShownColumns(Dataset *dataset, const QString &key, QList<GridColumn> *columns, QString *error);

// Stores the column order and widths of a key as given, all in one
// transaction: either every column keeps its new place or none does.
bool SaveColumnLayout(const QString &key, const QList<GridColumn> &columns, QString *error);
