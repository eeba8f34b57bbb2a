#include "sensitive_process_list_text.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::sensitive {

QStringList readProcessList(const QString& text) {
  QStringList names;
  const QStringList pieces = text.split(u';');
  for (const QString& piece : pieces) {
    const QString name = piece.trimmed();
    if (!name.isEmpty() && !names.contains(name)) names << name;
  }
  return names;
}

QString writeProcessList(const QStringList& names) {
  QString text;
  for (const QString& name : names) text += name + u";"_s;
  return text;
}

}  // namespace vn::sensitive
