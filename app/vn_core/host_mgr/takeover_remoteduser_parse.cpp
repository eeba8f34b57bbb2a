#include "takeover_remoteduser_parse.h"

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>

#include <stdexcept>

#include "pexa_map.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// An absent value reads as an empty object; any other kind than an object cannot be read.
QCborMap objectOrEmpty(const QCborValue& value, const char* what) {
  if (value.isUndefined() || value.isNull()) return {};
  if (!value.isMap()) throw std::runtime_error(std::string(what) + " is not an object");
  return value.toMap();
}

qint64 strictInteger(const QString& text) {
  bool ok = false;
  const qint64 number = text.toLongLong(&ok);
  return ok ? number : 0;
}

TakeOverRemotedUserData baseUser(const QCborMap& controller) {
  const QCborMap terminal = objectOrEmpty(controller.value(u"terminal_info"_s), "terminal_info");
  const QCborMap locale = objectOrEmpty(terminal.value(u"ip_locale"_s), "ip_locale");
  const PexaMap info(terminal);
  TakeOverRemotedUserData user;
  user.clientId = PexaMap(controller).safeStringValue(u"client_id"_s);
  user.pcName = info.safeStringValue(u"pc_name"_s);
  user.ccAccount = info.safeStringValue(u"cc_account"_s);
  user.ccUserid = strictInteger(info.safeStringValue(u"cc_userid"_s));
  user.cn = PexaMap(locale).safeStringValue(u"cn"_s);
  return user;
}

void readChannels(const QCborValue& list, bool remoteChannels,
                  QList<TakeOverRemotedUserData>& users) {
  if (!list.isArray()) return;
  for (const QCborValue& element : list.toArray()) {
    if (!element.isMap()) continue;
    const QCborMap controller = element.toMap();
    const TakeOverRemotedUserData user = baseUser(controller);
    const QCborValue channels = controller.value(u"remote_controls"_s);
    if (!channels.isArray()) continue;
    for (const QCborValue& channel : channels.toArray()) {
      if (!channel.isMap()) continue;
      const PexaMap reader(channel.toMap());
      users.append(remoteChannels
                       ? user.copyWith(std::nullopt, reader.safeStringValue(u"remote_id"_s))
                       : user.copyWith(reader.safeStringValue(u"fastcode"_s)));
    }
  }
}

}  // namespace

std::optional<QList<TakeOverRemotedUserData>> TakeOverRemotedUserParse::parseJson(
    const QCborValue& data) {
  if (data.isUndefined() || data.isNull()) return std::nullopt;
  try {
    if (!data.isMap()) throw std::runtime_error("the channel list is not an object");
    const QCborMap map = data.toMap();
    QList<TakeOverRemotedUserData> users;
    readChannels(map.value(u"remote_channels"_s), true, users);
    readChannels(map.value(u"fastcode_channels"_s), false, users);
    return users;
  } catch (const std::exception& error) {
    VnLogger::warning(u"[takeover_remoteduser_parse] [parseJson] catch error: "_s +
                      QString::fromUtf8(error.what()));
  }
  return std::nullopt;
}
