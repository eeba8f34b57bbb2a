/*
 * Renders a path part as one line of text for logging, writing "null" for a width that was never
 * set, where width() would give 0.
 */
#include "path_item_model.h"

using namespace Qt::Literals::StringLiterals;

QString PathItemModel::toString() const {
  const QString widthText = _width ? QString::number(*_width) : u"null"_s;
  return u"PathItemModel{title: "_s + title + u", paths: ["_s + paths.join(u", "_s) + u"], depth: "_s +
         QString::number(depth) + u", isEllipsis: "_s + (isEllipsis ? u"true"_s : u"false"_s) + u", _width: "_s +
         widthText + u"}"_s;
}
