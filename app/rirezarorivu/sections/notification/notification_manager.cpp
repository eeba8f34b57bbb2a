#include "notification_manager.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <optional>
#include <stdexcept>

#include "app_localizations.h"
#include "asset_paths.h"
#include "l10n.h"
#include "pexa_local_notification.h"
#include "runtime_dir.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Copies an asset file to `target`, replacing an older copy; throws when it cannot.
QString extractAssetToFile(const QString& asset, const QString& target) {
  const QString source = vn::platform::assetPath(asset);
  if (!QFileInfo(source).isFile()) throw std::runtime_error("asset missing");
  if (QFileInfo::exists(target) && !QFile::remove(target)) throw std::runtime_error("old copy cannot be replaced");
  if (!QFile::copy(source, target)) throw std::runtime_error("asset cannot be copied");
  return target;
}

QCoro::Task<> startNotifications(QString appName, QString icon) {
  try {
    co_await PexaLocalNotification::initialize(std::move(appName), std::optional<QString>(std::move(icon)));
  } catch (const std::exception& error) {
    VnLogger::error(u"[NotificationManager] [initialize] PexaLocalNotification initialize failed,error:"_s +
                    QString::fromUtf8(error.what()));
  }
}

}  // namespace

NotificationManager& NotificationManager::instance() {
  static NotificationManager manager;
  return manager;
}

QString NotificationManager::iconFilePath() {
  // The user's own runtime folder: in a shared temporary folder another user could put a picture
  // of theirs in its place, or keep ours from being written.
  const QString folder = vn::toolkit::ensureRuntimeDir();
  if (folder.isEmpty()) return {};
  return QDir(folder).filePath(QFileInfo(QString::fromUtf16(kIconAsset)).fileName());
}

QCoro::Task<> NotificationManager::initialize() {
  try {
    const QString target = iconFilePath();
    if (target.isEmpty()) throw std::runtime_error("no runtime folder");
    const QString icon = extractAssetToFile(QString::fromUtf16(kIconAsset), target);
    QString appName = l10n().rdQuitTitle();
    QCoro::Task<> starting = startNotifications(std::move(appName), icon);
    co_await std::move(starting);
  } catch (...) {
    VnLogger::error(u"[notification_manager][initialize] initialize notification failed"_s);
  }
}

QCoro::Task<> NotificationManager::showNotification(QString title, QString body) {
  QCoro::Task<> showing = PexaLocalNotification::showNotification(std::move(title), std::move(body));
  co_await std::move(showing);
}

QCoro::Task<> NotificationManager::showPersonalCreditNotification() { co_return; }
