#pragma once
#include <optional>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>
#include <utility>

// Category tables (Goods_Category): a hierarchy stored flat. Each row has a
// numeric text code, two digits per level, at most nine levels; a code's
// leading digits name its ancestors. These are the rules of the category
// tree dialog and of the trees that filter goods lists, free of any window.
namespace CategoryTree {

// A node of a loaded tree. parent is the index of the parent node in the
// same list, -1 for a node directly under the root.
struct Node {
    QString code;    // trimmed
    QString name;    // trimmed
    int level = 0;
    int parent = -1;
    QString text() const;
};

// The text a tree node shows: code, "-", name, both trimmed.
QString nodeText(const QString &code, const QString &name);
// The code part of a node text: everything before its first "-".
QString codeOfNodeText(const QString &text);

// The tree of rows given in code order (code, name). A row whose code has
// no level is skipped. A row goes under the nearest row before it whose code
// is a prefix of its own, so a row whose parent row is missing hangs under
// its closest ancestor that exists, or under the root.
QVector<Node> buildNodes(const QList<std::pair<QString, QString>> &rowsInCodeOrder);

// True when table is a category table of the database (a table with code and
// name columns); only such names are put into statements.
bool isCategoryTable(const QSqlDatabase &db, const QString &table);

// Reads the rows of a category table in code order and builds its tree.
bool loadNodes(const QSqlDatabase &db, const QString &table, QVector<Node> *nodes, QString *error = nullptr);

enum class Placement { Child, Sibling };

// The code to propose for a new node placed as a child or as a sibling of
// the node whose code is selected ("" or "0" for the root or no node), given
// every code of the table. An empty table proposes "01". The new code
// follows the highest code among the new node's siblings; after "99" the
// first free two digits under the same parent are taken instead, and when
// all 99 are used the result is empty.
QString proposeCode(const QStringList &codes, const QString &selected, Placement placement);

struct Proposal {
    QString code;          // empty when nothing is left or on an error
    bool exhausted = false; // the parent has its 99 children
    QString error;
};
Proposal proposeCode(const QSqlDatabase &db, const QString &table, const QString &selected, Placement placement);

// The checks of a new code, in the order they are made.
enum class CodeCheck {
    Ok,
    NotNumber,   // the code is not all digits (an empty code passes)
    BadRule,     // odd length, or deeper than the rule allows
    Duplicate,   // a row has this code
    NoParent,    // the row of the code's parent is missing
    Error,       // the database could not be read
};
// The first check the trimmed code fails.
CodeCheck checkNewCode(const QSqlDatabase &db, const QString &table, const QString &code, QString *error = nullptr);

// Checks the code and, when it passes, adds the row (code and name trimmed),
// the check and the insert in one transaction.
CodeCheck addCategory(const QSqlDatabase &db, const QString &table, const QString &code, const QString &name,
                      QString *error = nullptr);

enum class RenameOutcome { Ok, NoCode, Missing, Error };
// Gives the row of the code a new (trimmed) name; the code never changes.
RenameOutcome renameCategory(const QSqlDatabase &db, const QString &table, const QString &code,
                             const QString &name, QString *error = nullptr);

enum class DeleteOutcome { Ok, HasChildren, HasGoods, Error };
// Deletes the row of the code, refused while rows the tree shows below it
// exist, or (for the goods categories) while goods are filed under it, so no
// goods item is left under a code a new category could take. *count, when
// given, says how many children or goods refused it.
DeleteOutcome deleteCategory(const QSqlDatabase &db, const QString &table, const QString &code,
                             QString *error = nullptr, int *count = nullptr);

// The months of warranty a goods category sets itself; none: as its parent.
std::optional<int> ownWarranty(const QSqlDatabase &db, const QString &code, QString *error = nullptr);
// Sets them (none: as the parent), with its line in the operations log.
bool setWarranty(const QSqlDatabase &db, const QString &code, std::optional<int> months, QString *error = nullptr);

} // namespace CategoryTree
