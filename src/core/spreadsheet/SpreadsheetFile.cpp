/*
 * Writes rows to disk as .xls, .xlsx or CSV. write picks the writer, and each writer asks the
 * Source for its rows through pullRows, which also reports progress and lets the caller cancel.
 * Legacy files go through XlsWriter and are saved at the end; .xlsx goes through XlsxBook, a
 * libxlsxwriter workbook in constant-memory mode written to a temporary file beside the target and
 * renamed over it; CSV is streamed into a QSaveFile committed at the end. Failures come back as
 * messages passed through FileErrors::orDiskFull, and a cancel returns the Cancelled text.
 */
#include "core/spreadsheet/SpreadsheetFile.h"
#include "core/base/FileErrors.h"
#include "core/base/WorkFile.h"
#include "core/spreadsheet/CsvText.h"

#include "core/spreadsheet/XlsWriter.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <vector>

namespace SpreadsheetFile {

namespace {

// The message every writer returns when progress asks to stop.
const QString Cancelled = QStringLiteral("已取消");

using Progress = std::function<bool(int)>;

// Failed comes from the sink, Cancelled from progress; a source that runs out of rows ends in
// Done.
enum class Outcome { Done, Cancelled, Failed };

// Pulls every row of source into sink(row), which returns false on failure.
// progress is asked every ProgressInterval rows and once more at the end,
// before the caller puts the file in place.
template<typename Sink>
Outcome pullRows(Source &source, const Progress &progress, Sink &&sink)
{
    QVariantList row;
    int done = 0;
    // An empty next means a source with no rows. row is cleared before each call so next fills a
    // fresh list. Example: with an interval of 1000 and 2,500 rows, progress sees 1000, 2000 and
    // then 2500.
    while (source.next) {
        row.clear();
        if (!source.next(row))
            break;
        if (!sink(row))
            return Outcome::Failed;
        ++done;
        if (done % ProgressInterval == 0 && progress && !progress(done))
            return Outcome::Cancelled;
    }
    // With no rows at all this is the only call, with 0.
    if (progress && !progress(done))
        return Outcome::Cancelled;
    return Outcome::Done;
}

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// A float is taken at its shortest decimal (28.35f is 28.35, not
// 28.350000381...), as whoever typed it meant.
double numberValue(const QVariant &value)
{
    if (value.typeId() != QMetaType::Float)
        return value.toDouble();
    char digits[64];
    // to_chars without a format prints the shortest text that reads back as the same float, and
    // from_chars parses that text as a double.
    const auto printed = std::to_chars(digits, digits + sizeof digits, value.toFloat());
    double result = 0;
    std::from_chars(digits, printed.ptr, result);
    return result;
}

// Cuts text to the longest cell text workbooks hold, without splitting a
// surrogate pair.
QString cellText(const QString &text)
{
    qsizetype n = XlsWriter::MaxTextLength;
    if (text.size() <= n)
        return text;
    // If the last kept unit is the first half of a pair, the cut moves one back so the pair is
    // dropped whole.
    if (text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

bool inDateRange(const QDate &date)
{
    // Dates outside these bounds are written by the .xlsx writer as text instead of date cells.
    return date.isValid() && date >= QDate(1900, 1, 1) && date <= QDate(9999, 12, 31);
}

// Width of text in digit widths: CJK and full-width characters take two.
int displayWidth(QStringView s)
{
    int w = 0;
    for (QChar c : s)
        w += c.unicode() >= 0x2E80 ? 2 : 1;
    return w;
}

// ---------------------------------------------------------------------------
// .xls

bool writeXls(const QString &path, Source &source, const Progress &progress, QString *error)
{
    XlsWriter writer;
    writer.setHeader(source.headers);
    // Float cells become doubles at their shortest decimal before XlsWriter sees them; other
    // values pass as they are. The sink never fails, so only a cancel stops early, and then
    // nothing is saved.
    const Outcome outcome = pullRows(source, progress, [&writer](QVariantList &row) {
        for (QVariant &cell : row) {
            if (cell.typeId() == QMetaType::Float)
                cell = numberValue(cell);
        }
        writer.addRow(row);
        return true;
    });
    if (outcome == Outcome::Cancelled)
        return fail(error, Cancelled);
    return writer.save(path, error);
}

// ---------------------------------------------------------------------------
// .xlsx

constexpr lxw_row_t XlsxRowsPerSheet = LXW_ROW_MAX;

QString sheetName(int index)
{
    // The first sheet is "Sheet1"; later ones, started each time a sheet holds XlsxRowsPerSheet
    // rows, are "Sheet1 (2)", "Sheet1 (3)" and so on.
    return index == 1 ? QStringLiteral("Sheet1") : QStringLiteral("Sheet1 (%1)").arg(index);
}

// The libxlsxwriter workbook being written in constant-memory mode: each
// sheet's rows go to a temporary file as they are written, and everything
// is zipped into the file on close().
class XlsxBook
{
public:
    // m_widths starts with one zero per header. When workbook_new_opt fails the workbook pointer
    // stays null, isOpen reports false and no format is made.
    XlsxBook(const QString &fileName, const QString &tmpDir, const QStringList &headers)
        : m_fileName(QFile::encodeName(fileName)), m_tmpDir(QFile::encodeName(tmpDir)), m_headers(headers),
          m_widths(size_t(headers.size()), 0)
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = m_tmpDir.data();
        m_book = workbook_new_opt(m_fileName.constData(), &options);
        if (!m_book)
            return;
        // The formats belong to the workbook: bold for the header row and the two date layouts for
        // QDate and QDateTime cells.
        m_bold = workbook_add_format(m_book);
        format_set_bold(m_bold);
        m_date = workbook_add_format(m_book);
        format_set_num_format(m_date, "yyyy-mm-dd");
        m_dateTime = workbook_add_format(m_book);
        format_set_num_format(m_dateTime, "yyyy-mm-dd hh:mm:ss");
    }

    // After a successful close m_book is null and this does nothing; otherwise the unwritten
    // workbook and its row files are released.
    ~XlsxBook() { discard(); }

    XlsxBook(const XlsxBook &) = delete;
    XlsxBook &operator=(const XlsxBook &) = delete;

    bool isOpen() const { return m_book; }
    QString errorString() const { return m_error; }

    bool addRow(const QVariantList &cells)
    {
        // Checked for every row, since rows may be wider than the headers.
        if (cells.size() > LXW_COL_MAX)
            return tooManyColumns(cells.size());
        // Sheets start lazily: at the first row, and again each time the current one holds
        // XlsxRowsPerSheet rows, header row included.
        if ((!m_sheet || m_row == XlsxRowsPerSheet) && !startSheet())
            return false;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            if (!writeCell(lxw_col_t(c), cells[c]))
                return false;
        }
        ++m_row;
        return true;
    }

    // Writes the file; the workbook is gone afterwards either way.
    bool close()
    {
        // An export with no rows still gets one sheet, holding only the header row.
        if (!m_sheet && !startSheet())
            return false;
        for (lxw_worksheet *sheet : m_sheets) {
            // Widths measured over all sheets are applied to every sheet: a measured width w
            // becomes w + 2 clamped to 9..62, so 3 gives 9, 20 gives 22 and 100 gives 62.
            for (size_t c = 0; c < m_widths.size(); ++c)
                worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c),
                                     std::clamp(m_widths[c] + 2, 9, 62), nullptr);
        }
        const lxw_error status = workbook_close(m_book);
        // Cleared before the status is checked so the destructor's discard does not free the
        // workbook a second time.
        m_book = nullptr;
        return check(status);
    }

