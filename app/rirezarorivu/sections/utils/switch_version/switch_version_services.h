#pragma once

#include <QtCore/QMap>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// What the switch to the classic client takes from other owners. Every hook has the product's
// own default (switch_version_services.cpp); tests replace single hooks.
struct SwitchVersionServices {
  // The classic client's main program; default: "pexaui" beside the installation folder.
  std::function<QString()> classicClientPath;
  // The app version ("16.8.0.34767"); default: UserAgentUtils.
  std::function<QCoro::Task<QString>()> appVersion;
  // download_binary_file and switch_version of the local service; default: the main client
  // (nothing is sent while the link is off).
  std::function<void(QString name, QString version, QString type, bool flag)> downloadBinaryFile;
  std::function<void()> serviceSwitchVersion;

  // The hand-over. Default: the cloud-disk driver "remote" + this PC's client id switched off.
  std::function<QCoro::Task<>()> switchCloudDiskOff;
  // The last signed-in account's name; default: VNStore.
  std::function<QCoro::Task<std::optional<QString>>()> finalLoginAccountName;
  // The current account's login type text ("admin-code", ...); default: the account manager's.
  std::function<QString()> loginType;
  // "access_token", "refresh_token", "expire_time"; default: the account manager's token map.
  std::function<QMap<QString, QString>()> tokenMap;
  // The auto-login setting; default: the local service's configuration.
  std::function<bool()> autoLogin;
  // The signed-in account's name; default: the account manager's.
  std::function<QCoro::Task<QString>()> accountName;
  // The account's "hosts" folder; none when there is none. Default: PPathDefine.
  std::function<std::optional<QString>(const QString& accountName)> hostsDir;
  // The core's string encryption; default: ExtensionEncryptOnString.
  std::function<QString(const QString& text, bool isControlled)> encrypt;
  std::function<QString(const QString& text, bool isControlled)> decrypt;
  // One value of the local service's configuration, by the link's rule: written to a connected
  // service, to the app's preferences without a service link, dropped (false) while the link is
  // supported but not connected. Default: setConfigToService.
  std::function<bool(const QString& section, const QString& key, const QString& value)> writeConfig;
  // Starts the native UI shell; default: the shell helper.
  std::function<QCoro::Task<bool>()> startUiShell;
  // Disposes the tray and runs its exit sequence with the service kept; default: TrayWindowManager.
  std::function<QCoro::Task<>()> exitApp;

  // The hooks in use (defaults filled in at first use).
  static SwitchVersionServices& hooks();
  // Back to the defaults.
  static void reset();
};
