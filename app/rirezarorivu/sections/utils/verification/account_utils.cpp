#include "account_utils.h"

using namespace Qt::Literals::StringLiterals;

QString AccountUtils::maskPhoneNumber(const QString& text) {
  if (text.size() < 7) return text;
  return text.left(3) + u"****"_s + text.mid(7);
}

QString AccountUtils::maskEmail(const QString& text) {
  const qsizetype at = text.indexOf(u'@');
  if (at < 4) return text;
  return text.left(3) + QString(at - 3, u'*') + text.mid(at);
}
