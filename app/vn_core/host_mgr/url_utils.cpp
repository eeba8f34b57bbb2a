#include "url_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace UrlUtils {

QUrl parse(const QString& address) {
  const QString text = address.trimmed();
  if (text.startsWith(u"http://"_s) || text.startsWith(u"https://"_s)) return QUrl(text);
  if (text.startsWith(u"//"_s)) return QUrl(u"https:"_s + text);
  return QUrl(u"https://"_s + text);
}

QString getHost(const QString& address) { return parse(address).host(); }

}  // namespace UrlUtils
