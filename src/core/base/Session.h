#pragma once
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <functional>

// The operator of this session: name (at most 20 GBK bytes), permit level and
// the 40 rights positions.
struct TCurrentOperator {
    static constexpr int RightCount = 40;
    QString UserName;
    int Permit = 0;                       // 1 = ordinary user: deletes own records only
    std::array<bool, RightCount + 1> Rights{};   // positions 1..40; [0] unused

    bool right(int position) const
    {
        return position >= 1 && position <= RightCount && Rights[position];
    }
};

// Right positions read by the program.
namespace RightPos {
enum : int {
    AddCust = 2, EditCust = 3, DelCust = 4, SearchCust = 5, ExportCust = 6,
    AddContact = 8, EditContact = 9, DelContact = 10,
    AddSchedule = 12, EditSchedule = 13, DelSchedule = 14, SearchRepair = 15, GoodsExport = 16,
    AddBill = 17, EditBill = 18, DelBill = 19,
    PrintCustBasic = 21, PrintLabel = 22, PrintBill = 23, PrintRepair = 24,
    UserList = 26, ClearData = 27, Options = 28, Import = 29, Backup = 30, ReportSettings = 31,
    DeleteDictionary = 32, SeeAll = 33,
};
}

TCurrentOperator &CurrentOperator();

// Who may delete a record kept under an operator's name (F_User).
enum class OwnershipRule {
    Anyone,                  // complaints
    OwnUnlessAdministrator,  // visits: an operator whose permit is not 0 deletes only his own
    OwnForOrdinaryUser,      // repairs and customers: an ordinary user (permit 1) deletes only his own
};
bool mayDeleteRecord(OwnershipRule rule, const TCurrentOperator &op, const QString &recordUser);

// The longest operator name kept, in GBK bytes.
constexpr int kOperatorNameBytes = 20;
QString operatorNameForSession(const QString &listText);

// Fills the rights of CurrentOperator from its rows in T_UserAuthority, in
// the order they were created, then lets the main window apply them.
bool LoadRights(const QSqlDatabase &db, QString *error = nullptr);
void setApplyRightsHandler(std::function<void()> handler);
