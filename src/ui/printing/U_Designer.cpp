/*
 * Edits one report's layout in a modal dialog. The canvas draws the bands stacked vertically, each
 * under a caption strip, with objects placed in millimetres and scaled by the zoom. The side panel
 * shows and edits the selected page, band or object. Every edit follows the same order: pushUndo
 * snapshots the whole layout (successive edits under the same key share one snapshot), then the
 * layout is changed, then changed() resizes and repaints the canvas. select() and loadProperties()
 * copy the selection into the panel under m_loading, which stops the panel's own signals from
 * writing back. Save stores the layout in Templates and writes it to a file; closing the dialog in
 * any way puts the layout in force.
 */
#include "ui/printing/U_Designer.h"
#include "core/db/SqlDialect.h"
#include "core/db/U_Data.h"
#include "core/printing/ReportRenderer.h"
#include "ui/widgets/FileDialogs.h"
#include "ui/widgets/Messages.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSqlRecord>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Report;

namespace {
constexpr double kStrip = 20;     // px: the caption strip above each band
constexpr double kGap = 6;        // px between bands
constexpr double kOrigin = 12;    // px: the canvas's left and top margin
constexpr double kHandle = 7;     // px: the resize handle at an object's corner
// Applies only to an object's width; its height may shrink to 0, as a line's does.
constexpr double kMinSize = 1;    // mm

double snap(double mm)
{
    // Rounds to the nearest half millimetre, e.g. 12.26 → 24.52 → 25 → 12.5 mm.
    return std::round(mm * 2) / 2;   // half a millimetre
}
} // namespace

