#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

#include "config_ip_limit_type.h"

// The security settings of the service's configuration file. Writers ask the service to apply
// their configuration group while the link is connected, and return false when the service
// dropped the write (then no group is applied).
class SecurityConfigRpc final {
 public:
  static bool getUseSysuser();
  static bool getUsecustomPassword();
  static bool getUseAppAuth();
  static bool getDoubleVerification();
  static QString getVcodeRefreshRule();
  static QString getAutoLockedScreen();
  static bool getEnableIPFilter();
  static ConfigIpLimitType getIpLimitType();
  static QStringList getIpLimitList(const QString& typeValue);
  static ConfigIpLimitModel getIpLimitConfig();
  static bool getEnableTimeFilter();
  static QStringList getTimeFilterList();
  static bool getCertificateVerify();
  static bool getMousePriority();
  static bool getEnablePrivacyScreen();
  static bool getEnableAssistance();
  static bool getDeviceMessage();
  static bool getControlMessage();
  static bool getAdvertMessage();

  static bool accessPwd(bool on);
  static bool useAppAuth();
  static bool useSysuser(bool on);
  static bool setEnableAssistance(bool on);
  static bool doubleVerification(bool on);
  static bool vcodeRefreshRules(const QString& rule);
  static bool autoLockedScreen(const QString& rule);
  static bool setPrivacyScreen(bool on);
  static bool setMousePriority(bool on);
  static bool setEnableIPFilter(bool on);
  // Without a list only the type is written and no group is applied.
  static bool setIpLimit(ConfigIpLimitType type, const std::optional<QStringList>& list);
  static bool setEnableTimeFilter(bool on);
  static bool setTimeFilterList(const QStringList& ranges);
  // Stored inverted ("0" checks certificates); the service's mode follows while connected.
  static bool setCertificateVerify(bool on);
  static bool advertMessage(bool on);
  static bool deviceMessage(bool on);
  static bool controlMessage(bool on);
};
