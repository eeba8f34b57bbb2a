#include "text_utils.h"

#include <QtCore/QStringList>
#include <QtGui/QFontMetricsF>

using namespace Qt::Literals::StringLiterals;

namespace {

QString joined(const QStringList& components) {
  QString text;
  for (const QString& component : components) {
    if (component.isEmpty()) continue;
    if (!text.isEmpty() && !text.endsWith(u'/')) text += u'/';
    text += component;
  }
  return text;
}

}  // namespace

QString TextUtils::getShowPath(const QString& path, const QFont& font, qreal maxWidth) {
  const QFontMetricsF metrics(font);
  if (metrics.horizontalAdvance(path) <= maxWidth) return path;
  QStringList components = path.split(u'/', Qt::SkipEmptyParts);
  if (path.startsWith(u'/')) components.prepend(u"/"_s);
  const qsizetype count = components.size();
  QString text = path;
  for (qsizetype i = 2; i < count && metrics.horizontalAdvance(text) > maxWidth; ++i) {
    components[count - i] = i == 2 ? u"......"_s : QString();
    text = joined(components);
  }
  return text;
}