// The drawing surface: bands and their objects, chosen and moved with the
// mouse and the keyboard.
class DesignCanvas : public QWidget
{
public:
    explicit DesignCanvas(TFrm_Designer *designer) : QWidget(designer), m_designer(designer)
    {
        // A click gives the canvas focus (see mousePressEvent), so arrow keys and Delete then
        // reach keyPressEvent.
        setFocusPolicy(Qt::StrongFocus);
        // Move events arrive without a pressed button, which lets the cursor change over the
        // resize handle.
        setMouseTracking(true);
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(0xd8, 0xdc, 0xe2));
        setPalette(pal);
        updateSize();
    }

    void updateSize()
    {
        const int n = int(m_designer->m_layout.bands.size());
        const QRectF last = n ? m_designer->bandArea(n - 1) : QRectF(kOrigin, kOrigin, 0, 0);
        const double width = m_designer->m_layout.printableRect().width() * m_designer->zoom();
        // Height reaches the bottom of the last band plus the margin. Width is the printable width
        // at the current zoom plus both margins. Resizing to the minimum makes the scroll area
        // scroll over the whole canvas.
        setMinimumSize(int(kOrigin * 2 + width + 1), int(last.bottom() + kOrigin));
        resize(minimumSize());
        update();
    }

    // The object (band, index) under a point, topmost first; index -1 for
    // a band's empty area.
    std::pair<int, int> hit(const QPointF &p) const
    {
        const auto &bands = m_designer->m_layout.bands;
        for (int b = 0; b < bands.size(); ++b) {
            const QRectF area = m_designer->bandArea(b);
            // The band's area is widened by the handle size, so a corner handle sticking out past
            // the band's right or bottom edge can still be hit.
            if (!area.adjusted(0, 0, kHandle, kHandle).contains(p))
                continue;
            // Objects are tried from last to first because later objects are painted over earlier
            // ones. The 3 px slop lets a zero-height line be clicked.
            for (int o = int(bands[b].objects.size()) - 1; o >= 0; --o)
                if (objectRect(b, o).adjusted(-3, -3, 3, 3).contains(p))
                    return {b, o};
            return {b, -1};
        }
        return {-1, -1};
    }

    QRectF objectRect(int band, int object) const
    {
        const QRectF area = m_designer->bandArea(band);
        const QRectF mm = m_designer->m_layout.bands[band].objects[object].rect;
        const double z = m_designer->zoom();
        // Width and height are at least 2 px, so zero-sized objects such as lines still have
        // something to draw and hit.
        return QRectF(area.left() + mm.x() * z, area.top() + mm.y() * z, std::max(2.0, mm.width() * z),
                      std::max(2.0, mm.height() * z));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const ReportLayout &layout = m_designer->m_layout;
        const double z = m_designer->zoom();
        QFont captionFont = font();
        captionFont.setPointSizeF(9);
        for (int b = 0; b < layout.bands.size(); ++b) {
            const Band &band = layout.bands[b];
            const QRectF area = m_designer->bandArea(b);
            const QRectF strip(area.left(), area.top() - kStrip, area.width(), kStrip);
            // Each caption strip sits just above its band's white area; the selected band's strip
            // is drawn in a lighter blue.
            p.fillRect(strip, b == m_designer->selectedBand() ? QColor(0x9f, 0xc0, 0xe8) : QColor(0xb8, 0xc2, 0xd0));
            p.setPen(Qt::black);
            p.setFont(captionFont);
            QString caption = bandKindCaption(band.kind);
            if (band.kind == BandKind::MasterData)
                caption += QStringLiteral(": ") + (band.dataSet.isEmpty() ? QStringLiteral("(无数据集)") : band.dataSet);
            p.drawText(strip.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, caption);
            p.fillRect(area, Qt::white);
            p.save();
            // Objects are drawn with the band's top-left as origin and clipped to the band, so
            // anything extending past the band is cut off, as it would be on the page.
            p.setClipRect(area.adjusted(0, 0, 1, 1));
            p.translate(area.topLeft());
            for (const ReportObject &o : band.objects) {
                PlacedItem item;
                item.object = o;
                // The object's font is resolved against the layout before painting, so the canvas
                // shows the font that will be used.
                item.object.font = effectiveFont(layout, o.font);
                item.rect = o.rect;
                item.text = o.text;
                if (o.kind == ObjectKind::Barcode) {
                    // Sample data shows the symbol's kind; the real data is printed.
                    item.text = o.symbology == Symbology::QrCode ? QStringLiteral("0000000") : QStringLiteral("00000000");
                    paintItem(p, item, z);
                    p.setPen(QColor(0x30, 0x60, 0xb0));
                    p.setFont(captionFont);
                    // The field expression the barcode prints is written in blue across the bottom
                    // of the sample symbol.
                    p.drawText(QRectF(o.rect.x() * z, o.rect.bottom() * z - 14, o.rect.width() * z, 14), Qt::AlignCenter, o.text);
                } else {
                    paintItem(p, item, z);
                }
                // A text object without a frame is outlined with a dotted line so that empty text
                // can still be found and clicked.
                if (o.kind == ObjectKind::Text && !o.frame) {
                    p.setPen(QPen(QColor(0xc0, 0xc8, 0xd4), 0, Qt::DotLine));
                    p.setBrush(Qt::NoBrush);
                    p.drawRect(QRectF(o.rect.x() * z, o.rect.y() * z, o.rect.width() * z, o.rect.height() * z));
                }
            }
            p.restore();
        }
        if (const ReportObject *o = m_designer->selected()) {
            Q_UNUSED(o);
            // Drawn after restore(), in widget coordinates and unclipped, so the selection and its
            // handle show even over a band's edge.
            const QRectF r = objectRect(m_designer->selectedBand(), m_designer->m_object);
            p.setPen(QPen(QColor(0x10, 0x60, 0xe0), 1.5, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
            p.fillRect(QRectF(r.right() - kHandle / 2, r.bottom() - kHandle / 2, kHandle, kHandle), QColor(0x10, 0x60, 0xe0));
        }
    }

    void mousePressEvent(QMouseEvent *e) override
    {
        setFocus();
        if (e->button() != Qt::LeftButton)
            return;
        const QPointF pos = e->position();
        // The handle of the object already chosen wins over what lies above it.
        if (m_designer->selected()) {
            const QRectF r = objectRect(m_designer->selectedBand(), m_designer->m_object);
            // The handle's hit square is twice the drawn size and centred on the corner, so it is
            // easier to grab.
            if (QRectF(r.right() - kHandle, r.bottom() - kHandle, kHandle * 2, kHandle * 2).contains(pos)) {
                startDrag(pos, true);
                return;
            }
        }
        const auto [band, object] = hit(pos);
        // A click on a band's empty area selects that band (object -1) and starts no drag. A click
        // outside every band clears the selection.
        m_designer->select(band, object);
        if (object >= 0)
            startDrag(pos, false);
    }

    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (!m_dragging) {
            if (m_designer->selected()) {
                const QRectF r = objectRect(m_designer->selectedBand(), m_designer->m_object);
                const bool onHandle = QRectF(r.right() - kHandle, r.bottom() - kHandle, kHandle * 2, kHandle * 2).contains(e->position());
                setCursor(onHandle ? Qt::SizeFDiagCursor : Qt::ArrowCursor);
            }
            return;
        }
        const double z = m_designer->zoom();
        // The offset is measured from the press point and applied to the rect the object had at
        // that moment, so snapping never builds up error. For example, at zoom 4 a 10 px drag is
        // 2.5 mm.
        const QPointF d = (e->position() - m_dragStart) / z;
        QRectF r = m_startRect;
        if (m_resizing) {
            r.setWidth(std::max(kMinSize, snap(r.width() + d.x())));
            r.setHeight(std::max(0.0, snap(r.height() + d.y())));
        } else {
            r.moveTo(snap(r.x() + d.x()), snap(r.y() + d.y()));
        }
        // The drag id in the undo key makes each whole drag a single undo step, while the next
        // drag starts a new one.
        m_designer->setSelectedRect(r, QStringLiteral("drag%1").arg(m_dragId));
    }

    void mouseReleaseEvent(QMouseEvent *) override { m_dragging = false; }

    void keyPressEvent(QKeyEvent *e) override
    {
        const bool resize = e->modifiers() & Qt::ShiftModifier;
        // Shift resizes instead of moving; Ctrl makes each step 5 mm instead of 0.5 mm. Key steps
        // are not snapped.
        const double step = (e->modifiers() & Qt::ControlModifier) ? 5 : 0.5;
        double dx = 0, dy = 0;
        switch (e->key()) {
        case Qt::Key_Left: dx = -step; break;
        case Qt::Key_Right: dx = step; break;
        case Qt::Key_Up: dy = -step; break;
        case Qt::Key_Down: dy = step; break;
        case Qt::Key_Delete: m_designer->deleteSelected(); return;
        // Other keys go to the base class, so they propagate as usual.
        default: QWidget::keyPressEvent(e); return;
        }
        if (resize)
            m_designer->resizeSelected(dx, dy);
        else
            m_designer->moveSelected(dx, dy);
    }

private:
    void startDrag(const QPointF &pos, bool resizing)
    {
        m_dragging = true;
        m_resizing = resizing;
        m_dragStart = pos;
        // Only called with an object selected: either just after select() with an object index, or
        // from the handle of the current selection.
        m_startRect = m_designer->selected()->rect;
        ++m_dragId;
    }

    TFrm_Designer *m_designer;
    bool m_dragging = false, m_resizing = false;
    QPointF m_dragStart;
    QRectF m_startRect;
    // Incremented on every drag so consecutive drags get different undo keys.
    int m_dragId = 0;
};

