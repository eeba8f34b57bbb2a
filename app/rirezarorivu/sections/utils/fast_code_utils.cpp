#include "fast_code_utils.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

using namespace Qt::Literals::StringLiterals;

QString FastCodeUtils::trimString(const QString& text) {
  static const QRegularExpression whitespace(u"\\s+"_s);
  return QString(text).remove(whitespace);
}

QString FastCodeUtils::getShowFastCode(const QString& text) {
  QString digits;
  for (const QChar c : text) {
    // Only the ASCII digits: a code typed with full-width or other scripts' digits is not a code.
    if (c >= u'0' && c <= u'9' && digits.size() < 10) digits += c;
  }
  QStringList groups;
  if (!digits.isEmpty()) groups << digits.left(3);
  if (digits.size() > 3) groups << digits.mid(3, 3);
  if (digits.size() > 6) groups << digits.mid(6);
  return groups.join(u' ');
}

QString FastCodeUtils::getFastCodeRemovePrefix(const QString& text) {
  if (text.startsWith(u'k') || text.startsWith(u'K')) return text.mid(1);
  return text;
}

QString FastCodeUtils::getFastCodeAddPrefix(const QString& code) {
  if (code.isEmpty() || code.startsWith(u'k') || code.startsWith(u'K')) return code;
  return u"k"_s + code;
}

bool FastCodeUtils::isNoSpaceEqual(const QString& a, const QString& b) {
  if (a.isEmpty() || b.isEmpty()) return false;
  return trimString(a) == trimString(b);
}

QString FastCodeUtils::insertSpaces(const QString& text) {
  QString spaced;
  spaced.reserve(text.size() + text.size() / 3);
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (i > 0 && i % 3 == 0) spaced += u' ';
    spaced += text.at(i);
  }
  return spaced;
}
