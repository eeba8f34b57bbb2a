#pragma once

#include <QtCore/QString>

// One opened feature window instance, kept by the session-window registry.
struct PluginInstance {
  QString instanceId;
  qint64 seq = 0;

  QString toString() const {
    return QStringLiteral("PluginInstance(instanceId: %1, seq: %2)").arg(instanceId).arg(seq);
  }
};
