#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace vn::service_standin {

class IniFile;

// The remote-access restrictions the service enforces, as of its last reload of the filter group
// (update_config(3)): the IP filter (section Security: Enable, switch "0" blacklist else
// whitelist, whitelist, blacklist) and the do-not-disturb periods (EnableLimitLoginAccess,
// limitloginaccesstime "HH:MM:SS-HH:MM:SS" joined with ";").
class AccessFilter final {
 public:
  void reload(const IniFile& config);
  // Whether a visitor from `ip` may come in at `time` ("HH:MM"): refused when the address is
  // blacklisted or missing from the whitelist while the filter is on, or when the time lies in a
  // period (its start included, its end not) while the periods are on.
  bool allows(const QString& ip, const QString& time) const;
  int reloads() const { return _reloads; }

 private:
  bool _ipFilter = false;
  bool _whitelist = false;
  QStringList _whitelistIps;
  QStringList _blacklistIps;
  bool _periodsOn = false;
  QStringList _periods;
  int _reloads = 0;
};

}  // namespace vn::service_standin
