#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

#include "config_ip_limit_type.h"

// The sensitive-process settings of section Security, named after their keys.
enum class SensitiveConfig {
  process_run,
  process_run_list,
  sensitive_process,
  sensitive_process_list,
  show_sensitive_process
};
QString sensitiveConfigName(SensitiveConfig config);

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
  // Without a list only the type is written; the filter group is applied either way.
  static bool setIpLimit(ConfigIpLimitType type, const std::optional<QStringList>& list);
  static bool setEnableTimeFilter(bool on);
  static bool setTimeFilterList(const QStringList& ranges);
  // Stored inverted ("0" checks certificates); the service's mode follows while connected.
  static bool setCertificateVerify(bool on);
  static bool advertMessage(bool on);
  static bool deviceMessage(bool on);
  static bool controlMessage(bool on);

  static QString getSensitiveProcess(SensitiveConfig config);
  static bool setSensitiveProcess(SensitiveConfig config, const QString& text);
  static void reloginControled();

  // The custom access password and its tips, encrypted under the installation's factor (the
  // tips in the controlled form), then group 6. Nothing is written when a text that needs
  // encrypting comes back empty; the error text then, none on success.
  static std::optional<QString> setAccessPwd(const QString& password, const QString& tips,
                                             bool use);
  static inline const QString kAccessPwdEncryptFailed =
      QStringLiteral("Access password encryption failed");
  static inline const QString kAccessPwdDropped =
      QStringLiteral("Access password not written: the service is not connected");

  // The app-lock password of `account` as the service file keeps it (encrypted).
  static QString getLockPwd(const QString& account);
  static bool getLockStatus(const QString& account);
  // Under base / "encry_lock_pwd_key", not in the controlled form.
  static QString encryptLockPwd(const QString& text);
  static QString decryptLockPwd(const QString& text);
  // Encrypts (the empty password stays empty), writes encry_localpwd / <account>, then hands the
  // same encrypted text to VNConfig (which keeps its MD5). False, with nothing written, when the
  // encryption failed or the service dropped the write.
  static QCoro::Task<bool> setLockPwd(QString account, QString password);
  static QCoro::Task<> setVnccLockPwd(QString text);
  // What VNConfig keeps (the MD5 of the encrypted text); empty when none.
  static QCoro::Task<QString> getVnccLockPwd();
  static QCoro::Task<bool> getVnccLockStatus();
  static QCoro::Task<bool> getVnccCertificateVerify();
  static QCoro::Task<bool> getAdvertMessagevncc();

  // Whether this PC's system account has a password: base / "no_window_user_pwd" when it holds
  // an answer, else the shell's answer, cached there ("0" yes, "1" no). None when the shell
  // does not answer (nothing is cached then).
  static QCoro::Task<std::optional<bool>> curuserHavePwd();
};