    // Drops the workbook without writing the file.
    void discard()
    {
        if (!m_book)
            return;
        // Freeing a workbook does not close the sheets' row files.
        for (lxw_worksheet *sheet : m_sheets) {
            // sheet->file is cleared with the handle so nothing later uses the closed stream.
            if (sheet->optimize_tmpfile) {
                fclose(sheet->optimize_tmpfile);
                sheet->optimize_tmpfile = nullptr;
                sheet->file = nullptr;
            }
        }
        lxw_workbook_free(m_book);
        m_book = nullptr;
    }

private:
    bool check(lxw_error status)
    {
        if (status == LXW_NO_ERROR)
            return true;
        // The library's own text for the error, kept for errorString.
        m_error = QString::fromUtf8(lxw_strerror(status));
        return false;
    }

    bool tooManyColumns(qsizetype columns)
    {
        m_error = QStringLiteral("共 %1 列，超过了 .xlsx 文件每页 %2 列的上限").arg(columns).arg(LXW_COL_MAX);
        return false;
    }

    bool startSheet()
    {
        // Checked here too so a header row that is too wide fails even when no row is ever added.
        if (m_headers.size() > LXW_COL_MAX)
            return tooManyColumns(m_headers.size());
        const QByteArray name = sheetName(int(m_sheets.size()) + 1).toUtf8();
        m_sheet = workbook_add_worksheet(m_book, name.constData());
        if (!m_sheet) {
            m_error = QStringLiteral("无法添加工作表");
            return false;
        }
        m_sheets.push_back(m_sheet);
        m_row = 0;
        if (m_headers.isEmpty())
            return true;
        for (qsizetype c = 0; c < m_headers.size(); ++c) {
            const QString caption = cellText(m_headers[c]);
            // Header widths are measured on the first sheet only; later sheets repeat the same
            // captions.
            if (m_sheets.size() == 1)
                widen(c, displayWidth(caption));
            // Empty captions write no cell; others are cut like cell text and written bold in row
            // 0.
            if (!caption.isEmpty()
                && !check(worksheet_write_string(m_sheet, 0, lxw_col_t(c), caption.toUtf8().constData(), m_bold)))
                return false;
        }
        // Data starts at row 1 under the header, or at row 0 when there are no headers.
        m_row = 1;
        return true;
    }

