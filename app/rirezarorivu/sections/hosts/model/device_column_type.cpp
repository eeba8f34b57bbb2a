/*
 * Supplies the device list's columns: their titles, stored names, default sets, widths and the
 * text of each cell. memberName() and fromMemberName() convert between a column and its stored
 * name, and the reverse lookup walks getAllColumnTypeList(), so a type missing from that list
 * cannot be read back. Widths start from baseWidth() and grow to fill the room available. Cell
 * text comes from the host, mostly with a dash in place of an empty value.
 */
#include "device_column_type.h"

#include <cmath>

#include "app_localizations.h"
#include "vn_host.h"
#include "vn_host_group.h"
#include "vn_host_view_model_extension.h"

using namespace Qt::Literals::StringLiterals;

namespace DeviceColumnTypeExt {

QString columnName(DeviceColumnType type, const AppLocalizations& texts) {
  switch (type) {
    case DeviceColumnType::name: return texts.deviceAlias();
    case DeviceColumnType::memo: return texts.note();
    case DeviceColumnType::group: return texts.group();
    case DeviceColumnType::fastcode: return texts.fastcode();
    case DeviceColumnType::vornicVersion: return texts.vornicVersion();
    case DeviceColumnType::macAddress: return texts.macAddress();
    case DeviceColumnType::lastLoginIP: return texts.lastIp();
    case DeviceColumnType::lastOnlineTime: return texts.lastTime();
    case DeviceColumnType::operate: return texts.operate();
  }
  // Reached only by a value outside the enumeration. The switch has no default, which lets
  // compilers warn when a new type has no title.
  return {};
}

double baseWidth(DeviceColumnType type) {
  switch (type) {
    case DeviceColumnType::name: return 240;
    case DeviceColumnType::memo: return 220;
    case DeviceColumnType::operate: return 100;
    default: return 160;
  }
}

// The enum value is the index into this list, so the names must stay in the enum's order. An index
// out of range gives an empty string.
QString memberName(DeviceColumnType type) {
  static const QStringList names{u"name"_s,       u"memo"_s,        u"group"_s,
                                 u"fastcode"_s,   u"vornicVersion"_s, u"macAddress"_s,
                                 u"lastLoginIP"_s, u"lastOnlineTime"_s, u"operate"_s};
  return names.value(static_cast<int>(type));
}

// The match is exact and case-sensitive; an unknown name gives nullopt, which the caller has to
// handle.
std::optional<DeviceColumnType> fromMemberName(const QString& name) {
  for (const DeviceColumnType type : DeviceColumnTypeUtils::getAllColumnTypeList()) {
    if (memberName(type) == name) return type;
  }
  return std::nullopt;
}

}  // namespace DeviceColumnTypeExt

QList<DeviceColumnType> DeviceColumnTypeUtils::getAllColumnTypeList() {
  return {DeviceColumnType::name,       DeviceColumnType::memo,          DeviceColumnType::group,
          DeviceColumnType::fastcode,   DeviceColumnType::vornicVersion, DeviceColumnType::macAddress,
          DeviceColumnType::lastLoginIP, DeviceColumnType::lastOnlineTime, DeviceColumnType::operate};
}

QList<DeviceColumnType> DeviceColumnTypeUtils::configColumnTypeList() {
  QList<DeviceColumnType> list = getAllColumnTypeList();
  list.removeAll(DeviceColumnType::name);
  return list;
}

QList<DeviceColumnType> DeviceColumnTypeUtils::defaultColumnTypeList() {
  return {DeviceColumnType::name};
}

QList<DeviceColumnType> DeviceColumnTypeUtils::fastcodeDefaultColumnTypeList() {
  return {DeviceColumnType::name, DeviceColumnType::memo, DeviceColumnType::operate};
}

// Shares the spare width evenly in whole units and gives the last column the remainder. Name, memo
// and group in 700 have a base total of 620, leaving 80: each gets 26 and the last 28, making 266,
// 246 and 188, which add up to 700. The map holds one width per type, so the columns should be
// distinct.
QMap<DeviceColumnType, double> DeviceColumnTypeUtils::calculateDeviceListWidth(
    const QList<DeviceColumnType>& columns, double width, bool hasOperate) {
  QMap<DeviceColumnType, double> widths;
  double total = 0;
  for (const DeviceColumnType column : columns) total += DeviceColumnTypeExt::baseWidth(column);
  // The 100 set aside equals the base width of the operate column, so the two have to change
  // together.
  const double room = hasOperate ? width - 100 : width;
  // When the columns do not fit, they keep their base widths and the sum exceeds the room. The
  // empty check also keeps the division below from dividing by zero.
  if (columns.isEmpty() || total > room) {
    for (const DeviceColumnType column : columns) {
      widths.insert(column, DeviceColumnTypeExt::baseWidth(column));
    }
    return widths;
  }
  const auto n = columns.size();
  const double extra = std::trunc((room - total) / static_cast<double>(n));
  // Takes up what truncation left over, so the widths add up to `room`.
  const double last = room - total - extra * static_cast<double>(n - 1);
  for (qsizetype i = 0; i < n; ++i) {
    const DeviceColumnType column = columns.at(i);
    widths.insert(column, DeviceColumnTypeExt::baseWidth(column) + (i == n - 1 ? last : extra));
  }
  return widths;
}

namespace {

QString orDash(const QString& text) { return text.isEmpty() ? u"-"_s : text; }

// Joins the names with commas, as in "A,B"; a host without groups shows a dash.
QString groupNames(const std::shared_ptr<VNHost>& host) {
  QStringList names;
  if (const auto groups = host->belongGroup()) {
    for (const auto& group : *groups) names.append(group->name);
  }
  return orDash(names.join(u','));
}

}  // namespace

QString DeviceItemUtils::getDeviceDetailItemText(DeviceColumnType column,
                                                 const std::shared_ptr<VNHost>& host) {
  if (!host) return {};
  // A host with `fcStateInfo` shows its fastcode in the name column. Only the local copy of
  // `column` changes, before the switch reads it.
  if (column == DeviceColumnType::name && host->fcStateInfo) column = DeviceColumnType::fastcode;
  switch (column) {
    case DeviceColumnType::name: return orDash(host->name());
    case DeviceColumnType::memo: return orDash(host->description());
    case DeviceColumnType::group: return groupNames(host);
    case DeviceColumnType::fastcode: return orDash(VNHostViewModelExtension::showFastcode(*host));
    // Returned as it is, so an empty version stays blank rather than becoming a dash.
    case DeviceColumnType::vornicVersion: return host->version();
    // Brings both separator styles to one form: "aa-bb-cc" becomes "AA:BB:CC".
    case DeviceColumnType::macAddress: return orDash(host->mac().toUpper().replace(u'-', u':'));
    case DeviceColumnType::lastLoginIP: return orDash(host->ip());
    case DeviceColumnType::lastOnlineTime: {
      const auto time = host->loginTime();
      // Hours run from 00 to 23; a host without a login time shows a dash.
      return time ? time->toString(u"yyyy-MM-dd HH:mm"_s) : u"-"_s;
    }
    // This column has no text of its own.
    case DeviceColumnType::operate: return {};
  }
  return {};
}
