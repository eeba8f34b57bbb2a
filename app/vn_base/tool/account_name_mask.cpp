#include "account_name_mask.h"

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

}  // namespace vn::tool
