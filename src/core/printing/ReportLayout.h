#pragma once
#include <QByteArray>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

// The layout of a banded report: a page (size, margins) and bands of objects
// placed in millimetres. A layout is what a template file under Reports/
// holds, as JSON; the built-in layouts are made in code the same way.
namespace Report {

enum class BandKind { ReportTitle, PageHeader, ColumnHeader, MasterData, Summary, PageFooter };
enum class ObjectKind { Text, Frame, Line, Picture, Barcode };
enum class Symbology { Code128, QrCode };

struct FontSpec {
    QString family;      // empty: the report's font
    double size = 0;     // points; 0: the report's size
    bool bold = false;
    bool italic = false;
    friend bool operator==(const FontSpec &, const FontSpec &) = default;
};

// One object of a band. A text's expressions in brackets are replaced when
// the report is prepared: [S.Company] (data set S, field Company; names in
// any case), [S.lianxi1|S.Address] (the first of the fields that holds a
// value), [SUM(S.SaleMoney)], [DATE], [TIME], [Page], [Pages]. format
// applies to every value of the text: "0.00", "#,##0.00" for numbers, date
// patterns such as "yyyy-MM-dd" or "HH:mm" for dates and times.
struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    QString name;                 // Memo_BigMoney and the like: the program fills it by name
    QRectF rect;                  // mm, from the band's top left corner
    QString text;                 // a text's content, a bar code's data
    QString format;
    FontSpec font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool frame = false;           // a border around a text or a picture
    bool wrap = true;             // wraps by character at the right edge
    bool stretch = false;         // a longer text makes its band taller
    double lineWidth = 0.2;       // mm, for borders, frames and lines
    Symbology symbology = Symbology::Code128;
    QByteArray image;             // a picture's PNG or JPEG bytes
    friend bool operator==(const ReportObject &, const ReportObject &) = default;
};

struct Band {
    BandKind kind = BandKind::MasterData;
    double height = 10;           // mm
    QString dataSet;              // master data: the data set it repeats over
    QList<ReportObject> objects;
    friend bool operator==(const Band &, const Band &) = default;
};

struct ReportLayout {
    QString name;                 // the report object, e.g. frx_user
    QSizeF pageSize{210, 297};    // mm as printed: wider than high is landscape
    QMarginsF margins{10, 10, 10, 10};
    FontSpec font{QStringLiteral("Noto Sans CJK SC"), 10, false, false};
    QList<Band> bands;

    Band *band(BandKind kind);
    const Band *band(BandKind kind) const;
    ReportObject *findObject(const QString &name);
    QRectF printableRect() const;   // mm, inside the margins
    friend bool operator==(const ReportLayout &, const ReportLayout &) = default;

    QByteArray toJson() const;
    // Nothing, with the reason in *error, when the text is not a layout.
    static std::optional<ReportLayout> fromJson(const QByteArray &json, QString *error = nullptr);
};

// The band kinds in the order they are printed on a page, and their names
// in template files.
QString bandKindName(BandKind kind);
QString bandKindCaption(BandKind kind);   // as the designer shows it
QList<BandKind> bandKinds();

} // namespace Report
