#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <optional>

// The remote host of a session as the session windows read it from its cache form: the map
// carried under "subHost" ("info" with "name", "description", "os"; "remote_id"; "state" and, for a
// host reached by partner ID, "fcStateInfo" with "fastcode"), or a short form of the same ("remoteId";
// "state" with "fastcode" alone for a host known only by its partner ID). The host manager's own
// class replaces the readers here once it exists; the cache form stays what crosses engines.
class SessionHost final {
 public:
  SessionHost() = default;
  // From the partner ID alone when the map is absent, else from the map.
  static SessionHost toClassOfMap(const std::optional<QString>& fastCode,
                                  const std::optional<QCborMap>& map);

  QCborMap toJsonMap() const { return _map; }
  // "k" + partner ID for a host known only by it; empty when neither exists.
  QString remoteId() const;
  QString name() const;
  QString description() const;
  QString fastcode() const;
  // Reached by partner ID (not from the account's host list).
  bool hasFastcodeState() const;
  // "windows" when unknown; "ios" and "android" mark mobile remotes.
  QString expressPlatform() const;
  bool isMobile() const;

 private:
  QCborMap _map;
};
