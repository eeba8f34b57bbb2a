#include "package_info.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::app {

LogHeadInfo::Entries packageInfo() {
  return {{u"appName"_s, QStringLiteral(VN_APP_NAME)},
          {u"buildNumber"_s, QStringLiteral(VN_BUILD_NUMBER)},
          {u"packageName"_s, QStringLiteral(VN_PACKAGE_NAME)},
          {u"version"_s, QStringLiteral(VN_APP_VERSION)}};
}

}  // namespace vn::app
