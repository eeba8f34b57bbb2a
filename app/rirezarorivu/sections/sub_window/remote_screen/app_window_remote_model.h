#pragma once

#include <QtCore/QCborMap>

#include <optional>

#include "app_window_base_model.h"
#include "plugin_type.h"
#include "session_host.h"

// The registry entry and start data of a session window (root type "remote"): one session, or
// the first tab of a tabbed window.
class AppWindowRemoteModel final : public AppWindowBaseModel {
 public:
  AppWindowRemoteModel() = default;

  std::optional<SessionHost> host;
  PluginType pluginType = PluginType::desktopWatch;
  std::optional<QString> fastCode;
  std::optional<QString> visitCode;
  // Typed on the session's login fields; kept in memory only.
  QString controlUserName;
  QString controlUserPwd;
  bool signalIsHighLight = false;
  std::optional<QString> localFastcode;
  QString title;
  std::optional<QCborMap> extraData;
  std::optional<QString> seamlessPath;
  std::optional<bool> isFirstSeamless;

  // The sixteen keys from "subWindowIsMore" to "isFirstSeamless"; no "clearBackgroundColor".
  QCborMap toJsonFullMap() const override;
  // Throws std::invalid_argument for a value of the wrong kind (a text key holding a number, a
  // feature index outside the enumeration); nothing is half-read.
  static AppWindowRemoteModel fromFullJson(const QCborValue& value);

  QString remoteId() const { return host ? host->remoteId() : QString(); }
};
