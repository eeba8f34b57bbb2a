#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <memory>

#include "shell_helper_platform.h"

// ShellHelperPlatform on the method channel "shell_helper": one call per operation with the
// operation's argument map, the default for an answer of nothing, and maps and lists of maps
// copied into text-keyed maps. An answer of the wrong kind counts as nothing and is logged.
class MethodChannelShellHelper final : public ShellHelperPlatform {
 public:
  static constexpr const char16_t* kChannel = u"shell_helper";
  static constexpr const char16_t* kWallpaperChannel = u"shell_helper/wallpaper_changes";
  // The single-instance mutex, a session-local name.
  static constexpr const char16_t* kMutexName = u"Local\\831C3494-0399-4BC6-B9D8-9702E1F7ED07";
  static constexpr const char16_t* kServiceStartArgs = u"--mod=helper --cmd=service.start";
  static constexpr const char16_t* kShortcutDescription = u"PEXA Software";

  MethodChannelShellHelper();
  ~MethodChannelShellHelper() override;

  // ShellHelperPlatform
  QCoro::Task<bool> appMutex(bool release) override;
  QCoro::Task<bool> runAsAdmin(QString path) override;
  QCoro::Task<bool> shellExecuteProcess(QString path, QString args) override;
  QCoro::Task<bool> createShortcut(QString shortcutPath, QString targetPath, QString workingDir, QString arguments, QString iconPath) override;
  QCoro::Task<bool> startLogin(QStringList args) override;
  QCoro::Task<bool> startFastCodeControl(QStringList args) override;
  QCoro::Task<bool> showAlreadyWindows() override;
  QCoro::Task<bool> saveWindowHandle() override;
  QCoro::Task<bool> isPexaUIShell() override;
  QCoro::Task<bool> startPexaUIShell() override;
  QCoro::Task<> quitMsgLoop() override;
  QCoro::Task<bool> hideCurrentShowWindows() override;
  QCoro::Task<bool> restoreMinWindows() override;
  QCoro::Task<QList<QVariantMap>> getMonitorInfo() override;
  QCoro::Task<QMap<QString, QString>> getIEProxyInfo() override;
  QCoro::Task<QVariantMap> getPackageInfo() override;
  QCoro::Task<bool> getSystemAccountAvailable() override;
  QCoro::Task<std::optional<QString>> getWallerpaperPath(QString remoteId) override;
  WallpaperChanges& wallerpaperChanges() override;
  QCoro::Task<std::optional<QString>> getLocalAppsInfoPath(QString remoteId) override;
  QCoro::Task<bool> addQuickStartSeamless(QString iconPath, QString remoteId, QString key, QString name, QString accountName, bool isExist) override;
  QCoro::Task<bool> deleteQuickStartSeamless(QString accountName, bool isClear) override;
  QCoro::Task<bool> restoreQuickStartSeamless(std::optional<QString> name) override;
  QCoro::Task<bool> addSeamlessTaskBar(QString quit, QString close, QString seg) override;
  QCoro::Task<bool> delSeamlessTaskBar() override;
  QCoro::Task<bool> taskbarSeamlessClick(int type) override;
  QCoro::Task<bool> gameDriverInstall(bool isInstall, PexaThemeMode theme) override;
  QCoro::Task<bool> isGameDriverInstall() override;
  QCoro::Task<bool> remotePrintInstall(bool isInstall) override;
  QCoro::Task<bool> isRemotePrintInstall() override;
  QCoro::Task<> checkInstallStubDriver() override;
  QCoro::Task<bool> checkSign(QString filename) override;
  QCoro::Task<bool> moveCloudCache(QString oldPath, QString newPath, QString title) override;
  QCoro::Task<bool> startUsbipServer() override;
  QCoro::Task<bool> openUrl(QString url) override;

 private:
  std::unique_ptr<WallpaperChanges> _wallpaper;
};
