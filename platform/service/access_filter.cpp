#include "access_filter.h"

#include "ini_file.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::service_standin {

namespace {

QString read(const IniFile& config, const QString& key) {
  return config.value(u"Security"_s, key).value_or(QString());
}

// Minutes since midnight of "HH:MM" or "HH:MM:SS"; -1 when it is neither.
int minutesOf(const QString& text) {
  const QStringList parts = text.split(u':');
  if (parts.size() < 2 || parts.size() > 3) return -1;
  bool hourOk = false;
  bool minuteOk = false;
  const int hour = parts[0].toInt(&hourOk);
  const int minute = parts[1].toInt(&minuteOk);
  if (!hourOk || !minuteOk || hour < 0 || hour > 23 || minute < 0 || minute > 59) return -1;
  return hour * 60 + minute;
}

}  // namespace

void AccessFilter::reload(const IniFile& config) {
  ++_reloads;
  _ipFilter = read(config, u"Enable"_s) == u"1"_s;
  const QString type = read(config, u"switch"_s);
  _whitelist = !type.isEmpty() && type != u"0"_s;
  _whitelistIps = read(config, u"whitelist"_s).split(u',', Qt::SkipEmptyParts);
  _blacklistIps = read(config, u"blacklist"_s).split(u',', Qt::SkipEmptyParts);
  _periodsOn = read(config, u"EnableLimitLoginAccess"_s) == u"1"_s;
  _periods = read(config, u"limitloginaccesstime"_s).split(u';', Qt::SkipEmptyParts);
}

void AccessFilter::reloadAssistance(const IniFile& config) { _assistance = read(config, u"HarassOption"_s) != u"0"_s; }

void AccessFilter::reloadDoubleVerification(const IniFile& config) {
  const QString value = read(config, u"code_access_request"_s);
  _doubleVerification = !value.isEmpty() && value != u"0"_s;
}

void AccessFilter::reloadAll(const IniFile& config) {
  reload(config);
  reloadAssistance(config);
  reloadDoubleVerification(config);
}

QString AccessFilter::refusal(const QString& ip, const QString& time, const QString& code,
                              const QString& deviceCode) const {
  if (!_assistance) return u"assistance_off"_s;
  if (!allows(ip, time)) return u"ip_filter"_s;
  if (_doubleVerification) {
    if (code.isEmpty()) return u"code_required"_s;
    if (deviceCode.isEmpty() || code != deviceCode) return u"code_wrong"_s;
  }
  return {};
}

bool AccessFilter::allows(const QString& ip, const QString& time) const {
  if (_ipFilter) {
    if (_whitelist ? !_whitelistIps.contains(ip) : _blacklistIps.contains(ip)) return false;
  }
  if (_periodsOn) {
    const int now = minutesOf(time);
    for (const QString& period : _periods) {
      const QStringList ends = period.split(u'-');
      if (ends.size() != 2) continue;
      const int start = minutesOf(ends[0]);
      const int end = minutesOf(ends[1]);
      if (now >= 0 && start >= 0 && end > start && now >= start && now < end) return false;
    }
  }
  return true;
}

}  // namespace vn::service_standin