    void widen(qsizetype column, int width)
    {
        // Columns past the headers grow the list, so widths cover the widest row.
        if (size_t(column) >= m_widths.size())
            m_widths.resize(size_t(column) + 1, 0);
        int &w = m_widths[size_t(column)];
        w = std::max(w, width);
    }

    bool writeText(lxw_col_t col, const QString &text)
    {
        // Empty text writes no cell, leaving it blank.
        if (text.isEmpty())
            return true;
        const QString cut = cellText(text);
        widen(col, displayWidth(cut));
        return check(worksheet_write_string(m_sheet, m_row, col, cut.toUtf8().constData(), nullptr));
    }

    bool writeDate(lxw_col_t col, const QDate &date, const QTime &time, lxw_format *format, int width)
    {
        lxw_datetime when{};
        when.year = date.year();
        when.month = date.month();
        when.day = date.day();
        when.hour = time.hour();
        when.min = time.minute();
        // Milliseconds become the fractional part of the seconds.
        when.sec = time.second() + time.msec() / 1000.0;
        // width is the length of the layout written: 10 for a date, 19 for a date with time.
        widen(col, width);
        return check(worksheet_write_datetime(m_sheet, m_row, col, &when, format));
    }

    bool writeCell(lxw_col_t col, const QVariant &value)
    {
        // Invalid and null values leave the cell empty.
        if (!value.isValid() || value.isNull())
            return true;
        if (isNumberValue(value)) {
            const double v = numberValue(value);
            // NaN and infinities also leave the cell empty.
            if (!std::isfinite(v))
                return true;
            // The width is the length of the number printed with 10 significant digits: 1234.5
            // counts 6.
            widen(col, int(QString::number(v, 'g', 10).size()));
            return check(worksheet_write_number(m_sheet, m_row, col, v, nullptr));
        }
        // In-range dates and date-times become date cells in the workbook's formats; others are
        // written as text in the same layout.
        switch (value.typeId()) {
        case QMetaType::QDate: {
            const QDate date = value.toDate();
            if (inDateRange(date))
                return writeDate(col, date, QTime(0, 0), m_date, 10);
            return writeText(col, date.toString(QStringLiteral("yyyy-MM-dd")));
        }
        case QMetaType::QDateTime: {
            const QDateTime dt = value.toDateTime();
            if (inDateRange(dt.date()))
                return writeDate(col, dt.date(), dt.time(), m_dateTime, 19);
            return writeText(col, dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        }
        default:
            return writeText(col, value.toString());
        }
    }

    QByteArray m_fileName;
    QByteArray m_tmpDir;   // libxlsxwriter keeps the pointer
    QStringList m_headers;
    lxw_workbook *m_book = nullptr;
    lxw_format *m_bold = nullptr;
    lxw_format *m_date = nullptr;
    lxw_format *m_dateTime = nullptr;
    // Every sheet made, in order, kept for the widths on close and for discard; m_sheet is the
    // last of them.
    std::vector<lxw_worksheet *> m_sheets;
    lxw_worksheet *m_sheet = nullptr;
    lxw_row_t m_row = 0;   // next row of m_sheet
    // The widest content per column in digit widths, from displayWidth or a number's printed
    // length.
    std::vector<int> m_widths;
    QString m_error;
};

bool writeXlsx(const QString &path, Source &source, const Progress &progress, QString *error)
{
    const QString shownPath = QDir::toNativeSeparators(path);
    const QFileInfo target(path);

    // A temporary file beside the target for libxlsxwriter to write to, with
    // the permissions of a new file, locked while the export runs. One left
    // by an export to the same file that was interrupted goes first.
    WorkFile::removeStale(target.absolutePath(), target.fileName() + u'.', QString());
    WorkFile temp;
    QString createError;
    if (!temp.create(target.absolutePath(), target.fileName() + u'.', QString(), {}, &createError))
        return fail(error, FileErrors::orDiskFull(path, QStringLiteral("无法创建文件 %1：%2").arg(shownPath, createError)));
    const QString tempPath = temp.path();

    // The library's own temporary files go in the target's directory. book is declared after temp
    // so it is destroyed first, its discard closing the row files before temp goes.
    XlsxBook book(tempPath, target.absolutePath(), source.headers);
    if (!book.isOpen())
        return fail(error, FileErrors::orDiskFull(path, QStringLiteral("无法创建文件 %1").arg(shownPath)));
    const Outcome outcome = pullRows(source, progress, [&book](const QVariantList &row) { return book.addRow(row); });
    if (outcome == Outcome::Cancelled)
        return fail(error, Cancelled);
    // A failed row and a failed close both report the book's errorString.
    if (outcome == Outcome::Failed || !book.close())
        return fail(error, FileErrors::orDiskFull(path, QStringLiteral("写入文件 %1 失败：%2").arg(shownPath, book.errorString())));

    // An existing target's permissions carry over; a new file keeps those the temporary file was
    // made with.
    if (target.exists())
        QFile::setPermissions(tempPath, target.permissions());
    std::error_code renameError;
    // std::filesystem::rename replaces a file already at the target.
    std::filesystem::rename(QFileInfo(tempPath).filesystemAbsoluteFilePath(), target.filesystemAbsoluteFilePath(),
                            renameError);
    if (renameError)
        return fail(error, FileErrors::orDiskFull(path, QStringLiteral("保存文件 %1 失败：%2")
                                   .arg(shownPath, QString::fromLocal8Bit(renameError.message()))));
    // keep is called only once the rename has put the file at the target path.
    temp.keep();
    return true;
}

// ---------------------------------------------------------------------------
// .csv

QByteArray csvNumber(const QVariant &value)
{
    // Only number values reach here, as chosen by csvField.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double v = numberValue(value);
        // NaN and infinities become an empty field.
        if (!std::isfinite(v))
            return {};
        // Fixed notation writes no exponent: 1e20 becomes "100000000000000000000", and the largest
        // double still fits the buffer.
        char digits[400];   // the longest fixed form of a double
        const auto printed = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed);
        return QByteArray(digits, printed.ptr - digits);
    }
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::UShort:
        // Unsigned types go through toULongLong so values above the signed range keep their
        // digits; every other number goes through toLongLong.
        return QByteArray::number(value.toULongLong());
    default:
        return QByteArray::number(value.toLongLong());
    }
}

