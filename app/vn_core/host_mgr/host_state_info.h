#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

#include "system_type.h"

namespace event {
class RemoteState;
}

// A host's online state as the back end reports it. Built from one JSON map; a pushed state
// change may later change `state`, `addr`, `version`, `ip`, `serverIp`, `fastcode` and the
// feature map in place.
class HostStateInfo final {
 public:
  // `map` that is no object counts as empty; `keepDisplayIfEmpty` is the state the screens show
  // so far, whose IP, login time and partner ID survive an answer that lacks them.
  static HostStateInfo fromStateJson(const QCborValue& map,
                                     const HostStateInfo* keepDisplayIfEmpty = nullptr);
  // A partner-ID state always carries the partner ID it was made for.
  static HostStateInfo fromRecentFastCodeJson(const QString& fastcode, const QCborValue& map);
  // The cache form of another window: a non-empty `fastcode` is the state's partner ID and the
  // map's "fastcode" is not read; a value that is no map reads as {}.
  static HostStateInfo toClassOfMap(const std::optional<QString>& fastcode, const QCborValue& map);

  // A pushed state over this one: online flag, address, version and feature map always; IP,
  // server IP and partner ID only when the push carries them, so a bare online/offline report
  // keeps what the screens show. Login time and the server fields stay.
  void applyRemoteStateKeepingDisplay(const event::RemoteState& pushed);

  void _updateFromJson(const QCborMap& map, const std::optional<QString>& fastcode,
                       const HostStateInfo* keepDisplayIfEmpty);
  // The map form; "fastcode" is the argument, not this record's own partner ID.
  QCborMap toJsonMap(const QString& fastcode) const;

  // Feature-map readings.
  QString osName() const;
  std::optional<SystemType> platform() const;
  bool desktop() const;
  bool soundV1() const;
  bool supportAuxchannel() const;
  QString sourceDeviceType() const;
  OhosDeviceType ohosDeviceType() const;
  // Feature switches ("forward", "ssh", "cmd", "file", "camera", "sound"); false when missing.
  bool portforward() const;
  bool ssh() const;
  bool cmd() const;
  bool file() const;
  bool camera() const;
  bool sound() const;

  bool state = false;  // online
  QString addr;
  QString version;
  QString ip;
  QString serverIp;
  std::optional<QDateTime> loginTime;
  QString fastcode;
  qint64 statusCode = 0;
  qint64 new_server = 0;
  QCborMap _osNameMap;
  QString originServerip;
  bool ownedFastcode = false;
};

// The account's saved entry for a host reached by its partner ID.
class FastCodeRecord final {
 public:
  static FastCodeRecord fromFastCodeRecordJson(const QCborValue& map);
  static FastCodeRecord toClassOfMap(const QCborValue& map) { return fromFastCodeRecordJson(map); }
  QCborMap toJsonMap() const;

  QString recordId;
  QString memo;
  QString createTime;
};
