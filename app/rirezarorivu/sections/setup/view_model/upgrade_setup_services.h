#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "config_text_conversions.h"

class DownloadCancelToken;
class QDialog;
class QWidget;

// The step of an update that failed, as the user is told it: the transfer (the only one that
// names the network), an unusable package address, the digest or signature check, the package
// folder or file on disk, and the local service's installation.
enum class UpgradeFailure { network, unavailable, verification, disk, install };

// What the update view model asks of other owners. Each default reaches the engine's owner; the
// dialogs are the update screens' own, installed by them at start-up (installDialogs).
struct UpgradeSetupServices {
  using Progress = std::function<void(qint64 received, qint64 total)>;

  // "<version>.<build number>" of the running app.
  std::function<QCoro::Task<QString>()> appVersion;
  std::function<AppUpdateMethod()> updateMode;
  std::function<bool()> betaPushEnabled;
  // Section "base" of the service configuration.
  std::function<void(QString key, QString value)> setBaseConfig;
  // "upgradeRemindTime" of the app settings store.
  std::function<QCoro::Task<std::optional<QString>>()> upgradeRemindTime;
  std::function<QCoro::Task<>(QString value)> setUpgradeRemindTime;
  // "upgradeDescriptionInfo" of the shared preferences (none: missing).
  std::function<QCoro::Task<QVariant>()> upgradeDescriptionInfo;
  std::function<QCoro::Task<>(QString value)> setUpgradeDescriptionInfo;
  std::function<QCoro::Task<>()> removeUpgradeDescriptionInfo;
  // The user's own 0700 folder for installer packages; empty when it cannot be made.
  std::function<QString()> packageFolder;
  // Fetches `url` into `path` (throws on failure, DownloadHelper's way); `md5` empty: no check.
  std::function<QCoro::Task<>(QString url, QString path, QString md5, Progress progress,
                              std::shared_ptr<DownloadCancelToken> cancel)>
      download;
  // Whether "<path>.sig" is a valid signature of the package.
  std::function<QCoro::Task<bool>(QString path)> checkSign;
  // Hands the verified package to the local service.
  std::function<bool(QString path)> uiUpdateInstall;
  // How long the service may take from the hand-over to ending this app for the installation.
  std::function<qint64()> installTimeoutMs;
  // The local clock, as local date-time.
  std::function<qint64()> nowMs;
  // Calls `callback` after `delayMs` (0: after the current frame).
  std::function<void(qint64 delayMs, std::function<void()> callback)> later;

  // Dialogs. Each opener returns the open dialog (none when it could not open); the managers
  // follow its finished() signal.
  std::function<QDialog*(QWidget* context, std::function<void()> cancel, std::function<void()> update)> openRemindDialog;
  std::function<QDialog*(QWidget* context)> openProgressDialog;
  std::function<QDialog*(QWidget* context, QStringList appLogs)> openDescriptionDialog;
  std::function<void(QWidget* context, UpgradeFailure failure)> showDownloadFailed;
  // The app's main window, the context when a caller has none.
  std::function<QWidget*()> appContext;

  static UpgradeSetupServices defaults();
  static UpgradeSetupServices& get();
  static void set(UpgradeSetupServices services);
  static void resetForTest();
};