QByteArray csvField(const QVariant &value)
{
    // Null and invalid values become empty fields.
    if (!value.isValid() || value.isNull())
        return {};
    if (isNumberValue(value))
        return csvNumber(value);
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    default:
        // Text a spreadsheet would run as a formula is written as text.
        return CsvText::textField(value.toString());
    }
}

bool writeCsv(const QString &path, Source &source, const Progress &progress, QString *error)
{
    const QString shownPath = QDir::toNativeSeparators(path);
    // QSaveFile writes elsewhere and replaces path only on commit, so a failed or cancelled export
    // leaves any existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, FileErrors::orDiskFull(path, QStringLiteral("无法创建文件 %1：%2").arg(shownPath, file.errorString())));

    // A UTF-8 byte order mark leads the file, one of the forms SheetReader's decoding accepts.
    if (file.write("\xEF\xBB\xBF") != 3)
        return fail(error, FileErrors::orDiskFull(path, QStringLiteral("写入文件 %1 失败：%2").arg(shownPath, file.errorString())));

    // Every line has at least as many fields as the header.
    const qsizetype columns = source.headers.size();
    QByteArray line;
    // Rows shorter than the header are padded with empty fields: with three headers a row of a and
    // b is written "a,b,". Lines end in CRLF and the buffer is reused for each line.
    auto writeLine = [&](const QVariantList &cells) {
        for (qsizetype c = 0; c < std::max(columns, cells.size()); ++c) {
            if (c > 0)
                line += ',';
            CsvText::appendField(line, csvField(cells.value(c)));
        }
        line += "\r\n";
        const bool written = file.write(line) == line.size();
        line.clear();
        return written;
    };

    Outcome outcome = Outcome::Done;
    // The captions are written as an ordinary first line through the same text handling as cells;
    // when that fails no row is pulled.
    if (!source.headers.isEmpty() && !writeLine(QVariantList(source.headers.cbegin(), source.headers.cend())))
        outcome = Outcome::Failed;
    if (outcome == Outcome::Done)
        outcome = pullRows(source, progress, writeLine);
    if (outcome != Outcome::Done) {
        // The error text is taken before cancelWriting discards the unfinished file.
        const QString reason = file.errorString();
        file.cancelWriting();
        if (outcome == Outcome::Cancelled)
            return fail(error, Cancelled);
        return fail(error, FileErrors::orDiskFull(path, QStringLiteral("写入文件 %1 失败：%2").arg(shownPath, reason)));
    }
    // commit is the step that puts the file at path, so its failure is reported as a save failure.
    if (!file.commit())
        return fail(error, FileErrors::orDiskFull(path, QStringLiteral("保存文件 %1 失败：%2").arg(shownPath, file.errorString())));
    return true;
}

} // namespace

Format formatForPath(const QString &path)
{
    // Only the suffix decides, "xlsx" and "csv" in any case; every other suffix, or none, gives
    // Xls.
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0)
        return Format::Xlsx;
    if (suffix.compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0)
        return Format::Csv;
    return Format::Xls;
}

bool write(const QString &path, Format format, Source &source, std::function<bool(int done)> progress,
           QString *error)
{
    bool ok = false;
    switch (format) {
    case Format::Xls:
        ok = writeXls(path, source, progress, error);
        break;
    case Format::Xlsx:
        ok = writeXlsx(path, source, progress, error);
        break;
    case Format::Csv:
        ok = writeCsv(path, source, progress, error);
        break;
    }
    // On success any text the caller left in *error is cleared; on failure it holds the writer's
    // message.
    if (ok && error)
        error->clear();
    return ok;
}

} // namespace SpreadsheetFile
