#pragma once

#include <QtCore/QString>

// The app's asset files ("assets/images/...", "assets/iconfonts/...") live in the installation
// folder, as the texts and components name them.
namespace vn::platform {

// The folder that holds "assets": the installation folder, or VN_ASSETS_DIR when set (tests and
// tools that run from another folder than the program).
QString assetsRoot();
// `relative` ("assets/compat_svg/error.svg") under assetsRoot().
QString assetPath(const QString& relative);

}  // namespace vn::platform
