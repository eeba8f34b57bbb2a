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

  // Tolerant, as the rules arrive from other engines: texts take any value's text form (empty
  // when missing), "enabled" only a boolean, "errNo" an integer or a real number cut to it.
  static PortForwardRule fromMap(const QCborMap& map);
  // One rule per map item of a list; other items are skipped, anything but a list gives none.
  static QList<PortForwardRule> parsePortForwardList(const QCborValue& value);
  // {"localPort", "host", "remotePort", "enabled", "errNo"}, in this order.
  QCborMap toMap() const;
  static QCborArray toList(const QList<PortForwardRule>& rules);

  bool operator==(const PortForwardRule&) const = default;
};
