#pragma once
#include "core/printing/ReportLayout.h"
#include "core/printing/Reports.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QToolBar;
class DesignCanvas;

// A simple report designer: the report's bands one under the other, their
// objects placed with the mouse (drag to move, the corner handle to resize)
// or the arrow keys (Shift resizes), and a panel for the chosen object's
// text, field, format and font. Every change can be undone. The layout
// changed here is the one in force when the designer closes; "保存" also
// writes it over the report's template file, for later runs.
class TFrm_Designer : public QDialog
{
    Q_OBJECT
public:
    TFrm_Designer(Report::ReportId id, QString reportsDir, QWidget *parent = nullptr);

    const Report::ReportLayout &layout() const { return m_layout; }
    int selectedBand() const { return m_band; }
    int selectedObject() const { return m_object; }
    const Report::ReportObject *selected() const;
    void select(int band, int object);
    // Where a band's area starts on the canvas, in pixels.
    QRectF bandArea(int band) const;
    double zoom() const { return m_zoom; }

    // Edits, each one step of undo.
    void addObject(Report::ObjectKind kind);
    void deleteSelected();
    void moveSelected(double dxMm, double dyMm);
    void resizeSelected(double dwMm, double dhMm);
    void setSelectedRect(const QRectF &rectMm, const QString &undoKey = QString());
    void undo();
    bool canUndo() const { return !m_undo.isEmpty(); }
    bool Btn_SaveClick();

    QToolBar *ToolBar;
    QPlainTextEdit *Edit_Text;
    QComboBox *Combo_Field;
    QLineEdit *Edit_Name, *Edit_Format, *Edit_DataSet;
    QFontComboBox *Combo_Font;
    QDoubleSpinBox *Spin_FontSize, *Spin_X, *Spin_Y, *Spin_W, *Spin_H, *Spin_BandHeight;
    QDoubleSpinBox *Spin_PageW, *Spin_PageH, *Spin_Margin;
    QCheckBox *Check_Bold, *Check_Italic, *Check_Frame, *Check_Stretch;
    QComboBox *Combo_Align, *Combo_Symbology;

protected:
    void done(int result) override;

private:
    friend class DesignCanvas;
    Report::ReportObject *currentObject();
    // Keeps the layout as it is for undo; consecutive edits with the same
    // key (typing in one box) make one step.
    void pushUndo(const QString &key = QString());
    void changed();
    void loadProperties();
    void editSelected(const QString &key, const std::function<void(Report::ReportObject &)> &edit);
    void insertField();
    void fillFields();
    void buildPanel(QWidget *panel);

    Report::ReportId m_id;
    QString m_reportsDir;
    Report::ReportLayout m_layout;
    QList<Report::ReportLayout> m_undo;
    QString m_lastUndoKey;
    int m_band = -1, m_object = -1;
    double m_zoom = 3.2;   // pixels per mm
    bool m_loading = false;
    DesignCanvas *m_canvas;
    QScrollArea *m_scroll;
    QLabel *m_selectionLabel;
};
