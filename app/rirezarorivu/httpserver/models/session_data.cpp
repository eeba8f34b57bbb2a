#include "session_data.h"

#include <QtCore/QJsonArray>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

QString pluginWireName(PluginType type) {
  switch (type) {
    case PluginType::desktop:
    case PluginType::desktopWatch:
      return u"desktop"_s;
    case PluginType::camera:
      return u"newcamera"_s;
    case PluginType::file:
      return u"file"_s;
    case PluginType::cmd:
      return u"cmd2"_s;
    case PluginType::ssh:
      return u"ssh"_s;
    case PluginType::rdp:
      return u"rdp"_s;
    case PluginType::foldShare:
      return u"foldershare"_s;
    case PluginType::audio:
    case PluginType::chatAudio:
      return u"soundv2"_s;
    case PluginType::cameraAudio:
      return u"microphonev2"_s;
    case PluginType::restart:
      return u"restart"_s;
    case PluginType::shutdown:
      return u"shutdown"_s;
    case PluginType::extendScreen:
      return u"extend_screen"_s;
    case PluginType::auxchannel:
      return u"auxiliary_channel"_s;
    case PluginType::audioV1:
      return u"soundv1"_s;
    case PluginType::portforward:
      return u"forward"_s;
    case PluginType::usbip:
      return u"usbip"_s;
    case PluginType::fastcodeProject:
      return u"projection_view"_s;
    case PluginType::unknown:
      return u"unknown"_s;
  }
  throw std::out_of_range("feature index outside the wire-name table");
}

QJsonObject SessionItem::toJson() const {
  return QJsonObject{{u"type"_s, type}, {u"remote_id"_s, remoteId}, {u"fastcode"_s, fastcode},
                     {u"session_id"_s, sessionId}};
}

QJsonObject SessionData::toJson() const {
  QJsonArray items;
  for (const SessionItem& item : sessions) items.append(item.toJson());
  return QJsonObject{{u"total"_s, qint64(sessions.size())}, {u"sessions"_s, items}};
}
