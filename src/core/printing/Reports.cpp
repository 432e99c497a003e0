/*
 * Builds the built-in report layouts in code, lists every report with its name, template file and
 * caption, and keeps the layouts in force in one shared Templates object. builtInLayout picks a
 * builder by ReportId; each builder puts together bands from small object helpers, with every
 * measure in mm. Templates::load reads each report's JSON template from a directory and records a
 * problem for a file that can't be read or parsed. layout() returns a loaded or set layout,
 * falling back to the built-in one. save writes the layout in force back to its template file.
 */
#include "core/printing/Reports.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace Report {

namespace {
// Small builders for the built-in layouts; every measure in mm.
ReportObject text(double x, double y, double w, double h, const QString &content, Qt::Alignment align = Qt::AlignLeft,
                  bool frame = false, double size = 0, bool bold = false)
{
    ReportObject o;
    o.kind = ObjectKind::Text;
    o.rect = QRectF(x, y, w, h);
    o.text = content;
    // When align has no vertical part the text is centred vertically, so Qt::AlignLeft alone means
    // left and middle.
    o.align = (align & Qt::AlignHorizontal_Mask) | ((align & Qt::AlignVertical_Mask) ? (align & Qt::AlignVertical_Mask)
                                                                                      : Qt::AlignVCenter);
    o.frame = frame;
    // A size of 0 leaves the size to effectiveFont, which takes the report's size or 10.
    o.font.size = size;
    o.font.bold = bold;
    return o;
}
ReportObject cell(double x, double y, double w, double h, const QString &content, Qt::Alignment align = Qt::AlignLeft)
{
    // A framed text, the bordered field of the forms.
    return text(x, y, w, h, content, align, true);
}
ReportObject frame(double x, double y, double w, double h)
{
    ReportObject o;
    o.kind = ObjectKind::Frame;
    o.rect = QRectF(x, y, w, h);
    return o;
}
ReportObject barcode(double x, double y, double w, double h, const QString &data, Symbology symbology)
{
    ReportObject o;
    o.kind = ObjectKind::Barcode;
    o.rect = QRectF(x, y, w, h);
    o.text = data;
    o.symbology = symbology;
    return o;
}
// Takes its object by value and returns it changed, so the helpers chain, as in
// formatted(stretched(cell(...)), format).
ReportObject named(ReportObject o, const QString &name)
{
    o.name = name;
    return o;
}
ReportObject formatted(ReportObject o, const QString &format)
{
    o.format = format;
    return o;
}
ReportObject stretched(ReportObject o)
{
    o.stretch = true;
    return o;
}
// dataSet is read by prepare only on the master data band, which repeats once per row of that set.
Band band(BandKind kind, double height, QList<ReportObject> objects, const QString &dataSet = QString())
{
    Band b;
    b.kind = kind;
    b.height = height;
    b.dataSet = dataSet;
    b.objects = std::move(objects);
    return b;
}
ReportLayout page(const QString &name, double width, double height)
{
    ReportLayout l;
    l.name = name;
    // A page wider than it is high prints landscape through pageLayoutOf.
    l.pageSize = QSizeF(width, height);
    return l;
}

// What the customer editor fills: 地址 in lianxi1, 电话 in people1, 手机 in
// tm, 备注 in memo1. Customers kept before (or imported into) the older
// columns still print from Address, Tel and memo.
QString address(const QString &set)
{
    // For set S this gives [S.lianxi1|S.Address], which fieldText reads as the first of the two
    // that isn't blank.
    return QStringLiteral("[%1.lianxi1|%1.Address]").arg(set);
}
QString phone(const QString &set)
{
    return QStringLiteral("[%1.people1|%1.Tel]").arg(set);
}
QString remarks(const QString &set)
{
    return QStringLiteral("[%1.memo1|%1.memo]").arg(set);
}

ReportLayout customerCards()
{
    // Each 42 mm card band holds a 38 mm frame, leaving 4 mm between cards. Cells form four 9.5 mm
    // rows; the last row is one empty cell.
    ReportLayout l = page(QStringLiteral("frx_bill"), 210, 297);
    // A card per customer: label and value pairs, and the member number as
    // a QR code for the counter's scanner.
    l.bands << band(BandKind::MasterData, 42,
                    {frame(0, 0, 190, 38),
                     cell(0, 0, 24, 9.5, QStringLiteral("用户名称"), Qt::AlignCenter), cell(24, 0, 66, 9.5, QStringLiteral("[S.Company]")),
                     cell(90, 0, 24, 9.5, QStringLiteral("固定电话"), Qt::AlignCenter), cell(114, 0, 46, 9.5, phone(QStringLiteral("S"))),
                     cell(0, 9.5, 24, 9.5, QStringLiteral("联系地址"), Qt::AlignCenter), cell(24, 9.5, 136, 9.5, address(QStringLiteral("S"))),
                     cell(0, 19, 24, 9.5, QStringLiteral("手机"), Qt::AlignCenter), cell(24, 19, 66, 9.5, QStringLiteral("[S.tm]")),
                     cell(90, 19, 24, 9.5, QStringLiteral("型号"), Qt::AlignCenter), cell(114, 19, 46, 9.5, QStringLiteral("[S.Type]")),
                     cell(0, 28.5, 160, 9.5, QString()),
                     barcode(162, 2, 26, 26, QStringLiteral("[S.Mobile]"), Symbology::QrCode)},
                    QStringLiteral("S"));
    // The QR code sits right of the 160 mm of cells inside the 190 mm frame, 26 mm square.
    return l;
}

ReportLayout envelope()
{
    // 220 × 110 mm, so the page is landscape. One 90 mm band is placed per row of C, in bold fonts
    // of 16, 20 and 14 pt.
    ReportLayout l = page(QStringLiteral("frx_envelop"), 220, 110);
    l.bands << band(BandKind::MasterData, 90,
                    {text(15, 18, 170, 14, address(QStringLiteral("C")), Qt::AlignLeft, false, 16, true),
                     text(35, 40, 150, 16, QStringLiteral("[C.Company](收）"), Qt::AlignLeft, false, 20, true),
                     text(140, 74, 58, 10, QStringLiteral("[C.post]"), Qt::AlignRight, false, 14, true)},
                    QStringLiteral("C"));
    return l;
}

ReportLayout labels()
{
    ReportLayout l = page(QStringLiteral("frx_label"), 210, 297);
    // The title band prints only on the first page. The footer's date prints on every page.
    l.bands << band(BandKind::ReportTitle, 14, {text(0, 0, 190, 10, QStringLiteral("标签信封打印"), Qt::AlignCenter, false, 16, true)})
            << band(BandKind::MasterData, 32,
                    {frame(0, 2, 120, 28),
                     text(4, 4, 112, 11, QStringLiteral("[S.Company]"), Qt::AlignLeft, false, 14, true),
                     text(4, 16, 112, 12, address(QStringLiteral("S")), Qt::AlignLeft | Qt::AlignTop, false, 11)},
                    QStringLiteral("S"))
            << band(BandKind::PageFooter, 8, {text(0, 1, 190, 6, QStringLiteral("打印日期:[DATE]"), Qt::AlignRight, false, 9)});
    return l;
}

ReportLayout customerList()
{
    // Landscape A4 size. Each column adds a bold framed header cell and a stretching data cell at
    // the same x.
    ReportLayout l = page(QStringLiteral("frx_user"), 297, 210);
    struct Column {
        double width;
        const char *caption;
        QString field;
    };
    const QString s = QStringLiteral("S");
    // Widths sum to 277 mm (45 + 35 + 75 + 25 + 35 + 62), the width of the footer text.
    const Column columns[] = {{45, "用户名称", QStringLiteral("[S.Company]")}, {35, "固定电话", phone(s)},
                              {75, "地址", address(s)},                        {25, "", QStringLiteral("[S.batch]")},
                              {35, "型号", QStringLiteral("[S.model]")},       {62, "备注信息", remarks(s)}};
    QList<ReportObject> heads, row;
    double x = 0;
    for (const Column &c : columns) {
        heads << text(x, 0, c.width, 8, QString::fromUtf8(c.caption), Qt::AlignCenter, true, 0, true);
        // Every data cell is as tall as the 7 mm band. When one stretches, place() grows all of
        // them, so the row's frames stay one height.
        row << stretched(cell(x, 0, c.width, 7, c.field));
        x += c.width;
    }
    // The column header repeats on every page while the master band runs.
    l.bands << band(BandKind::ColumnHeader, 8, heads) << band(BandKind::MasterData, 7, row, QStringLiteral("S"))
            << band(BandKind::PageFooter, 8, {text(0, 1, 277, 6, QStringLiteral("打印日期[DATE]  [Time]"), Qt::AlignRight, false, 9)});
    return l;
}

// The repair and the installation sheet share one form, one sheet per
// customer of the list. The boxes print the repair's own fields where the
// customer's columns of the same name mean something else (the customer's
// depart is the gender, installdate the birthday, buydate the anniversary,
// place and model no purchase data); a box no field answers stays empty,
// to be filled in by hand.
ReportLayout serviceSheet(bool install)
{
    // The sheet's name tells repair from installation. The work word built here goes into the
    // title, the box captions and the signature line.
    ReportLayout l = page(install ? QStringLiteral("frx_AN") : QStringLiteral("frx_wx"), 210, 297);
    const QString work = install ? QStringLiteral("安装") : QStringLiteral("维修");
    QList<ReportObject> o;
    o << text(0, 0, 190, 10, QStringLiteral("[Info.Company]") + work + QStringLiteral("单"), Qt::AlignCenter, false, 16, true);
    double y = 12;
    o << text(0, y, 70, 7, install ? QStringLiteral("安装人员:") : QStringLiteral("安装部门:"));
    o << text(70, y, 50, 7, QStringLiteral("日期:[DATE]"));
    o << text(120, y, 70, 7, QStringLiteral("单号:[w.danhao]"));
    // The order number as a Code128 barcode under its text.
    o << barcode(120, y + 7, 70, 12, QStringLiteral("[w.danhao]"), Symbology::Code128);
    y = 33;
    const double h = 9;
    // Appends a centred label cell and, right after it, its value cell. The height defaults to the
    // 9 mm row height.
    auto pair = [&o](double x, double y0, double lw, double vw, const QString &label, const QString &value, double hh = 9) {
        o << cell(x, y0, lw, hh, label, Qt::AlignCenter) << cell(x + lw, y0, vw, hh, value);
    };
    pair(0, y, 22, 43, QStringLiteral("用户名称"), QStringLiteral("[S.company]"));
    // The phone falls back from the repair's tel through the customer's tm, people1 and Tel; the
    // first one that isn't blank is used.
    pair(65, y, 22, 40, QStringLiteral("联系电话"), QStringLiteral("[w.tel|S.tm|S.people1|S.Tel]"));
    pair(127, y, 22, 41, QStringLiteral("报修时间"), QStringLiteral("[w.repairdate]"));
    y += h;
    pair(0, y, 22, 168, QStringLiteral("用户地址"), QStringLiteral("[w.address|S.lianxi1|S.Address]"));
    y += h;
    pair(0, y, 22, 73, QStringLiteral("机身编码"), QStringLiteral("[w.tm|S.airframe]"));
    pair(95, y, 22, 73, QStringLiteral("票据号"), QStringLiteral("[S.billcode]"));
    y += h;
    pair(0, y, 22, 43, QStringLiteral("购买地点"), QStringLiteral("[w.jieguo]"));
    pair(65, y, 22, 40, QStringLiteral("购买日期"), QString());
    pair(127, y, 22, 41, QStringLiteral("商品型号"), QStringLiteral("[w.Type]"));
    y += h;
    o << cell(0, y, 65, h, QStringLiteral("维修性质:保修期内 保修期外"))
      << cell(65, y, 62, h, QStringLiteral("服务方式:上门服务 在点维修"))
      << cell(127, y, 63, h, QStringLiteral("维修路程判断: 公里以内"));
    y += h;
    // A full-width framed box with its text at the top left, for longer or handwritten content.
    auto box = [&o](double y0, double hh, const QString &content) {
        ReportObject b = cell(0, y0, 190, hh, content, Qt::AlignLeft | Qt::AlignTop);
        o << b;
    };
    // The installation sheet is filled in at the customer's; the repair
    // sheet carries what the repair records.
    box(y, 16, work + QStringLiteral("方式: ") + (install ? QString() : QStringLiteral("[w.Contact]")));
    y += 16;
    box(y, 34, work + QStringLiteral("记录: ") + (install ? QString() : QStringLiteral("[w.code]\n[w.Memo]")));
    y += 34;
    ReportObject day = cell(0, y, 190, h, work + QStringLiteral("日期: ") + (install ? QString() : QStringLiteral("[w.finishdate]")),
                            Qt::AlignLeft | Qt::AlignTop);
    // The format applies to w.finishdate on the repair sheet. On the installation sheet the cell
    // has no field and the format goes unused.
    o << formatted(day, QStringLiteral("yyyy-MM-dd"));
    y += h + 3;
    // Column widths sum to 190 mm, the full width of the form.
    const double widths[4] = {60, 30, 40, 60};
    const QString heads[4] = {install ? QStringLiteral("材料名称") : QStringLiteral("单位"), QStringLiteral("数量"),
                              QStringLiteral("金额"), QStringLiteral("有关费用结算")};
    // Five rows of four cells: headers on row 0, empty rows for handwriting, and a total row
    // labelled in its first cell.
    for (int r = 0; r < 5; ++r) {
        double x = 0;
        for (int c = 0; c < 4; ++c) {
            QString content = r == 0 ? heads[c] : QString();
            if (r == 4 && c == 0)
                content = QStringLiteral("合计费用");
            ReportObject field = cell(x, y, widths[c], 8, content, Qt::AlignCenter);
            if (r == 4 && c == 2 && !install)
                field = formatted(cell(x, y, widths[c], 8, QStringLiteral("[w.money]"), Qt::AlignCenter), QStringLiteral("0.00"));
            o << field;
            x += widths[c];
        }
        y += 8;
    }
    y += 3;
    box(y, 20, QStringLiteral("备注"));
    y += 20;
    box(y, 20, QStringLiteral("用户意见"));
    y += 20;
    o << cell(100, y, 90, 14, work + QStringLiteral("人员签名:"), Qt::AlignLeft | Qt::AlignTop);
    y += 17;
    o << text(0, y, 190, 7, QStringLiteral("服务电话:[Info.tel]")) << text(0, y + 7, 190, 7, QStringLiteral("投诉电话:[Info.tel]"));
    // One sheet fills a page, so every customer starts a page of his own.
    l.bands << band(BandKind::MasterData, 277, o, QStringLiteral("S"));
    return l;
}

ReportLayout salesBill()
{
    // The page header repeats on every page, so each page of a long bill carries the bill's
    // details.
    ReportLayout l = page(QStringLiteral("frx_Bills"), 210, 160);
    l.bands << band(BandKind::PageHeader, 42,
                    {text(0, 0, 190, 8, QStringLiteral("[Info.Company]"), Qt::AlignCenter, false, 13, true),
                     text(0, 8, 190, 9, QStringLiteral("销售单"), Qt::AlignCenter, false, 16, true),
                     cell(0, 19, 18, 7, QStringLiteral("单号"), Qt::AlignCenter), cell(18, 19, 52, 7, QStringLiteral("[B.BillCode]")),
                     cell(70, 19, 18, 7, QStringLiteral("日期"), Qt::AlignCenter),
                     formatted(cell(88, 19, 30, 7, QStringLiteral("[B.billdate]")), QStringLiteral("yyyy-MM-dd")),
                     cell(118, 19, 20, 7, QStringLiteral("客户名称"), Qt::AlignCenter), cell(138, 19, 52, 7, QStringLiteral("[C.company]")),
                     cell(0, 26, 18, 7, QStringLiteral("备注"), Qt::AlignCenter), cell(18, 26, 172, 7, QStringLiteral("[B.memo]")),
                     cell(0, 33, 18, 7, QStringLiteral("客户地址"), Qt::AlignCenter), cell(18, 33, 100, 7, address(QStringLiteral("C"))),
                     cell(118, 33, 20, 7, QStringLiteral("电话"), Qt::AlignCenter), cell(138, 33, 52, 7, QStringLiteral("[C.people1|C.tm|C.Tel]"))});
    struct Column {
        double width;
        const char *caption;
        const char *field;
        const char *format;
        Qt::Alignment align;
    };
    // Widths sum to 190 mm. Empty formats leave a column unformatted; price and amount print with
    // two decimals.
    const Column columns[] = {
        {24, "商品编码", "[S.GoodsCode]", "", Qt::AlignLeft},  {36, "商品名称", "[S.GoodsName]", "", Qt::AlignLeft},
        {26, "商品规格", "[S.GoodsUnit]", "", Qt::AlignLeft},  {18, "单位", "[S.Units]", "", Qt::AlignLeft},
        {22, "单价", "[S.SalePrice]", "0.00", Qt::AlignRight}, {14, "折扣", "[S.Discount]", "", Qt::AlignRight},
        {18, "数量", "[S.Number]", "", Qt::AlignRight},        {32, "金额", "[S.SaleMoney]", "0.00", Qt::AlignRight}};
    QList<ReportObject> heads, row, sums;
    double x = 0;
    for (const Column &c : columns) {
        heads << text(x, 0, c.width, 7, QString::fromUtf8(c.caption), Qt::AlignCenter, true, 0, true);
        row << formatted(stretched(cell(x, 0, c.width, 7, QString::fromUtf8(c.field), c.align)), QString::fromUtf8(c.format));
        x += c.width;
    }
    l.bands << band(BandKind::ColumnHeader, 7, heads) << band(BandKind::MasterData, 7, row, QStringLiteral("S"));
    // The SUM cells sit under their columns: x = 140 is where the quantity column starts (24 + 36
    // + 26 + 18 + 22 + 14), and 158 the amount. Quantities print with 0.##, so 3 shows as 3 and
    // 2.5 as 2.5.
    l.bands << band(BandKind::Summary, 16,
                    {cell(0, 0, 24, 8, QStringLiteral("大写金额"), Qt::AlignCenter),
                     named(cell(24, 0, 166, 8, QString()), QStringLiteral("Memo_BigMoney")),
                     cell(0, 8, 140, 8, QStringLiteral("合计:"), Qt::AlignRight),
                     formatted(cell(140, 8, 18, 8, QStringLiteral("[SUM(S.number)]"), Qt::AlignRight), QStringLiteral("0.##")),
                     formatted(cell(158, 8, 32, 8, QStringLiteral("[SUM(S.salemoney)]"), Qt::AlignRight), QStringLiteral("0.00"))});
    l.bands << band(BandKind::PageFooter, 8,
                    {text(0, 1, 90, 6, QStringLiteral("制单人:[B.F_user]")),
                     text(100, 1, 90, 6, QStringLiteral("打印日期:[DATE]"), Qt::AlignRight)});
    return l;
}
} // namespace

