#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace vn::service_standin {

// The controllers connected to this PC, played by a test or the demo: each feature connection is
// one entry of the service's connection list (property 5) with "index", "plugin", "session",
// "peername", "os", "time", "hostip" and "clientid". The service writes that list as the JSON
// text of property 5 after each change, and posts the feature's start (1051) or stop (1052).
class VisitorTable final {
 public:
  // {"cmd":"visitor-connect", "peer"?, "plugin"?, "os"?, "index"?, "session"?, "clientid"?, "time"?,
  // "fastcode"?, "change_control"?} adds a connection (the last two list the controller's device ID
  // as "fastcode" and "is_support_change_control"); its entry, or none with `error` set (an index
  // already listed, a bad value).
  std::optional<QJsonObject> connect(const QJsonObject& command, qint64 nowSeconds, QString* error);
  // Removes the connection; false when it is not listed.
  bool leave(qint64 index);
  bool contains(qint64 index) const;
  // The list as property 5 holds it: a compact JSON text.
  QString listText() const;
  const QList<QJsonObject>& entries() const { return _entries; }

  // The kind number of a feature in the start and stop messages.
  static int featureKind(const QString& plugin);
  // The message {"scope":10, "type":0, "id", "items":[index, kind]} of a start or a stop; the
  // client library puts the header's address before the items.
  static QJsonObject featureMessage(int id, qint64 index, int kind);

 private:
  QList<QJsonObject> _entries;
  qint64 _next = 1;
};

}  // namespace vn::service_standin
