#pragma once
#include <QString>

// The search key kept in Custom.pinyin: customers are found by typing the
// initials of their names ("张三" -> "zs").
//
// - A Chinese character gives the first letter of its Mandarin reading.
//   Readings come from ICU, except for a few characters whose reading in
//   names differs from ICU's everyday one (长 cháng, 晟 shèng), and for the
//   first character of the text, which is taken as a surname: 曾 zēng,
//   单 shàn, 解 xiè, 区 ōu, ... and the common compound surnames (欧阳,
//   单于 chányú, 尉迟, 万俟, ...). Two-character words read otherwise than
//   their characters alone count anywhere: 银行 yínháng, 重庆 chóngqìng.
// - ASCII letters and digits are kept as they are; full-width ones become
//   ASCII first ("ＡＢ１" -> "AB1"). Other letters are reduced to lower-case
//   ASCII where ICU knows how (é -> e), else dropped.
// - Blanks, punctuation and everything else are dropped.
//
// Safe to call from any thread.
QString PinyinInitials(const QString &text);

// The order key kept beside a person's name (Custom.CompanySort): names
// ordered by their keys under the collation "zh" come in the order of their
// readings, the surname read as a surname. The key is the name's pinyin, each
// syllable followed by its tone as a digit, surnames and words read as for
// the initials above ("曾国藩" -> "zeng1guo2fan1 曾国藩"); Latin letters as
// lower-case ASCII among the syllables, digits kept, blanks and punctuation
// dropped; then a blank and the name itself, which orders names that read
// alike.
QString PinyinOrderKey(const QString &name);
