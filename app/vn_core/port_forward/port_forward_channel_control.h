#pragma once

#include <QtCore/QString>

// What port forwarding uses of a host's port-forward connection: its channels and their byte
// counters. Without a core plug-in every operation answers 0 or "".
class PortForwardChannelControl {
 public:
  virtual ~PortForwardChannelControl() = default;
  // The core's id of a new channel from `localPort` ("" or "0" lets the core choose) to `target`
  // ("host:port"); not above 0 when the core refused it.
  virtual qint64 newChannelPortForward(const QString& localPort, const QString& target) = 0;
  // "address:port" where the channel listens; "" when the core gives none.
  virtual QString getChannelAddress(qint64 channelId) = 0;
  virtual void delChannelPortForward(qint64 channelId) = 0;
  // KB moved on the channel of `target` since the previous reading of the same kind.
  virtual double getSendSpeed(const QString& target) {
    Q_UNUSED(target)
    return 0;
  }
  virtual double getRecvSpeed(const QString& target) {
    Q_UNUSED(target)
    return 0;
  }
  // KB of the last readings over all channels.
  virtual double getTotalSendData() { return 0; }
  virtual double getTotalRecvData() { return 0; }
};
