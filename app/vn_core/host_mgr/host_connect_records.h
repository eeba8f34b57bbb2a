#pragma once

#include <QtCore/QString>

#include <optional>

#include "system_type.h"

// What a host's derived properties read of the records the connect handshake leaves on it. The
// handshake replaces each record whole; it owns their other fields.

// The remote side's state in a remote address record.
struct RemoteAddrRemoteState {
  QString serverIp;
  QString originServerIp;
  qint64 new_server = 0;
};

// The server entry of a remote address record.
struct RemoteAddrServer {
  QString serverIp;
};

struct RemoteAddrInfo {
  std::optional<RemoteAddrRemoteState> remoteState;
  std::optional<RemoteAddrServer> server;
  std::optional<bool> overseas;
};

// The answer of the last successful connect handshake.
struct ExpressInfo {
  QString osPlatform;  // as the answer's OS information names it
  QString mac;
  OhosDeviceType deviceType = OhosDeviceType::unknown;
};
