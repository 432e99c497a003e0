#pragma once
#include "core/printing/ReportLayout.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// The program's seven reports, their built-in layouts and their template
// files under Reports/.
namespace Report {

enum class ReportId { CustomerCards, Envelope, Labels, CustomerList, RepairSheet, InstallSheet, SalesBill };

struct ReportInfo {
    ReportId id;
    QString name;           // frx_user, ...
    QString templateFile;   // file name under Reports/; empty: built-in layout only
    QString caption;        // what the preview and the designer call it
};
const QList<ReportInfo> &reports();
const ReportInfo &reportInfo(ReportId id);
// A report by its name, in any case.
std::optional<ReportId> reportByName(const QString &name);

ReportLayout builtInLayout(ReportId id);

// The layouts in force: the template files read at start, or the built-in
// layouts where a file is missing. A layout changed in the designer stays in
// force until the program ends, and reaches later runs when it is saved
// over its template file.
class Templates
{
public:
    static Templates &instance();

    // Reads every report's template file from the folder. A missing file
    // keeps the built-in layout without a word; an unreadable or broken one
    // too, and its reason is kept in problems() and, for the windows to say
    // once, in takeProblem().
    void load(const QString &reportsDir);
    ReportLayout layout(ReportId id) const;
    void setLayout(ReportId id, const ReportLayout &layout);
    bool save(ReportId id, const QString &reportsDir, QString *error = nullptr);
    QString templatePath(ReportId id, const QString &reportsDir) const;
    bool fromTemplateFile(ReportId id) const { return m_fromFile.value(id); }
    QStringList problems() const;
    // Why a report's template file could not be read, the first time it is
    // asked for after a load; nothing afterwards, or when it was read.
    struct Problem {
        QString path;
        QString reason;
    };
    std::optional<Problem> takeProblem(ReportId id);
    // Every report back to its built-in layout.
    void reset();

private:
    QHash<ReportId, ReportLayout> m_layouts;
    QHash<ReportId, bool> m_fromFile;
    QHash<ReportId, Problem> m_problems;   // not yet told
    QStringList m_problemTexts;
};

} // namespace Report
