#pragma once

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "pexa_theme_mode.h"

class WallpaperChanges;

// What ShellHelper forwards to: the engine's one implementation of the shell helper's
// operations. Every operation completes with the operation's default when the native side answers
// nothing, and fails (PlatformException, MissingPluginException) when the call fails.
class ShellHelperPlatform {
 public:
  ShellHelperPlatform() = default;
  virtual ~ShellHelperPlatform();

  // Created on first use: a MethodChannelShellHelper on the channel "shell_helper".
  static ShellHelperPlatform& instance();
  // Replaces the engine's implementation; nullptr goes back to the channel.
  static void setInstance(std::shared_ptr<ShellHelperPlatform> platform);

  virtual QCoro::Task<bool> appMutex(bool release) = 0;
  virtual QCoro::Task<bool> runAsAdmin(QString path) = 0;
  virtual QCoro::Task<bool> shellExecuteProcess(QString path, QString args) = 0;
  virtual QCoro::Task<bool> createShortcut(QString shortcutPath, QString targetPath, QString workingDir,
                                           QString arguments, QString iconPath) = 0;
  virtual QCoro::Task<bool> startLogin(QStringList args) = 0;
  virtual QCoro::Task<bool> startFastCodeControl(QStringList args) = 0;
  virtual QCoro::Task<bool> showAlreadyWindows() = 0;
  virtual QCoro::Task<bool> saveWindowHandle() = 0;
  virtual QCoro::Task<bool> isPexaUIShell() = 0;
  virtual QCoro::Task<bool> startPexaUIShell() = 0;
  virtual QCoro::Task<> quitMsgLoop() = 0;
  virtual QCoro::Task<bool> hideCurrentShowWindows() = 0;
  virtual QCoro::Task<bool> restoreMinWindows() = 0;
  virtual QCoro::Task<QList<QVariantMap>> getMonitorInfo() = 0;
  virtual QCoro::Task<QMap<QString, QString>> getIEProxyInfo() = 0;
  virtual QCoro::Task<QVariantMap> getPackageInfo() = 0;
  virtual QCoro::Task<bool> getSystemAccountAvailable() = 0;
  virtual QCoro::Task<std::optional<QString>> getWallerpaperPath(QString remoteId) = 0;
  virtual WallpaperChanges& wallerpaperChanges() = 0;
  virtual QCoro::Task<std::optional<QString>> getLocalAppsInfoPath(QString remoteId) = 0;
  virtual QCoro::Task<bool> addQuickStartSeamless(QString iconPath, QString remoteId, QString key, QString name,
                                                  QString accountName, bool isExist) = 0;
  virtual QCoro::Task<bool> deleteQuickStartSeamless(QString accountName, bool isClear) = 0;
  virtual QCoro::Task<bool> restoreQuickStartSeamless(std::optional<QString> name) = 0;
  virtual QCoro::Task<bool> addSeamlessTaskBar(QString quit, QString close, QString seg) = 0;
  virtual QCoro::Task<bool> delSeamlessTaskBar() = 0;
  virtual QCoro::Task<bool> taskbarSeamlessClick(int type) = 0;
  virtual QCoro::Task<bool> gameDriverInstall(bool isInstall, PexaThemeMode theme) = 0;
  virtual QCoro::Task<bool> isGameDriverInstall() = 0;
  virtual QCoro::Task<bool> remotePrintInstall(bool isInstall) = 0;
  virtual QCoro::Task<bool> isRemotePrintInstall() = 0;
  virtual QCoro::Task<> checkInstallStubDriver() = 0;
  virtual QCoro::Task<bool> checkSign(QString filename) = 0;
  virtual QCoro::Task<bool> moveCloudCache(QString oldPath, QString newPath, QString title) = 0;
  virtual QCoro::Task<bool> startUsbipServer() = 0;
  virtual QCoro::Task<bool> openUrl(QString url) = 0;

  Q_DISABLE_COPY_MOVE(ShellHelperPlatform)
};
