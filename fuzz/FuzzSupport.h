#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What the fuzz targets share.
namespace Fuzz {

// The bytes as a file the readers open by its path: one file in memory for
// the whole run, written again for each input.
QString inputFile(const std::uint8_t *data, std::size_t size);

// A workbook's bytes from a fuzz input: a zip archive as it is, or parts
// written as text, each after a line "@@ name" (so the fuzzer changes the
// XML, not its packing), stored in a zip archive with their checksums.
QByteArray workbookBytes(const std::uint8_t *data, std::size_t size);

// A broken invariant: says what and stops the run (a finding).
[[noreturn]] void fault(const char *what, const QString &detail = QString());

} // namespace Fuzz