TFrm_Designer::TFrm_Designer(ReportId id, QString reportsDir, QWidget *parent)
    : QDialog(parent), m_id(id), m_reportsDir(std::move(reportsDir)), m_layout(Templates::instance().layout(id))
{
    setWindowTitle(reportInfo(id).caption + QStringLiteral(" - 报表设计"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    ToolBar = new QToolBar(this);
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each action gets an object name and runs its lambda on this dialog.
    auto add = [this](const char *name, const QString &text, auto slot) {
        QAction *a = ToolBar->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add("Btn_AddText", QStringLiteral("文本"), [this] { addObject(ObjectKind::Text); });
    add("Btn_AddFrame", QStringLiteral("方框"), [this] { addObject(ObjectKind::Frame); });
    add("Btn_AddLine", QStringLiteral("直线"), [this] { addObject(ObjectKind::Line); });
    add("Btn_AddPicture", QStringLiteral("图片"), [this] { addObject(ObjectKind::Picture); });
    add("Btn_AddBarcode", QStringLiteral("条码"), [this] { addObject(ObjectKind::Barcode); });
    ToolBar->addSeparator();
    add("Btn_Delete", QStringLiteral("删除"), [this] { deleteSelected(); });
    QAction *undoAction = add("Btn_Undo", QStringLiteral("撤销"), [this] { undo(); });
    undoAction->setShortcut(QKeySequence::Undo);
    ToolBar->addSeparator();
    add("Btn_Save", QStringLiteral("保存"), [this] { Btn_SaveClick(); })->setShortcut(QKeySequence::Save);
    // Close goes through accept() and then done(), which puts the layout in force.
    add("Btn_Close", QStringLiteral("关闭"), [this] { accept(); });

    m_canvas = new DesignCanvas(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_canvas);
    m_scroll->setBackgroundRole(QPalette::Dark);
    auto *panel = new QWidget(this);
    buildPanel(panel);

    auto *body = new QHBoxLayout;
    body->addWidget(m_scroll, 1);
    body->addWidget(panel);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(4, 0, 4, 4);
    box->addWidget(ToolBar);
    box->addLayout(body, 1);
    resize(1180, 780);
    // Needs the panel built first, because it fills Combo_Field.
    fillFields();
    m_canvas->updateSize();
    // Starts with the first band selected and no object, or with nothing selected when the layout
    // has no bands.
    select(m_layout.bands.isEmpty() ? -1 : 0, -1);
}

void TFrm_Designer::buildPanel(QWidget *panel)
{
    panel->setFixedWidth(330);
    // Every number box works in half-millimetre steps with one decimal.
    auto spin = [panel](double min, double max, const char *suffix = " mm") {
        auto *s = new QDoubleSpinBox(panel);
        s->setRange(min, max);
        s->setDecimals(1);
        s->setSingleStep(0.5);
        s->setSuffix(QString::fromUtf8(suffix));
        return s;
    };
    auto *box = new QVBoxLayout(panel);
    box->setContentsMargins(0, 0, 0, 0);

    auto *pageGroup = new QGroupBox(QStringLiteral("页面"), panel);
    auto *pageForm = new QFormLayout(pageGroup);
    Spin_PageW = spin(20, 2000);
    Spin_PageH = spin(20, 2000);
    Spin_Margin = spin(0, 100);
    pageForm->addRow(QStringLiteral("纸宽"), Spin_PageW);
    pageForm->addRow(QStringLiteral("纸高"), Spin_PageH);
    pageForm->addRow(QStringLiteral("页边距"), Spin_Margin);
    box->addWidget(pageGroup);

    auto *bandGroup = new QGroupBox(QStringLiteral("区域"), panel);
    auto *bandForm = new QFormLayout(bandGroup);
    Spin_BandHeight = spin(0, 2000);
    Edit_DataSet = new QLineEdit(bandGroup);
    bandForm->addRow(QStringLiteral("高度"), Spin_BandHeight);
    bandForm->addRow(QStringLiteral("数据集"), Edit_DataSet);
    box->addWidget(bandGroup);

    auto *objectGroup = new QGroupBox(QStringLiteral("对象"), panel);
    auto *form = new QFormLayout(objectGroup);
    m_selectionLabel = new QLabel(objectGroup);
    form->addRow(m_selectionLabel);
    Edit_Name = new QLineEdit(objectGroup);
    form->addRow(QStringLiteral("名称"), Edit_Name);
    Edit_Text = new QPlainTextEdit(objectGroup);
    Edit_Text->setFixedHeight(70);
    form->addRow(QStringLiteral("文本"), Edit_Text);
    Combo_Field = new QComboBox(objectGroup);
    auto *insert = new QPushButton(QStringLiteral("插入"), objectGroup);
    insert->setObjectName(QStringLiteral("Btn_InsertField"));
    auto *fieldRow = new QHBoxLayout;
    fieldRow->addWidget(Combo_Field, 1);
    fieldRow->addWidget(insert);
    form->addRow(QStringLiteral("字段"), fieldRow);
    Edit_Format = new QLineEdit(objectGroup);
    Edit_Format->setPlaceholderText(QStringLiteral("如 0.00 或 yyyy-MM-dd"));
    form->addRow(QStringLiteral("格式"), Edit_Format);
    Combo_Font = new QFontComboBox(objectGroup);
    form->addRow(QStringLiteral("字体"), Combo_Font);
    Spin_FontSize = spin(0, 200, "");
    // A font size of 0, the minimum, is shown as the special "default" text.
    Spin_FontSize->setSpecialValueText(QStringLiteral("默认"));
    Check_Bold = new QCheckBox(QStringLiteral("粗体"), objectGroup);
    Check_Italic = new QCheckBox(QStringLiteral("斜体"), objectGroup);
    auto *fontRow = new QHBoxLayout;
    fontRow->addWidget(Spin_FontSize, 1);
    fontRow->addWidget(Check_Bold);
    fontRow->addWidget(Check_Italic);
    form->addRow(QStringLiteral("字号"), fontRow);
    Combo_Align = new QComboBox(objectGroup);
    Combo_Align->addItems({QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")});
    form->addRow(QStringLiteral("对齐"), Combo_Align);
    Check_Frame = new QCheckBox(QStringLiteral("边框"), objectGroup);
    Check_Stretch = new QCheckBox(QStringLiteral("内容多时加高"), objectGroup);
    auto *checkRow = new QHBoxLayout;
    checkRow->addWidget(Check_Frame);
    checkRow->addWidget(Check_Stretch);
    form->addRow(QString(), checkRow);
    Combo_Symbology = new QComboBox(objectGroup);
    Combo_Symbology->addItems({QStringLiteral("一维条码 (Code 128)"), QStringLiteral("二维码 (QR)")});
    form->addRow(QStringLiteral("条码类型"), Combo_Symbology);
    Spin_X = spin(-1000, 2000);
    Spin_Y = spin(-1000, 2000);
    Spin_W = spin(0, 2000);
    Spin_H = spin(0, 2000);
    auto *posRow = new QHBoxLayout;
    posRow->addWidget(Spin_X);
    posRow->addWidget(Spin_Y);
    auto *sizeRow = new QHBoxLayout;
    sizeRow->addWidget(Spin_W);
    sizeRow->addWidget(Spin_H);
    form->addRow(QStringLiteral("左、上"), posRow);
    form->addRow(QStringLiteral("宽、高"), sizeRow);
    box->addWidget(objectGroup);
    box->addStretch(1);

    // Every box writes into the chosen object (or band, or page) at once.
    connect(Edit_Name, &QLineEdit::textEdited, this, [this](const QString &t) { editSelected(QStringLiteral("name"), [t](ReportObject &o) { o.name = t; }); });
    connect(Edit_Text, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = Edit_Text->toPlainText();
        editSelected(QStringLiteral("text"), [t](ReportObject &o) { o.text = t; });
    });
    connect(insert, &QPushButton::clicked, this, &TFrm_Designer::insertField);
    connect(Edit_Format, &QLineEdit::textEdited, this, [this](const QString &t) { editSelected(QStringLiteral("format"), [t](ReportObject &o) { o.format = t; }); });
    connect(Combo_Font, &QFontComboBox::currentFontChanged, this, [this](const QFont &f) {
        editSelected(QStringLiteral("font"), [f](ReportObject &o) { o.font.family = f.family(); });
    });
    connect(Spin_FontSize, &QDoubleSpinBox::valueChanged, this, [this](double v) { editSelected(QStringLiteral("size"), [v](ReportObject &o) { o.font.size = v; }); });
    // An empty key makes every toggle its own undo step. The named keys above merge a run of edits
    // to one property of one object.
    connect(Check_Bold, &QCheckBox::toggled, this, [this](bool on) { editSelected({}, [on](ReportObject &o) { o.font.bold = on; }); });
    connect(Check_Italic, &QCheckBox::toggled, this, [this](bool on) { editSelected({}, [on](ReportObject &o) { o.font.italic = on; }); });
    connect(Check_Frame, &QCheckBox::toggled, this, [this](bool on) { editSelected({}, [on](ReportObject &o) { o.frame = on; }); });
    connect(Check_Stretch, &QCheckBox::toggled, this, [this](bool on) { editSelected({}, [on](ReportObject &o) { o.stretch = on; }); });
    connect(Combo_Align, &QComboBox::currentIndexChanged, this, [this](int i) {
        editSelected({}, [i](ReportObject &o) {
            const Qt::Alignment h[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
            // Only the horizontal bits are replaced; the object's vertical alignment is kept. The
            // index is clamped because a combo box reports -1 when it is cleared.
            o.align = (o.align & Qt::AlignVertical_Mask) | h[std::clamp(i, 0, 2)];
        });
    });
    connect(Combo_Symbology, &QComboBox::currentIndexChanged, this, [this](int i) {
        editSelected({}, [i](ReportObject &o) { o.symbology = i == 1 ? Symbology::QrCode : Symbology::Code128; });
    });
    for (QDoubleSpinBox *s : {Spin_X, Spin_Y, Spin_W, Spin_H})
        connect(s, &QDoubleSpinBox::valueChanged, this, [this] {
            // All four boxes are read together, so a change to any one of them sets the whole
            // rect.
            if (!m_loading)
                setSelectedRect(QRectF(Spin_X->value(), Spin_Y->value(), Spin_W->value(), Spin_H->value()), QStringLiteral("rect"));
        });
    connect(Spin_BandHeight, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (m_loading || m_band < 0)
            return;
        // The key includes the band index, so a run of height changes on one band is one undo
        // step.
        pushUndo(QStringLiteral("band%1").arg(m_band));
        m_layout.bands[m_band].height = v;
        changed();
    });
    connect(Edit_DataSet, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (m_loading || m_band < 0)
            return;
        pushUndo(QStringLiteral("dataset%1").arg(m_band));
        m_layout.bands[m_band].dataSet = t.trimmed();
        changed();
    });
    auto pageEdit = [this] {
        if (m_loading)
            return;
        const double m = Spin_Margin->value();
        ReportLayout next = m_layout;
        next.pageSize = QSizeF(Spin_PageW->value(), Spin_PageH->value());
        next.margins = QMarginsF(m, m, m, m);
        // A candidate copy is checked before anything is written, e.g. a printable width that
        // would come to 8 mm drops the change and records no undo step.
        if (next.printableRect().width() < 10 || next.printableRect().height() < 10)
            return;   // no room left to print: not taken
        pushUndo(QStringLiteral("page"));
        m_layout.pageSize = next.pageSize;
        m_layout.margins = next.margins;
        changed();
    };
    for (QDoubleSpinBox *s : {Spin_PageW, Spin_PageH, Spin_Margin})
        connect(s, &QDoubleSpinBox::valueChanged, this, pageEdit);
}

void TFrm_Designer::fillFields()
{
    // The fields a report can name: the columns of the tables behind its
    // data sets, and the page's own values.
    QList<std::pair<QString, QString>> sets;
    // Each set alias paired with its table; the aliases are what the field names are written with,
    // as "[alias.column]".
    if (m_id == ReportId::SalesBill)
        sets = {{QStringLiteral("B"), QStringLiteral("T_SALE")}, {QStringLiteral("C"), QStringLiteral("Custom")},
                {QStringLiteral("S"), QStringLiteral("T_SALEDetail")}};
    else
        sets = {{QStringLiteral("S"), QStringLiteral("Custom")}, {QStringLiteral("w"), QStringLiteral("T_Schedule")}};
    sets.append({QStringLiteral("Info"), QStringLiteral("Info")});
    for (const QString &v : {QStringLiteral("[DATE]"), QStringLiteral("[TIME]"), QStringLiteral("[Page]"), QStringLiteral("[Pages]")})
        Combo_Field->addItem(v);
    // Without a data module or an open connection, no column entries are added; only the four page
    // values and nothing else are offered.
    const QSqlDatabase db = Frm_Data() ? Frm_Data()->ADOConnection1() : QSqlDatabase();
    for (const auto &[set, table] : sets) {
        const QSqlRecord record = db.isOpen() ? SqlDialect::tableRecord(db, table) : QSqlRecord();
        for (int i = 0; i < record.count(); ++i)
            Combo_Field->addItem(QStringLiteral("[%1.%2]").arg(set, record.fieldName(i)));
    }
}

const ReportObject *TFrm_Designer::selected() const
{
    // Reuses the bounds check in currentObject() for const callers.
    return const_cast<TFrm_Designer *>(this)->currentObject();
}

ReportObject *TFrm_Designer::currentObject()
{
    // Out-of-range indices give null instead of an invalid reference, so stale indices after undo
    // or delete are caught here.
    if (m_band < 0 || m_band >= m_layout.bands.size() || m_object < 0 || m_object >= m_layout.bands[m_band].objects.size())
        return nullptr;
    return &m_layout.bands[m_band].objects[m_object];
}

QRectF TFrm_Designer::bandArea(int band) const
{
    double y = kOrigin;
    for (int b = 0; b < band; ++b)
        y += kStrip + m_layout.bands[b].height * m_zoom + kGap;
    y += kStrip;
    const double height = band >= 0 && band < m_layout.bands.size() ? m_layout.bands[band].height : 0;
    // At least 4 px high, so a zero-height band, or an index with no band, still shows and can be
    // clicked.
    return QRectF(kOrigin, y, m_layout.printableRect().width() * m_zoom, std::max(4.0, height * m_zoom));
}

void TFrm_Designer::select(int band, int object)
{
    m_band = band;
    m_object = object;
    // A new selection always starts a new undo step, even when the next edit uses the same key.
    m_lastUndoKey.clear();
    loadProperties();
    m_canvas->update();
}

void TFrm_Designer::loadProperties()
{
    // Guards every slot connected in buildPanel, so the setValue and setText calls below neither
    // edit the layout nor push undo.
    m_loading = true;
    Spin_PageW->setValue(m_layout.pageSize.width());
    Spin_PageH->setValue(m_layout.pageSize.height());
    Spin_Margin->setValue(m_layout.margins.left());
    const bool haveBand = m_band >= 0 && m_band < m_layout.bands.size();
    Spin_BandHeight->setEnabled(haveBand);
    Edit_DataSet->setEnabled(haveBand && m_layout.bands[m_band].kind == BandKind::MasterData);
    Spin_BandHeight->setValue(haveBand ? m_layout.bands[m_band].height : 0);
    Edit_DataSet->setText(haveBand ? m_layout.bands[m_band].dataSet : QString());

    const ReportObject *o = selected();
    static const QString kinds[] = {QStringLiteral("文本"), QStringLiteral("方框"), QStringLiteral("直线"),
                                    QStringLiteral("图片"), QStringLiteral("条码")};
    m_selectionLabel->setText(o ? QStringLiteral("选中: %1，在%2").arg(kinds[int(o->kind)], bandKindCaption(m_layout.bands[m_band].kind))
                                : QStringLiteral("点选一个对象，或添加一个"));
    const bool text = o && o->kind == ObjectKind::Text;
    const bool textual = o && (o->kind == ObjectKind::Text || o->kind == ObjectKind::Barcode);
    for (QWidget *w : std::initializer_list<QWidget *>{Edit_Name, Spin_X, Spin_Y, Spin_W, Spin_H})
        w->setEnabled(o);
    for (QWidget *w : std::initializer_list<QWidget *>{Edit_Text, Combo_Field})
        w->setEnabled(textual);
    for (QWidget *w : std::initializer_list<QWidget *>{Edit_Format, Combo_Font, Spin_FontSize, Check_Bold, Check_Italic,
                                                      Combo_Align, Check_Stretch})
        w->setEnabled(text);
    Check_Frame->setEnabled(o && (o->kind == ObjectKind::Text || o->kind == ObjectKind::Picture));
    Combo_Symbology->setEnabled(o && o->kind == ObjectKind::Barcode);
    if (o) {
        Edit_Name->setText(o->name);
        // Reset only when the text differs, which leaves the editor's cursor where it is.
        if (Edit_Text->toPlainText() != o->text)
            Edit_Text->setPlainText(o->text);
        Edit_Format->setText(o->format);
        Combo_Font->setCurrentFont(QFont(effectiveFont(m_layout, o->font).family));
        Spin_FontSize->setValue(o->font.size);
        Check_Bold->setChecked(o->font.bold);
        Check_Italic->setChecked(o->font.italic);
        // AlignHCenter is checked first; anything that is neither centred nor right-aligned shows
        // as left.
        Combo_Align->setCurrentIndex((o->align & Qt::AlignHCenter) ? 1 : (o->align & Qt::AlignRight) ? 2 : 0);
        Check_Frame->setChecked(o->frame);
        Check_Stretch->setChecked(o->stretch);
        Combo_Symbology->setCurrentIndex(o->symbology == Symbology::QrCode ? 1 : 0);
        Spin_X->setValue(o->rect.x());
        Spin_Y->setValue(o->rect.y());
        Spin_W->setValue(o->rect.width());
        Spin_H->setValue(o->rect.height());
    } else {
        Edit_Name->clear();
        Edit_Text->clear();
        Edit_Format->clear();
    }
    m_loading = false;
}

void TFrm_Designer::pushUndo(const QString &key)
{
    // A repeat of the last non-empty key records nothing, so a run of edits undoes in one step. An
    // empty key always records a snapshot.
    if (!key.isEmpty() && key == m_lastUndoKey)
        return;
    m_lastUndoKey = key;
    m_undo.append(m_layout);
    // Keeps at most 200 snapshots, dropping the oldest.
    if (m_undo.size() > 200)
        m_undo.removeFirst();
}

void TFrm_Designer::changed()
{
    m_canvas->updateSize();
}

void TFrm_Designer::editSelected(const QString &key, const std::function<void(ReportObject &)> &edit)
{
    if (m_loading || !currentObject())
        return;
    // The band and object are added to the key, e.g. "text" on band 1, object 3 becomes "text1/3",
    // so the same property on another object starts a new step.
    pushUndo(key.isEmpty() ? QString() : key + QString::number(m_band) + u'/' + QString::number(m_object));
    edit(*currentObject());
    changed();
}

void TFrm_Designer::insertField()
{
    if (!Edit_Text->isEnabled())
        return;
    // Inserting fires textChanged, which writes the new text to the object through editSelected.
    Edit_Text->insertPlainText(Combo_Field->currentText());
    Edit_Text->setFocus();
}

void TFrm_Designer::addObject(ObjectKind kind)
{
    // An object can only be added to a selected band.
    if (m_band < 0 || m_band >= m_layout.bands.size())
        return;
    ReportObject o;
    o.kind = kind;
    const double width = std::min(40.0, m_layout.printableRect().width());
    const double bandHeight = m_layout.bands[m_band].height;
    switch (kind) {
    case ObjectKind::Text:
        // The default height is capped per kind but fits the band, with at least 1 mm. For
        // example, a 5 mm band gives 5 mm text and a 0 mm band gives 1 mm.
        o.rect = QRectF(0, 0, width, std::min(7.0, std::max(bandHeight, 1.0)));
        o.text = QStringLiteral("文本");
        break;
    case ObjectKind::Frame:
        o.rect = QRectF(0, 0, width, std::min(20.0, std::max(bandHeight, 1.0)));
        break;
    case ObjectKind::Line:
        o.rect = QRectF(0, 0, width, 0);
        break;
    case ObjectKind::Picture: {
        const QString file = FileDialogs::openFileName(this, QStringLiteral("选择图片"), QString(),
                                                       QStringLiteral("图片文件(*.png *.jpg *.jpeg *.bmp)"));
        // A cancelled dialog or an unreadable file leaves the layout unchanged, with no undo step.
        if (file.isEmpty())
            return;
        const QImage image(file);
        if (image.isNull()) {
            Messages::box(this, QStringLiteral("无法读取图片文件: ") + file, QStringLiteral("警告"), Messages::Icon::Warning);
            return;
        }
        // Kept inside the template as PNG, so the template travels alone.
        QBuffer buffer(&o.image);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        const double h = std::min(30.0, std::max(bandHeight, 1.0));
        // Keeps the picture's aspect ratio, e.g. h = 30 with a 400×300 image gives a width of 40
        // mm. The max() avoids dividing by zero.
        o.rect = QRectF(0, 0, h * image.width() / std::max(1, image.height()), h);
        break;
    }
    case ObjectKind::Barcode:
        o.rect = QRectF(0, 0, 40, std::min(12.0, std::max(bandHeight, 1.0)));
        o.text = m_id == ReportId::SalesBill ? QStringLiteral("[B.BillCode]") : QStringLiteral("[S.Mobile]");
        break;
    }
    // Snapshots before appending, so undo removes the new object.
    pushUndo();
    m_layout.bands[m_band].objects.append(o);
    changed();
    // The new object is the last in its band and becomes the selection.
    select(m_band, int(m_layout.bands[m_band].objects.size()) - 1);
}

void TFrm_Designer::deleteSelected()
{
    if (!currentObject())
        return;
    pushUndo();
    m_layout.bands[m_band].objects.removeAt(m_object);
    changed();
    // The band stays selected, with no object.
    select(m_band, -1);
}

void TFrm_Designer::moveSelected(double dxMm, double dyMm)
{
    if (const ReportObject *o = selected())
        setSelectedRect(o->rect.translated(dxMm, dyMm), QStringLiteral("keys"));
}

void TFrm_Designer::resizeSelected(double dwMm, double dhMm)
{
    if (const ReportObject *o = selected()) {
        QRectF r = o->rect;
        r.setWidth(std::max(kMinSize, r.width() + dwMm));
        r.setHeight(std::max(0.0, r.height() + dhMm));
        setSelectedRect(r, QStringLiteral("keys"));
    }
}

void TFrm_Designer::setSelectedRect(const QRectF &rectMm, const QString &undoKey)
{
    const ReportObject *o = selected();
    // An unchanged rect records no undo step; a zero-length drag or re-entered spin values are
    // ignored this way.
    if (!o || o->rect == rectMm)
        return;
    pushUndo(undoKey.isEmpty() ? QString() : undoKey + QString::number(m_band) + u'/' + QString::number(m_object));
    // Reached again after the copy for undo: the layout's lists are shared
    // until written, and a pointer taken before would write into both.
    currentObject()->rect = rectMm;
    changed();
    // Refreshes the position and size boxes; m_loading stops their signals from calling back here.
    loadProperties();
}

void TFrm_Designer::undo()
{
    if (m_undo.isEmpty())
        return;
    // Restores the whole layout from before the last step.
    m_layout = m_undo.takeLast();
    m_lastUndoKey.clear();
    // The selection indices may point past the restored lists, so the band is pulled back to the
    // last band and an object that no longer exists is dropped.
    if (m_band >= m_layout.bands.size())
        m_band = int(m_layout.bands.size()) - 1;
    if (m_band < 0 || m_object >= m_layout.bands[m_band].objects.size())
        m_object = -1;
    changed();
    loadProperties();
}

bool TFrm_Designer::Btn_SaveClick()
{
    Templates &templates = Templates::instance();
    // Set in Templates before the file is written, so the layout is in force even when saving
    // fails.
    templates.setLayout(m_id, m_layout);
    QString error;
    if (!templates.save(m_id, m_reportsDir, &error)) {
        Messages::box(this, error, QStringLiteral("警告"), Messages::Icon::Warning);
        return false;
    }
    // Edits after a save start a new undo step.
    m_lastUndoKey.clear();
    Messages::box(this, QStringLiteral("报表格式已保存到 ") + QDir::toNativeSeparators(templates.templatePath(m_id, m_reportsDir)),
                  QStringLiteral("成功"), Messages::Icon::Information);
    return true;
}

void TFrm_Designer::done(int result)
{
    // The layout as designed is the one in force until the program ends.
    Templates::instance().setLayout(m_id, m_layout);
    QDialog::done(result);
}
