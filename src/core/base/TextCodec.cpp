/*
 * Converts between QString and GBK bytes with ICU converters kept one per thread, decodes
 * configuration bytes as UTF-8 with GB18030 as the fallback, and cuts text to a GBK byte budget.
 * Writing uses the GBK converter and reading the GB18030 one, and each conversion resets its
 * converter first.
 */
#include "core/base/TextCodec.h"

#include <QStringDecoder>
#include <unicode/ucnv.h>

namespace {

// Owns an ICU converter for its lifetime; cnv stays null when ICU cannot open the name, and the
// callers then return empty results.
struct Converter {
    UConverter *cnv = nullptr;
    explicit Converter(const char *name)
    {
        UErrorCode status = U_ZERO_ERROR;
        cnv = ucnv_open(name, &status);
        if (U_FAILURE(status))
            cnv = nullptr;
    }
    ~Converter() { if (cnv) ucnv_close(cnv); }
};

UConverter *gbk()
{
    // One converter per thread, since an ICU converter must not be used by two threads at once.
    thread_local Converter c("GBK");
    return c.cnv;
}

// Reading goes through GB18030, which holds GBK and every character beyond
// it (CJK Extension B and the rest) in four bytes.
UConverter *gb18030()
{
    thread_local Converter c("GB18030");
    return c.cnv;
}

} // namespace

namespace TextCodec {

QByteArray toGbk(const QString &text)
{
    UConverter *cnv = gbk();
    if (!cnv || text.isEmpty())
        return {};
    ucnv_reset(cnv);
    UErrorCode status = U_ZERO_ERROR;
    const auto *src = reinterpret_cast<const UChar *>(text.utf16());
    // The first call, with no buffer, returns the length needed and reports an overflow status;
    // the status is reset before the real conversion.
    QByteArray out(ucnv_fromUChars(cnv, nullptr, 0, src, text.size(), &status), Qt::Uninitialized);
    status = U_ZERO_ERROR;
    ucnv_fromUChars(cnv, out.data(), out.size(), src, text.size(), &status);
    return U_FAILURE(status) ? QByteArray() : out;
}

QString fromGbk(const QByteArray &bytes)
{
    UConverter *cnv = gb18030();
    if (!cnv || bytes.isEmpty())
        return {};
    ucnv_reset(cnv);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t needed = ucnv_toUChars(cnv, nullptr, 0, bytes.constData(), bytes.size(), &status);
    QString out(needed, Qt::Uninitialized);
    status = U_ZERO_ERROR;
    ucnv_toUChars(cnv, reinterpret_cast<UChar *>(out.data()), out.size(), bytes.constData(), bytes.size(), &status);
    return out;
}

QString utf8Text(const char *utf8, qsizetype length)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(utf8, length));
}

QString decodeUtf8OrGbk(const QByteArray &bytes)
{
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    // One BOM is the file's; a U+FEFF after it is the text's own.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(b);
    if (!utf8.hasError())
        return text;
    return fromGbk(b);
}

int gbkByteLength(const QString &text)
{
    return toGbk(text).size();
}

QString truncateToGbkBytes(const QString &text, int maxBytes)
{
    int bytes = 0;
    int i = 0;
    while (i < text.size()) {
        // A surrogate pair is measured as one character, so it is never split.
        const int len = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const int b = gbkByteLength(text.mid(i, len));
        // With maxBytes 5, "张三ab" counts 2, 4 and 5 bytes, then stops before b, giving "张三a".
        if (bytes + b > maxBytes)
            break;
        bytes += b;
        i += len;
    }
    return text.left(i);
}

} // namespace TextCodec
