#pragma once

#include <QtCore/QString>

// What the link needs of one started agent: its WebSocket port and the token of that start.
struct NabbitInfo {
  int wsPort = 0;
  QString authToken;

  bool operator==(const NabbitInfo&) const = default;
};

enum class NabbitProcessState { starting, running, stopped, error };

QString toString(NabbitProcessState state);
