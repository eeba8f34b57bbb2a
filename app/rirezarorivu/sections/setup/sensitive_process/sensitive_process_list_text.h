#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace vn::sensitive {

// The service's stored form of the sensitive program names: each name followed by ";", the empty
// text for no names. Reading trims every piece and drops empty and repeated pieces, keeping the
// first occurrence and the order; writing gives that text for `names`.
QStringList readProcessList(const QString& text);
QString writeProcessList(const QStringList& names);

}  // namespace vn::sensitive
