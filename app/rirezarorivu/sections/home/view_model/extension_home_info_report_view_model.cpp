// What this PC looks like, reported to the local service: its primary screen size, its
// wallpaper and its installed applications, the last two after a random wait.
#include <QtCore/QRandomGenerator>

#include "home_services.h"
#include "home_view_model.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

QCoro::Task<> HomeViewModel::_randomDelay(int boundSeconds) {
  if (boundSeconds <= 0) co_return;
  const int seconds = static_cast<int>(QRandomGenerator::global()->bounded(boundSeconds + 1));
  co_await vn::toolkit::sleepFor(qint64(seconds) * 1000);
}

QCoro::Task<> HomeViewModel::reportRemoteScreenSize() {
  HomeServices& services = HomeServices::instance();
  const QSize size = services.primaryScreenSize();
  if (size.width() > 0 && size.height() > 0 && services.rpcConnected()) {
    services.updatePrimaryScreen(size.width(), size.height());
  }
  co_return;
}

QCoro::Task<> HomeViewModel::reportRemoteWallerpaper(QString remoteId, int boundSeconds) {
  co_await _randomDelay(boundSeconds);
  HomeServices& services = HomeServices::instance();
  if (!services.rpcConnected()) co_return;
  const std::optional<QString> path = co_await services.wallpaperPath(remoteId);
  if (path && !path->isEmpty()) HomeServices::instance().uploadWallpaper(*path);
}

QCoro::Task<> HomeViewModel::reportRemoteAppInfo(QString accountName, QString remoteId, int firstBound,
                                                 int updateBound) {
  const QString first = HomeServices::instance().getConfig(u"upload_appicons"_s, accountName, u"1"_s);
  co_await _randomDelay(first == u"1"_s ? firstBound : updateBound);
  HomeServices& services = HomeServices::instance();
  if (services.rpcConnected()) {
    const std::optional<QString> path = co_await services.installedAppsPath(remoteId);
    if (path && !path->isEmpty()) HomeServices::instance().uploadLocalAppsInfo(*path);
  }
  if (first != u"1"_s) HomeServices::instance().setConfig(u"upload_appicons"_s, accountName, u"1"_s);
}