const QList<ReportInfo> &reports()
{
    // The sales bill has no template file, so it always uses its built-in layout and save refuses
    // it.
    static const QList<ReportInfo> list = {
        {ReportId::CustomerCards, QStringLiteral("frx_bill"), QStringLiteral("frx_bill.json"), QStringLiteral("用户资料卡")},
        {ReportId::Envelope, QStringLiteral("frx_envelop"), QStringLiteral("frx_envelop.json"), QStringLiteral("信封")},
        {ReportId::Labels, QStringLiteral("frx_label"), QStringLiteral("frx_label.json"), QStringLiteral("用户信封标签")},
        {ReportId::CustomerList, QStringLiteral("frx_user"), QStringLiteral("frx_user.json"), QStringLiteral("用户基础资料")},
        {ReportId::RepairSheet, QStringLiteral("frx_wx"), QStringLiteral("frx_bill2.json"), QStringLiteral("维修单")},
        {ReportId::InstallSheet, QStringLiteral("frx_AN"), QStringLiteral("frx_bill1.json"), QStringLiteral("安装单")},
        {ReportId::SalesBill, QStringLiteral("frx_Bills"), QString(), QStringLiteral("销售单")},
    };
    return list;
}

const ReportInfo &reportInfo(ReportId id)
{
    // An id missing from the list gives the first entry, the customer cards.
    for (const ReportInfo &r : reports())
        if (r.id == id)
            return r;
    return reports().first();
}

