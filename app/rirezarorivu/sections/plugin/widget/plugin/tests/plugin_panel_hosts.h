/*
 * Supplies the hosts that the panel tests and the scene program show. They are made by filling the
 * JSON map that VNHost::fromRemotesJson reads, not by setting fields on a host. The feature flags
 * sit in `osname`, nested in `state` beside the online flag, while the extended-screen bit goes
 * into a top-level `statuscode`.
 */
#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <memory>

#include "vn_host.h"

namespace plugin_panel_test {

using namespace Qt::Literals::StringLiterals;

// The features a host offers, as its online state reports them.
struct Features {
  // Off by default, so `{.file = true}` describes a host that offers files and nothing else.
  bool desktop = false;
  bool camera = false;
  bool file = false;
  bool cmd = false;
  bool ssh = false;
  bool forward = false;
};

inline Features every() { return {true, true, true, true, true, true}; }

// An account host of user "42" ("statuscode" with the extended-screen bit when `extendScreen`).
inline std::shared_ptr<VNHost> host(const QString& id, const QString& name, const QString& os, Features f,
                                    bool online = true, bool extendScreen = false, const QString& owner = u"42"_s) {
  const QCborMap osname{{u"platform"_s, os},     {u"desktop"_s, f.desktop}, {u"camera"_s, f.camera},
                        {u"file"_s, f.file},     {u"cmd"_s, f.cmd},         {u"ssh"_s, f.ssh},
                        {u"forward"_s, f.forward}};
  QCborMap info;
  info.insert(u"name"_s, name);
  info.insert(u"os"_s, os);
  info.insert(u"description"_s, QString(u"desk of "_s + name));
  QCborMap state;
  state.insert(u"state"_s, online);
  state.insert(u"osname"_s, osname);
  QCborMap json;
  json.insert(u"remote_id"_s, id);
  json.insert(u"owner_id"_s, owner);
  // Derived from the id: host "7" gets the client id "c7", which the extended-screen tap test
  // expects to see.
  json.insert(u"client_id"_s, QString(u"c"_s + id));
  json.insert(u"info"_s, info);
  json.insert(u"state"_s, state);
  if (extendScreen) json.insert(u"statuscode"_s, VNHost::kExtendScreenBit);
  return VNHost::fromRemotesJson(json);
}

}  // namespace plugin_panel_test
