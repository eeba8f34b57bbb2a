#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

// Wraps an outgoing request into a push-channel frame.
class WebSocketBuildPackage {
 public:
  static WebSocketBuildPackage& share();
  QByteArray buildRpcMessage(qint64 serialNumber, const QString& sessionId, const QString& dispatchTarget,
                             const QByteArray& body) const;
};