std::optional<ReportId> reportByName(const QString &name)
{
    // The name is trimmed and compared without case, so " FRX_WX " finds the repair sheet.
    for (const ReportInfo &r : reports())
        if (r.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return r.id;
    return std::nullopt;
}

ReportLayout builtInLayout(ReportId id)
{
    switch (id) {
    case ReportId::CustomerCards: return customerCards();
    case ReportId::Envelope: return envelope();
    case ReportId::Labels: return labels();
    case ReportId::CustomerList: return customerList();
    case ReportId::RepairSheet: return serviceSheet(false);
    case ReportId::InstallSheet: return serviceSheet(true);
    case ReportId::SalesBill: return salesBill();
    }
    // An id outside the switch gives an empty layout.
    return {};
}

Templates &Templates::instance()
{
    // One instance for the whole program, created on first use.
    static Templates templates;
    return templates;
}

QString Templates::templatePath(ReportId id, const QString &reportsDir) const
{
    const QString file = reportInfo(id).templateFile;
    // Empty for a report without a template file, which callers read as "no file".
    return file.isEmpty() ? QString() : QDir(reportsDir).filePath(file);
}

void Templates::load(const QString &reportsDir)
{
    // Starts from reset, so layouts set or loaded before are dropped along with old problems.
    reset();
    for (const ReportInfo &r : reports()) {
        const QString path = templatePath(r.id, reportsDir);
        // A missing file is skipped without a problem, leaving the built-in layout.
        if (path.isEmpty() || !QFile::exists(path))
            continue;
        QFile file(path);
        QString error;
        std::optional<ReportLayout> layout;
        if (!file.open(QIODevice::ReadOnly))
            error = file.errorString();
        else
            layout = ReportLayout::fromJson(file.readAll(), &error);
        // A file that can't be opened or parsed is recorded under its id and as a line of text,
        // and the built-in layout stays in force.
        if (!layout) {
            m_problems.insert(r.id, {path, error});
            m_problemTexts << QStringLiteral("%1: %2").arg(path, error);
            continue;
        }
        // The report's own name replaces whatever name the file holds.
        layout->name = r.name;
        m_layouts.insert(r.id, *layout);
        m_fromFile.insert(r.id, true);
    }
}

QStringList Templates::problems() const
{
    return m_problemTexts;
}

std::optional<Templates::Problem> Templates::takeProblem(ReportId id)
{
    // A problem is handed out once; taking it removes it, so a second call for the same id gives
    // nothing.
    const auto it = m_problems.constFind(id);
    if (it == m_problems.constEnd())
        return std::nullopt;
    const Problem problem = *it;
    m_problems.erase(it);
    return problem;
}

ReportLayout Templates::layout(ReportId id) const
{
    const auto it = m_layouts.constFind(id);
    // The loaded or set layout when there is one, else a freshly built built-in layout.
    return it != m_layouts.constEnd() ? *it : builtInLayout(id);
}

void Templates::setLayout(ReportId id, const ReportLayout &layout)
{
    m_layouts.insert(id, layout);
    m_problems.remove(id);   // the layout in force is no longer the built-in one
}

bool Templates::save(ReportId id, const QString &reportsDir, QString *error)
{
    const QString path = templatePath(id, reportsDir);
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1没有模板文件，只能使用内置格式").arg(reportInfo(id).caption);
        return false;
    }
    // Creates the reports directory first if it doesn't exist.
    QDir().mkpath(reportsDir);
    // QSaveFile replaces the template only on commit, so a failed write leaves the old file as it
    // was.
    QSaveFile file(path);
    // Writes the layout in force, which is the built-in one when none was loaded or set.
    if (!file.open(QIODevice::WriteOnly) || file.write(layout(id).toJson()) < 0 || !file.commit()) {
        if (error)
            *error = QStringLiteral("无法保存报表模板 %1: %2").arg(path, file.errorString());
        return false;
    }
    m_fromFile.insert(id, true);
    return true;
}

void Templates::reset()
{
    // Empties every map, so layout() falls back to the built-in layouts until load or setLayout
    // fills them again.
    m_layouts.clear();
    m_fromFile.clear();
    m_problems.clear();
    m_problemTexts.clear();
}

} // namespace Report
