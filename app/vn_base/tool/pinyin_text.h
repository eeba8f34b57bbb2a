#pragma once

#include <QtCore/QString>

// Chinese to toneless pinyin, shared by every list that orders names the way a Chinese reader
// expects (the host lists, the file lists).
namespace PinyinText {
// The toneless lower-case pinyin of one Chinese character; empty when the converter has none.
QString pinyinOf(const QString& character);
// Every character of U+4E00..U+9FFF replaced by its pinyin, the syllables separated by one blank;
// other characters kept as they are ("张三a" gives "zhang san a").
QString toPinyin(const QString& text);
// Whether `text` holds at least one character of U+4E00..U+9FFF.
bool containsChinese(const QString& text);
}  // namespace PinyinText
