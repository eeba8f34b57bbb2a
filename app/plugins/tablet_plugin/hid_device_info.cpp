#include "hid_device_info.h"

using namespace Qt::Literals::StringLiterals;

HidDeviceInfo HidDeviceInfo::fromMap(const QVariantMap& map) {
  HidDeviceInfo info;
  info.vid = map.value(u"vid"_s, 0).toInt();
  info.pid = map.value(u"pid"_s, 0).toInt();
  info.pidVid = map.value(u"pidVid"_s).toString();
  info.productName = map.value(u"productName"_s).toString();
  info.companyName = map.value(u"companyName"_s).toString();
  info.productVer = map.value(u"productVer"_s).toString();
  info.usage = map.value(u"usage"_s, 0).toInt();
  info.usagePage = map.value(u"usagePage"_s, 0).toInt();
  return info;
}

QString HidDeviceInfo::toString() const {
  return u"HidDeviceInfo(vid=0x"_s + QString::number(vid, 16) + u", pid=0x"_s + QString::number(pid, 16) +
         u", pidVid="_s + pidVid + u", productName="_s + productName + u", companyName="_s + companyName +
         u", productVer="_s + productVer + u", usage="_s + QString::number(usage) + u", usagePage="_s +
         QString::number(usagePage) + u")"_s;
}
