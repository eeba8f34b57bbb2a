#pragma once

// Hosts as the back end describes them, and a cache filled with them, for the view-model tests.

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QDateTime>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <ostream>

#include "qstring_print.h"
#include "vn_host.h"
#include "vn_host_mgr.h"

// The stand-in fixtures bring their own.
#ifndef VN_HOSTLIST_TEST_NO_QSTRING_PRINT
#endif

namespace hostlist_test {

using namespace Qt::Literals::StringLiterals;

struct HostFixture {
  HostFixture(QString id, QString name, bool online = true, QString os = u"windows"_s,
           QString fastcode = {}, qint64 loginTime = 0)
      : id(std::move(id)), name(std::move(name)), online(online), os(std::move(os)),
        fastcode(std::move(fastcode)), loginTime(loginTime) {}
  QString id;
  QString name;
  bool online;
  QString os;
  QString fastcode;
  qint64 loginTime;  // seconds since the epoch; 0 for none
  bool desktop = true;
};

inline QCborMap hostJson(const HostFixture& fixture) {
  QCborMap state{{u"state"_s, fixture.online},
                 {u"osname"_s, QCborMap{{u"platform"_s, fixture.os}, {u"desktop"_s, fixture.desktop}}}};
  if (!fixture.fastcode.isEmpty()) state.insert(u"fastcode"_s, fixture.fastcode);
  if (fixture.loginTime > 0) state.insert(u"login_time"_s, fixture.loginTime);
  return QCborMap{{u"remote_id"_s, fixture.id},
                  {u"info"_s, QCborMap{{u"name"_s, fixture.name}, {u"os"_s, fixture.os}}},
                  {u"state"_s, state}};
}

inline std::shared_ptr<VNHost> host(const HostFixture& fixture) {
  return VNHost::fromRemotesJson(hostJson(fixture));
}

inline std::shared_ptr<VNHost> named(const QString& id, const QString& name, bool online = true) {
  return host({id, name, online});
}

// This PC before it is bound: the placeholder remote id.
inline std::shared_ptr<VNHost> thisPc(bool online = false) {
  return host({u"-1"_s, u"this pc"_s, online});
}

inline QStringList namesOf(const QList<std::shared_ptr<VNHost>>& hosts) {
  QStringList names;
  for (const auto& entry : hosts) names.append(entry->name());
  return names;
}

inline QStringList idsOf(const QList<std::shared_ptr<VNHost>>& hosts) {
  QStringList ids;
  for (const auto& entry : hosts) ids.append(entry->remoteId());
  return ids;
}

inline QCborValue cbor(const char* json) {
  return QCborValue::fromJsonValue(QJsonDocument::fromJson(QByteArray(json)).object());
}

// `count` account hosts "h0", "h1", ... named "host 000", "host 001", ..., all online.
inline void fillHosts(VNHostMgr& mgr, int count) {
  QCborArray remotes;
  for (int i = 0; i < count; ++i) {
    remotes.append(hostJson({u"h%1"_s.arg(i), u"host %1"_s.arg(i, 3, 10, QLatin1Char('0'))}));
  }
  mgr._handleRemotes(QCborMap{{u"remotes"_s, remotes}, {u"total"_s, count}});
}

}  // namespace hostlist_test
