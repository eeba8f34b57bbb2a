#include "control_events.h"

#include <QtCore/QCborArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <arpa/inet.h>
#include <netinet/in.h>

#include "http_errors.h"
#include "model_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString controlTextOf(const QJsonObject& json, const QString& key) { return ModelUtils::textForm(json.value(key)); }

[[noreturn]] void invalidControlEvent(const char* className, const QJsonObject& json) {
  const QString text = u"Invalid "_s + QString::fromLatin1(className) + u" JSON: "_s +
                       QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
  throw vn::httpserver::FormatError(text.toStdString());
}

template <typename Event>
std::optional<Event> commandFromJson(const QJsonObject& json) {
  try {
    const QString session = controlTextOf(json, u"session_id"_s);
    const QString command = controlTextOf(json, u"command"_s);
    if (session.isEmpty() || command.isEmpty()) return std::nullopt;
    return Event{session, command, ModelUtils::parseStringList(json.value(u"args"_s))};
  } catch (...) {
    return std::nullopt;
  }
}

QCborMap commandMap(const QString& session, const QString& command, const QStringList& args, int eventType) {
  return QCborMap{{u"session_id"_s, session}, {u"command"_s, command}, {u"args"_s, args.join(u","_s)},
                  {u"eventType"_s, eventType}};
}

}  // namespace

std::optional<ScreenShotEvent> ScreenShotEvent::tryFromJson(const QJsonObject& json) {
  const QString session = controlTextOf(json, u"session_id"_s);
  if (session.isEmpty()) return std::nullopt;
  return ScreenShotEvent{session};
}

ScreenShotEvent ScreenShotEvent::fromJson(const QJsonObject& json) {
  if (std::optional<ScreenShotEvent> event = tryFromJson(json)) return *event;
  invalidControlEvent("ScreenShotEvent", json);
}

QCborMap ScreenShotEvent::toMap() const { return QCborMap{{u"session_id"_s, sessionId}, {u"eventType"_s, 0}}; }

std::optional<ShellCommandEvent> ShellCommandEvent::tryFromJson(const QJsonObject& json) {
  return commandFromJson<ShellCommandEvent>(json);
}

ShellCommandEvent ShellCommandEvent::fromJson(const QJsonObject& json) {
  if (std::optional<ShellCommandEvent> event = tryFromJson(json)) return *event;
  invalidControlEvent("ShellCommandEvent", json);
}

QCborMap ShellCommandEvent::toMap() const { return commandMap(sessionId, command, args, 9); }

std::optional<SshCommandEvent> SshCommandEvent::tryFromJson(const QJsonObject& json) {
  return commandFromJson<SshCommandEvent>(json);
}

SshCommandEvent SshCommandEvent::fromJson(const QJsonObject& json) {
  if (std::optional<SshCommandEvent> event = tryFromJson(json)) return *event;
  invalidControlEvent("SshCommandEvent", json);
}

QCborMap SshCommandEvent::toMap() const { return commandMap(sessionId, command, args, 10); }

PortForwardChannel PortForwardChannel::fromJson(const QJsonObject& json) {
  return PortForwardChannel{controlTextOf(json, u"channel_id"_s), controlTextOf(json, u"address"_s), controlTextOf(json, u"port"_s)};
}

QCborMap PortForwardChannel::toMap() const {
  return QCborMap{{u"channel_id"_s, channelId}, {u"address"_s, address}, {u"port"_s, port}};
}

std::optional<PortForwardEvent> PortForwardEvent::tryFromJson(const QJsonObject& json) {
  try {
    const QString session = controlTextOf(json, u"session_id"_s);
    if (session.isEmpty()) return std::nullopt;
    PortForwardEvent event{session, {}};
    const QJsonValue channels = json.value(u"channels"_s);
    if (channels.isArray()) {
      const QJsonArray array = channels.toArray();
      for (const QJsonValue& element : array) {
        if (element.isObject()) event.channels.append(PortForwardChannel::fromJson(element.toObject()));
      }
    }
    return event;
  } catch (...) {
    return std::nullopt;
  }
}

PortForwardEvent PortForwardEvent::fromJson(const QJsonObject& json) {
  if (std::optional<PortForwardEvent> event = tryFromJson(json)) return *event;
  invalidControlEvent("PortForwardEvent", json);
}

QCborMap PortForwardEvent::toMap() const {
  QCborArray list;
  for (const PortForwardChannel& channel : channels) list.append(channel.toMap());
  return QCborMap{{u"session_id"_s, sessionId}, {u"channels"_s, list}, {u"eventType"_s, 11}};
}

bool isIpLiteral(const QString& address) {
  if (address.isEmpty()) return false;
  const QByteArray text = address.toLatin1();
  // toLatin1 turns what it cannot hold into '?', which no literal contains.
  if (text.contains('\0')) return false;
  in_addr v4{};
  in6_addr v6{};
  return inet_pton(AF_INET, text.constData(), &v4) == 1 || inet_pton(AF_INET6, text.constData(), &v6) == 1;
}
