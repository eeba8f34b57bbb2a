#include "customize_config.h"

#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct PackageInfo {
  int packageID = 0;
  QString channelName;
};

PackageInfo& heldPackageInfo() {
  static PackageInfo info;
  return info;
}

}  // namespace

int KCustomizeInfo::packageID() { return heldPackageInfo().packageID; }

QString KCustomizeInfo::channelName() { return heldPackageInfo().channelName; }

void KCustomizeInfo::initPackageInfo(const QVariantMap& info) {
  PackageInfo& held = heldPackageInfo();
  bool ok = false;
  const int id = info.value(u"packageID"_s).toInt(&ok);
  held.packageID = ok ? id : 0;
  const QVariant channel = info.value(u"channelName"_s);
  held.channelName = channel.isValid() && !channel.isNull() ? channel.toString() : QString();
  VnLogger::info(u"[customize_config] [initPackageInfo] init package info packageid:"_s +
                 QString::number(held.packageID) + u",channelName:"_s + held.channelName);
}
