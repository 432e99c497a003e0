#pragma once
#include <QString>

// The search key kept in Custom.pinyin: customers are found by typing the
// initials of their names ("张三" -> "zs").
//
// - A Chinese character gives the first letter of its Mandarin reading.
//   Readings come from ICU, except for a few characters whose reading in
//   names differs from ICU's everyday one (长 cháng, 晟 shèng), and for the
//   first character of the text, which is taken as a surname: 曾 zēng,
//   单 shàn, 解 xiè, 区 ōu, ... and the compound surnames 尉迟, 万俟, 长孙,
//   澹台.
// - ASCII letters and digits are kept as they are; full-width ones become
//   ASCII first ("ＡＢ１" -> "AB1"). Other letters are reduced to lower-case
//   ASCII where ICU knows how (é -> e), else dropped.
// - Blanks, punctuation and everything else are dropped.
//
// Safe to call from any thread.
QString PinyinInitials(const QString &text);
