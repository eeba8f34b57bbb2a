#include "wallpaper_change_listener.h"

#include <QtCore/QObject>

#include "rpc_info_report_helper.h"
#include "service_link_ports.h"
#include "shell_helper.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

WallpaperChangeListener::~WallpaperChangeListener() { QObject::disconnect(_subscription); }

void WallpaperChangeListener::start() {
  if (_disposed || _subscription) return;
  _subscription = QObject::connect(&ShellHelper::wallerpaperChanges(), &WallpaperChanges::changed,
                                   [this] { onChanged(); });
}

QCoro::Task<> WallpaperChangeListener::dispose() {
  _disposed = true;
  QObject::disconnect(_subscription);
  _subscription = {};
  co_return;
}

void WallpaperChangeListener::onChanged() {
  ++_pending;
  if (!_reporting) drain();
}

// Changes that arrive while a report runs wait for it, so the service sees them in order.
QCoro::Task<> WallpaperChangeListener::drain() {
  _reporting = true;
  while (_pending > 0 && !_disposed) {
    --_pending;
    try {
      co_await _reportWallpaper();
    } catch (const std::exception& error) {
      VnLogger::warning(u"[WallpaperChangeListener] Wallpaper notification failed: "_s +
                        QString::fromUtf8(error.what()));
    }
  }
  _pending = 0;
  _reporting = false;
}

QCoro::Task<> WallpaperChangeListener::_reportWallpaper() {
  if (_disposed) co_return;
  const QString remoteId = ServiceLinkPorts::instance().serviceRemoteId();
  if (remoteId.isEmpty() || remoteId == u"-1"_s) co_return;
  co_await RpcInfoReportHelper::reportRemoteWallerpaper(remoteId);
}
