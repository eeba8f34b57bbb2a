#pragma once

#include <QtCore/QString>

#include <optional>

// Tests on a bare model code or on the name a device advertises over Bluetooth; also used before
// any record exists (adding and provisioning a device). None trims: callers pass trimmed codes.
class SocketRequestUtils final {
 public:
  SocketRequestUtils() = delete;

  static bool isSmartPlugH3ProModel(const QString& model);
  static bool isSmartPlugH3ProBleModel(const QString& model);
  static bool isSmartPlugH3ProSeries(const QString& model);
  // Energy-metering sockets and strips.
  static bool isCensusQuantityModel(const QString& model);
  static bool isSupportLedModel(const QString& model);
  // The power state is kept across outages.
  static bool isPowerMemoryModel(const QString& model);
  static bool isSupportTiming(const QString& model);
  static bool isSupportMqttServer(const QString& model);
  static bool isPduJ9Model(const QString& model);
  static bool isPduJ9ProModel(const QString& model);
  static bool isPduPatchBoard(const QString& model);
  static bool isPowerStripJ7Model(const QString& model);
  static bool isModeReady(const std::optional<QString>& mode, const QString& model);

  // Bluetooth names; the substring tests are case-sensitive.
  static QString getModelByBleName(const QString& name);
  static bool isSupportEtherOrSim(const QString& name);
  static bool isW2(const QString& text);
  static bool isV5(const QString& text);
  static bool isV4Uzi(const QString& text);
  static bool isBleKvm(const QString& text);
};
