#include "wake_lock.h"

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCall>
#include <QtDBus/QDBusPendingReply>

#include <qcoro/qcorodbuspendingcall.h>

#include <optional>

#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::optional<quint32> wakeLockCookie;
bool wakeLockEnabling = false;
// What the last call asked for: a release that comes while the inhibition is still being taken
// has no cookie to give back yet, so the taking gives it back once it has one.
bool wakeLockWanted = false;

QDBusMessage screenSaverCall(const QString& method) {
  return QDBusMessage::createMethodCall(u"org.freedesktop.ScreenSaver"_s, u"/org/freedesktop/ScreenSaver"_s,
                                        u"org.freedesktop.ScreenSaver"_s, method);
}

}  // namespace

QCoro::Task<> WakeLock::enable() {
  wakeLockWanted = true;
  if (wakeLockCookie.has_value() || wakeLockEnabling) {
    co_return;
  }
  wakeLockEnabling = true;
  QDBusMessage message = screenSaverCall(u"Inhibit"_s);
  message << u"pexa.vornic"_s << u"remote session"_s;
  QDBusPendingCall call = QDBusConnection::sessionBus().asyncCall(message);
  co_await call;
  wakeLockEnabling = false;
  const QDBusPendingReply<quint32> reply = call;
  if (reply.isError()) {
    VnLogger::debug(u"[wake_lock] [enable] screen stays unlocked: "_s + reply.error().message());
    co_return;
  }
  wakeLockCookie = reply.value();
  if (!wakeLockWanted) {
    QCoro::Task<> releasing = disable();
    co_await std::move(releasing);
  }
}

QCoro::Task<> WakeLock::disable() {
  wakeLockWanted = false;
  if (!wakeLockCookie.has_value()) {
    co_return;
  }
  QDBusMessage message = screenSaverCall(u"UnInhibit"_s);
  message << *wakeLockCookie;
  wakeLockCookie.reset();
  QDBusPendingCall call = QDBusConnection::sessionBus().asyncCall(message);
  co_await call;
  if (call.isError()) {
    VnLogger::debug(u"[wake_lock] [disable] release failed: "_s + call.error().message());
  }
}
