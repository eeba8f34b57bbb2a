/*
 * Turns connectivity events into notifications for session windows, dropping repeats. The last
 * forwarded kind is kept in _lastKind, which serves both as filter and as the previous value in
 * the message.
 */
#include "network_status_dispatch.h"

#include <QtCore/QCborMap>
#include <QtCore/QObject>

#include "connectivity_info.h"
#include "notify_sub_windows_update_service.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

NetworkStatusDispatch::~NetworkStatusDispatch() { stop(); }

void NetworkStatusDispatch::start() {
  // Ends an earlier subscription, so a second start does not deliver each event twice.
  stop();
  _lastKind = u"none"_s;
  vn::toolkit::ConnectivityInfo& info = vn::toolkit::ConnectivityInfo::instance();
  _subscription = QObject::connect(&info, &vn::toolkit::ConnectivityInfo::changed,
                                   [this](const QString& kind) { onConnectivity(kind); });
  info.start();
}

void NetworkStatusDispatch::stop() {
  // The lambda captures `this` without a context object, so the destructor relies on this
  // disconnect.
  if (_subscription) QObject::disconnect(_subscription);
  _subscription = {};
}

void NetworkStatusDispatch::onConnectivity(const QString& kind) {
  if (kind == _lastKind) return;
  const QString previous = _lastKind;
  // If the first event after start is "x", this sends result "x" and bresult "none"; a first event
  // "none" sends nothing.
  NotifySubWindowsUpdateService::notifyNetworkChanged(
      cborMap(u"result"_s, kind, u"bresult"_s, previous));
  windowDebugPrint(u"[remote_desktop_vm] network connectivity state changed, previous: "_s +
                   u"ConnectivityResult."_s + previous + u", current: "_s +
                   u"ConnectivityResult."_s + kind);
  _lastKind = kind;
}
