#pragma once

#include "host_request.h"

// The remote address record of a host, by remote id or by partner ID. Its "authcode" signs the
// time and the id with a key this installation shares with the back end.
class RemoteAddrRequest final : public HostRequest {
 public:
  static RemoteAddrRequest forHost(const QString& remoteId, const QString& localFastcode,
                                   const QString& type);
  static RemoteAddrRequest forFastcode(const QString& fastcode, const QString& localFastcode,
                                       const QString& type);

  // Lower-case hex MD5 of t + id + key.
  static QString authcode(const QString& t, const QString& id, const QString& key);
  // The installation's shared key ("[host] remote_addr_authcode_key").
  static QString authcodeKey();

 private:
  RemoteAddrRequest(const QString& idKey, const QString& id, const QString& localFastcode,
                    const QString& type);
};
