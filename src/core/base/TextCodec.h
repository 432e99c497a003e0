#pragma once
#include <QByteArray>
#include <QString>

// GBK conversions through ICU: the operator name is limited by its GBK byte
// length, and older configuration files are GBK text.
namespace TextCodec {
QByteArray toGbk(const QString &text);
// Read as GB18030, so characters beyond GBK come back too.
QString fromGbk(const QByteArray &bytes);
// UTF-8 when the bytes are valid UTF-8 (one BOM is dropped), GB18030 (GBK)
// otherwise.
QString decodeUtf8OrGbk(const QByteArray &bytes);
// UTF-8 text as it is, a U+FEFF at its start kept (QString::fromUtf8 drops
// it, taking it for a byte-order mark): a cell's or a field's text.
QString utf8Text(const char *utf8, qsizetype length);
int gbkByteLength(const QString &text);
// The longest prefix of text whose GBK form has at most maxBytes bytes; a
// character is never split.
QString truncateToGbkBytes(const QString &text, int maxBytes);
} // namespace TextCodec
