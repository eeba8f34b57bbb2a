/*
 * Builds in-memory hardware records and a two-host list, so the hardware tests start from known
 * data. Records are parsed from JSON text by record() or filled field by field by plugs(), while
 * seedHosts() hands a reply-shaped map to the shared host manager. The bound ids in demoDevices()
 * refer to the host ids in seedHosts(), so the two must change together.
 */
#pragma once

// The demo account's smart hardware, and its bound host, for the hardware screens' tests.

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QJsonDocument>

#include <memory>

#include "vn_hardware_mgr.h"
#include "vn_host_mgr.h"
#include "wakeup_device_item.h"

namespace hardware_test {

using namespace Qt::Literals::StringLiterals;

// Malformed text gives an empty object instead of an error, so a typo in a literal shows up as a
// record without its fields.
inline std::shared_ptr<WakeupDeviceItem> record(const char* json) {
  return std::make_shared<WakeupDeviceItem>(
      WakeupDeviceItem::fromJson(QCborValue::fromJsonValue(QJsonDocument::fromJson(json).object())));
}

// Tests pick records by position, so keep the order: 0 is the offline socket, 1 the study socket,
// 3 the office strip and 5 the V4Uzi box. Id 999 matches no seeded host.
inline QList<std::shared_ptr<WakeupDeviceItem>> demoDevices() {
  return {
      record(R"({"device_id":7004,"sn":"H4B2A0007004","model":"H4","type":5,"isenable":false,"outletcount":1,
                 "name":"门店插座 Store socket"})"),
      record(R"({"device_id":7001,"sn":"H4B2A0007001","model":"H4-BLE-V2","type":5,"isenable":true,"outletcount":1,
                 "name":"书房插座 Study socket","description":"Desk lamp","remote_ids":["100000018"]})"),
      record(R"({"device_id":7003,"sn":"J9PR00007003","model":"J9Pro","type":5,"ispowerboard":true,"isenable":true,
                 "outletcount":8,"name":"机房 PDU A1"})"),
      record(R"({"device_id":7002,"sn":"J5PA00007002","model":"J5Pro","type":5,"ispowerboard":true,"isenable":true,
                 "outletcount":4,"name":"Office power strip 办公室排插","description":"Rack 2"})"),
      record(R"({"device_id":7010,"sn":"W2BX00007010","model":"W2","type":7,"isenable":false,"name":"W2"})"),
      record(R"({"device_id":7009,"sn":"V4UZ00007009","model":"V4Uzi","type":8,"isenable":true,"name":"V4Uzi",
                 "mac":"AA:BB:CC:00:70:09","service_type":0,"remote_ids":["100000261","999"]})"),
  };
}

inline QList<std::shared_ptr<WakeupDeviceItem>> plugs(int count) {
  QList<std::shared_ptr<WakeupDeviceItem>> list;
  for (int i = 0; i < count; ++i) {
    auto item = std::make_shared<WakeupDeviceItem>();
    item->deviceId = 9000 + i;
    // Zero padding keeps text order equal to number order: i = 7 gives "PL0007" and "Plug 07",
    // which sorts before "Plug 10".
    item->sn = u"PL%1"_s.arg(i, 4, 10, QChar(u'0'));
    item->name = u"Plug %1"_s.arg(i, 2, 10, QChar(u'0'));
    item->type = 5;
    item->isEnable = true;
    list << item;
  }
  return list;
}

// The engine's host list holds the box's bound host and the socket's.
inline void seedHosts() {
  const auto host = [](const char* id, const char* name, const char* os, bool online) {
    return QCborMap{{u"remote_id"_s, QString::fromLatin1(id)},
                    {u"info"_s, QCborMap{{u"name"_s, QString::fromUtf8(name)}, {u"os"_s, QString::fromLatin1(os)}}},
                    {u"state"_s, QCborMap{{u"state"_s, online}, {u"osname"_s, QCborMap{{u"platform"_s, QString::fromLatin1(os)}}}}}};
  };
  QCborArray remotes{host("100000261", "Render node 261", "linux", true), host("100000018", "Study PC", "windows", false)};
  VNHostMgr::share()._handleRemotes(QCborMap{{u"remotes"_s, remotes}, {u"total"_s, 2}});
}

}  // namespace hardware_test
