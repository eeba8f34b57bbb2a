#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace vn::service_standin {

class IniFile;

// The remote-access restrictions the service enforces, as of its last reload of the filter group
// (update_config(3)): the IP filter (section Security: Enable, switch "0" blacklist else
// whitelist, whitelist, blacklist) and the do-not-disturb periods (EnableLimitLoginAccess,
// limitloginaccesstime "HH:MM:SS-HH:MM:SS" joined with ";").
//
// Besides, for a controller's request: whether remote assistance is allowed (section Security,
// HarassOption not "0", as of the last update_config(4)) and whether two-factor verification is on
// (code_access_request not "0", as of the last update_config(9)); all of them are read at the
// service's start too.
class AccessFilter final {
 public:
  void reload(const IniFile& config);
  void reloadAssistance(const IniFile& config);
  void reloadDoubleVerification(const IniFile& config);
  // Every group, as the service reads its configuration at start.
  void reloadAll(const IniFile& config);
  // Whether a visitor from `ip` may come in at `time` ("HH:MM"): refused when the address is
  // blacklisted or missing from the whitelist while the filter is on, or when the time lies in a
  // period (its start included, its end not) while the periods are on.
  bool allows(const QString& ip, const QString& time) const;
  // Why the service refuses a controller's request from `ip` at `time` that gave `code` (empty for
  // none) while this device's verification code is `deviceCode`; empty when it is offered to the
  // local user: "assistance_off", "ip_filter" (the filter or a do-not-disturb period),
  // "code_required" (two-factor on, no code) or "code_wrong".
  QString refusal(const QString& ip, const QString& time, const QString& code, const QString& deviceCode) const;
  bool assistance() const { return _assistance; }
  bool doubleVerification() const { return _doubleVerification; }
  int reloads() const { return _reloads; }

 private:
  bool _assistance = true;
  bool _doubleVerification = false;
  bool _ipFilter = false;
  bool _whitelist = false;
  QStringList _whitelistIps;
  QStringList _blacklistIps;
  bool _periodsOn = false;
  QStringList _periods;
  int _reloads = 0;
};

}  // namespace vn::service_standin
