#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include "plugin_type.h"

// The name a feature goes by on the tool server's wire (session items and the session ids the
// sessions route builds).
QString pluginWireName(PluginType type);

// One open session as the tool server reports it.
struct SessionItem {
  QString type;
  QString remoteId;
  QString fastcode;
  QString sessionId;

  // "type", "remote_id", "fastcode", "session_id".
  QJsonObject toJson() const;
};

struct SessionData {
  QList<SessionItem> sessions;

  // "total", then "sessions".
  QJsonObject toJson() const;
};
