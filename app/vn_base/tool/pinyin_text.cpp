/*
 * Romanises Chinese text through an ICU transliterator, one UTF-16 unit at a time. toPinyin splits
 * the text into Chinese characters and runs of other text and asks pinyinOf for each character.
 * pinyinOf shares one converter and one cache across all callers, both guarded by its mutex.
 */
#include "pinyin_text.h"

#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QStringList>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <utility>

namespace {

// Surrogate halves lie outside this range, so characters beyond U+FFFF count as plain text and are
// kept whole.
bool isCjkUnit(QChar ch) { return ch.unicode() >= 0x4E00 && ch.unicode() <= 0x9FFF; }

}  // namespace

QString PinyinText::pinyinOf(const QString& character) {
  // The converter is not safe for concurrent use; sorting may run on a worker thread.
  static QMutex lock;
  const QMutexLocker guard(&lock);
  static QHash<QString, QString> cache;
  auto it = cache.constFind(character);
  if (it != cache.constEnd()) return it.value();
  // Built once, on the first cache miss and under the lock. If ICU cannot create it, the pointer
  // stays null for good and every syllable is empty.
  static const std::unique_ptr<icu::Transliterator> converter = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> made(icu::Transliterator::createInstance(
        icu::UnicodeString::fromUTF8("Han-Latin; Latin-ASCII; Lower"), UTRANS_FORWARD, status));
    return U_SUCCESS(status) ? std::move(made) : nullptr;
  }();
  QString syllable;
  if (converter) {
    icu::UnicodeString text(reinterpret_cast<const UChar*>(character.utf16()),
                            static_cast<int32_t>(character.size()));
    converter->transliterate(text);
    syllable = QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length()).trimmed();
    // Only the letters: a converter that leaves the character as it is gives no syllable.
    syllable.removeIf([](QChar ch) { return !(ch >= u'a' && ch <= u'z'); });
  }
  // Empty results are stored too, so a character without pinyin is converted only once.
  cache.insert(character, syllable);
  return syllable;
}

QString PinyinText::toPinyin(const QString& text) {
  QStringList parts;
  QString plain;
  for (const QChar ch : text) {
    if (!isCjkUnit(ch)) {
      plain += ch;
      continue;
    }
    // Closes the run of other text before the syllable, which keeps the order: "a张b" gives "a",
    // "zhang", "b" and joins to "a zhang b".
    if (!plain.isEmpty()) parts << std::exchange(plain, QString());
    const QString syllable = pinyinOf(QString(ch));
    parts << (syllable.isEmpty() ? QString(ch) : syllable);
  }
  if (!plain.isEmpty()) parts << plain;
  return parts.join(u' ');
}

bool PinyinText::containsChinese(const QString& text) {
  for (const QChar ch : text) {
    if (isCjkUnit(ch)) return true;
  }
  return false;
}
