#include "log_mask.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::tool {

QString maskAccountName(const QString& name) {
  if (name.isEmpty()) {
    return u"<empty>"_s;
  }
  if (name.size() <= 4) {
    return name.left(1) + u"***"_s;
  }
  return name.left(2) + u"***"_s + name.right(2);
}

QString maskRemoteId(const QString& id) {
  return u"***"_s + (id.size() > 2 ? id.right(2) : QString()) + u"(len="_s + QString::number(id.size()) + u')';
}

QString maskClientId(const QString& id) { return maskRemoteId(id); }

}  // namespace vn::tool
