#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace vn::backend {

// The push channel's messages, encoded from their JSON form with the same .proto files the app
// reads them with. `typeName` is the full name, for example "event.RemoteState". None, with
// `error` set, for an unknown type or JSON that does not fit the message.
std::optional<QByteArray> encodePushMessage(const QString& typeName, const QByteArray& json, QString* error);

// The full names of every message the catalogue knows.
QStringList pushMessageTypes();

}  // namespace vn::backend
