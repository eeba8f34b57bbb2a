#include "asset_paths.h"

#include "install_paths.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::platform {

QString assetsRoot() {
  const QString overridden = qEnvironmentVariable("VN_ASSETS_DIR");
  return overridden.isEmpty() ? installationDir() : overridden;
}

QString assetPath(const QString& relative) { return assetsRoot() + u'/' + relative; }

}  // namespace vn::platform
