#pragma once
#include <QStringList>

// The tables whose rows hang on a customer by its number (CustCode): return
// visits, repair records, complaints and sales bills. A sales bill's lines
// hang on the bill (T_SALEDetail.BillCode). Renumbering and deleting a
// customer both walk this one list.
inline const QStringList &CustomerRecordTables()
{
    static const QStringList tables = {QStringLiteral("Contact"), QStringLiteral("T_Schedule"),
                                       QStringLiteral("T_Bill"), QStringLiteral("T_SALE")};
    return tables;
}
