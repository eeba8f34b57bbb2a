#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "multi_window.h"
#include "plugin_type.h"

// What the chat, voice, permission and hand-over notices ask of other subsystems: the local
// service's answers, the session windows of a host, the account and the analytics. Tests replace
// it; the defaults are the real owners.
class UbwTalkServices {
 public:
  virtual ~UbwTalkServices() = default;

  // The service link (each true when the service took it).
  virtual bool sendChatMessage(qint64 index, const QString& text);
  virtual bool saveVoiceParam(qint64 index, int code);
  virtual bool sendVoiceResponse(qint64 index, int code);
  virtual bool setAcceptRejectMouseKey(qint64 index, int code);
  virtual bool updateControlPermission(qint64 index, int code);
  virtual bool sendChangeControlResponse(qint64 index, int code);
  // The peer name of a connection from the service's connection list (property 5); empty when
  // the list does not name it.
  virtual QString peerNameOf(qint64 index);
  // The session windows of a host's remote id and feature.
  virtual QCoro::Task<QStringList> findSessionWindows(QString remoteId, std::optional<PluginType> pluginType);
  virtual QCoro::Task<bool> accountIsLogined();
  virtual void sendDataAnalysisEvent(const QString& page, const QString& action, const QString& value);

  static UbwTalkServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<UbwTalkServices> services);
};

// Lenient readers of start data: a value of another kind reads as the default the notices give.
namespace ubw_talk {

QString textOf(const QCborMap& map, const QString& key);
// None when missing, null or not a text.
std::optional<QString> optionalTextOf(const QCborMap& map, const QString& key);
// A whole number (a text holding one counts); 0 otherwise.
qint64 integerOf(const QCborValue& value);
// The member at that index of an enumeration of `count` members; 0 when missing, not a number
// or out of range.
int enumIndexOf(const QCborValue& value, int count);
// A per-instance listener target for the window-message handlers of one window.
QString listenerTarget(const QString& prefix);

// A notice window of `width` × `height` at the bottom right of `monitor`, with corners of radius
// 10, its minimum size the same. Failures are printed.
QCoro::Task<> placeBottomRight(qint64 windowId, double width, double height, vn::toolkit::MonitorPlacement monitor);
// Leaves the bottom-right stack, then closes this engine's window.
QCoro::Task<> leaveStackAndClose(QString keyCode, qint64 windowId);

}  // namespace ubw_talk
