/*
 * Builds hosts by packing a plain HostShape into the nested CBOR map of one remote and passing it
 * to VNHost::fromRemotesJson, so the widgets under test get hosts that went through the parser.
 */
#pragma once

// Hosts as the back end describes them, for the device list widget tests.

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <memory>

#include "vn_host.h"

namespace device_list_test {

using namespace Qt::Literals::StringLiterals;

struct HostShape {
  QString id;
  QString name;
  bool online = true;
  QString os = u"windows"_s;
  QString description;
  qint64 loginTime = 0;  // seconds since the epoch; 0 for none
};

inline std::shared_ptr<VNHost> makeHost(const HostShape& shape) {
  QCborMap features{{u"desktop"_s, QCborValue(true)}, {u"file"_s, QCborValue(true)}};
  QCborMap state{{u"state"_s, QCborValue(shape.online)}, {u"osname"_s, features}};
  // Zero or less leaves the key out instead of sending a zero; an empty description is left out
  // likewise.
  if (shape.loginTime > 0) state.insert(u"login_time"_s, shape.loginTime);
  QCborMap info{{u"name"_s, shape.name}, {u"os"_s, shape.os}};
  if (!shape.description.isEmpty()) info.insert(u"description"_s, shape.description);
  return VNHost::fromRemotesJson(QCborMap{{u"remote_id"_s, shape.id}, {u"info"_s, info}, {u"state"_s, state}});
}

inline std::shared_ptr<VNHost> makeHost(const QString& id, bool online = true) {
  // Id 7 is named "host 7".
  return makeHost(HostShape{id, u"host "_s + id, online});
}

}  // namespace device_list_test
