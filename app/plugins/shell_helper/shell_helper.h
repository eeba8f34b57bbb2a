#pragma once

#include "shell_helper_platform.h"
#include "theme_config.h"
#include "wallpaper_changes.h"

// What the app calls to reach the system facilities the toolkit does not offer (single-instance
// mutex, process start, shortcuts, seamless-mode taskbar and quick-start entries, drivers,
// monitors, the system proxy, file signatures, the native message loop, the native UI shell),
// forwarded to ShellHelperPlatform::instance(). An answer of nothing gives the operation's
// default (false, none, an empty list or map); a failed call fails the task.
class ShellHelper final {
 public:
  ShellHelper() = delete;

  static QCoro::Task<bool> appMutex(bool release);
  static QCoro::Task<bool> runAsAdmin(QString path);
  static QCoro::Task<bool> shellExecuteProcess(QString path, QString args);
  static QCoro::Task<bool> createShortcut(QString shortcutPath, QString targetPath, QString workingDir, QString arguments, QString iconPath);
  static QCoro::Task<bool> startLogin(QStringList args);
  static QCoro::Task<bool> startFastCodeControl(QStringList args);
  static QCoro::Task<bool> showAlreadyWindows();
  static QCoro::Task<bool> saveWindowHandle();
  static QCoro::Task<bool> isPexaUIShell();
  static QCoro::Task<bool> startPexaUIShell();
  static QCoro::Task<> quitMsgLoop();
  static QCoro::Task<bool> hideCurrentShowWindows();
  static QCoro::Task<bool> restoreMinWindows();
  static QCoro::Task<QList<QVariantMap>> getMonitorInfo();
  static QCoro::Task<QMap<QString, QString>> getIEProxyInfo();
  static QCoro::Task<QVariantMap> getPackageInfo();
  static QCoro::Task<bool> getSystemAccountAvailable();
  static QCoro::Task<std::optional<QString>> getWallerpaperPath(QString remoteId);
  static WallpaperChanges& wallerpaperChanges();
  static QCoro::Task<std::optional<QString>> getLocalAppsInfoPath(QString remoteId);
  static QCoro::Task<bool> addQuickStartSeamless(QString iconPath, QString remoteId, QString key, QString name, QString accountName, bool isExist);
  static QCoro::Task<bool> deleteQuickStartSeamless(QString accountName, bool isClear);
  static QCoro::Task<bool> restoreQuickStartSeamless(std::optional<QString> name);
  static QCoro::Task<bool> addSeamlessTaskBar(QString quit, QString close, QString seg);
  static QCoro::Task<bool> delSeamlessTaskBar();
  static QCoro::Task<bool> taskbarSeamlessClick(int type);
  static QCoro::Task<bool> gameDriverInstall(bool isInstall, PexaThemeMode theme = PexaThemeConfig::currentThemeMode());
  static QCoro::Task<bool> isGameDriverInstall();
  static QCoro::Task<bool> remotePrintInstall(bool isInstall);
  static QCoro::Task<bool> isRemotePrintInstall();
  static QCoro::Task<> checkInstallStubDriver();
  static QCoro::Task<bool> checkSign(QString filename);
  static QCoro::Task<bool> moveCloudCache(QString oldPath, QString newPath, QString title);
  static QCoro::Task<bool> startUsbipServer();
  static QCoro::Task<bool> openUrl(QString url);
};
