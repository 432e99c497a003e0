#include "core/sales/SalesErrors.h"

bool IsUniqueKeyConflict(const QString &errorText)
{
    // SQLite: "UNIQUE constraint failed: T_SALE.BillCode";
    // PostgreSQL: SQLSTATE 23505, "duplicate key value violates unique constraint".
    return errorText.contains(QLatin1String("UNIQUE constraint failed"), Qt::CaseInsensitive)
        || errorText.contains(QLatin1String("23505"))
        || errorText.contains(QLatin1String("violates unique constraint"), Qt::CaseInsensitive);
}
