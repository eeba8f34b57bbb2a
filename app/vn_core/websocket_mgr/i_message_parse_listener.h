#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

// What the frame parser hands on: a message or answer, a login error, or a broker session.
class IMessageParseListener {
 public:
  virtual ~IMessageParseListener() = default;
  virtual void dispatchMessage(qint64 serialNumber, const QString& description, int msgType, const QByteArray& body) = 0;
  virtual void dispatchLoginError(qint64 serialNumber, qint64 code, const QString& message) = 0;
  virtual void dispatchBrokerSession(qint64 serialNumber, const QString& sessionId, qint64 ttl) = 0;
};
