#pragma once

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QList>
#include <QtCore/QString>

// One port-forward rule of a host: where a local port leads on the remote side, and how its
// channel fared (errNo 0 works, -1 failed to open).
struct PortForwardRule {
  QString localPort;
  QString host;
  QString remotePort;
  bool enabled = false;
  qint64 errNo = 0;

  // A missing or null value takes its default ("", false, 0). A value of the wrong kind (a number
  // for a port, a text for "enabled") throws std::invalid_argument: a rule half read would open
  // a channel nobody asked for. "errNo" also takes a real number, cut to its integer part.
  static PortForwardRule fromMap(const QCborMap& map);
  // One rule per map item of a list, in order; other items are skipped, anything but a list gives
  // none. Throws as fromMap does.
  static QList<PortForwardRule> parsePortForwardList(const QCborValue& value);
  // {"localPort", "host", "remotePort", "enabled", "errNo"}, in this order.
  QCborMap toMap() const;
  static QCborArray toList(const QList<PortForwardRule>& rules);

  bool operator==(const PortForwardRule&) const = default;
};
