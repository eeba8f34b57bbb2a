#pragma once

#include <QtCore/QString>

// Values a distributor sets per build (keys shared with the back end, hosts, salts). They live in
// "install-settings.ini" beside the running program, never in the code.
namespace vn::platform {

// "install-settings.ini" in installationDir(); VN_INSTALL_SETTINGS names another file (tests and
// stand-ins started from elsewhere).
QString installSettingsPath();
// The value of `key` in `section`; the empty text when the file, the section or the key is missing.
QString installSetting(const QString& section, const QString& key);

}  // namespace vn::platform
