#pragma once

#include <QtCore/QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vn::app {

// The push channel's share of the main window's start-up: the identity works in local-service
// mode, the channel's sources (user agent, device name, last signed-in account, connectivity)
// are the app's own, and the manager exists before any sign-in. It connects nothing.
class PushStartup final {
 public:
  PushStartup() = delete;

  static void init();

  // The app's HTTP user-agent text, built once: "VNRC/" + app version + " (" + platform, CPU,
  // the system's version when readable, "appname=vornicRemoteClient", "mainyard" + ")".
  static QString userAgent();
  // The app version: package version "." build number, "16.8.0.34767" when the package gives none.
  static QString appVersion();
  // This PC's computer name from the platform's device information; none when it has none.
  static QCoro::Task<std::optional<QString>> deviceName();
  // The hand-over file "finalLoginName" in the accounts folder when it names an account, else
  // the app store's "finalLoginName"; none when no account signed in.
  static QCoro::Task<std::optional<QString>> finalLoginAccName();
};

}  // namespace vn::app
