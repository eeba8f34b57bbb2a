#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class HttpConnectionClient;
class QWidget;
class VNHost;

// What the main window's seamless bookkeeping reaches outside itself. Each unset hook is the
// program's own call; tests set them to record or to answer.
struct QuickStartSeamlessServices {
  // TrackLog.sendDataAnalysisEvent(page, action, value).
  std::function<void(const QString& page, const QString& action, const QString& value)> track;
  // The tip dialog over the app's root context.
  std::function<void(const QString& title, const QString& text)> showTips;
  // Where the program's tip dialog opens; none: the app's root context.
  std::function<QWidget*()> tipsContext;
  // The tray menu's seamless entries removed.
  std::function<QCoro::Task<>()> trayMenuDelSeamless;
  // The signed-in account's name; "" while nobody is signed in.
  std::function<QString()> accountName;
  // The host's detail loaded (ExtensionDetailOnVNHost.loadDetail): one flag per load, empty when
  // no answer came.
  std::function<QCoro::Task<QList<bool>>(std::shared_ptr<VNHost> host)> loadHostDetail;
  // The host's quick applications loaded; false when that failed.
  std::function<QCoro::Task<bool>(std::shared_ptr<VNHost> host)> loadQuickApps;
  // Opens the host's desktop feature for the seamless application on the root context.
  std::function<void(std::shared_ptr<VNHost> host, const QString& seamlessPath)> pluginConnect;
  // The folder the shortcut icons are downloaded to.
  std::function<QString()> temporaryFolder;
  // The client of the icon download; none: the process's client.
  std::function<std::shared_ptr<HttpConnectionClient>()> httpClient;
};

// The main window's half of the seamless remote-app mode: the limit of hosts that may run
// seamless apps at once, the taskbar and tray marks of a running mode, the desktop shortcuts of
// remote apps and starting an app from one. One per engine, on its event loop; every use first
// calls `init`.
class QuickStartSeamless final {
 public:
  static constexpr int kMaxStartedHosts = 5;
  static constexpr const char16_t* kTrackPage = u"设备_超级桌面";

  static QuickStartSeamless& _instance();

  void setServices(QuickStartSeamlessServices services) { _services = std::move(services); }
  // Back to a fresh instance's state (tests).
  void reset();

  void init() { initialized = true; }
  void showTips(const QString& title, const QString& text);

  // Whether one more seamless session may open on the host: a host already counted always may,
  // a new one while fewer than five are counted; otherwise the limit tip is shown.
  bool checkStartSeamlessCount(const QString& remoteId);
  bool isStartingSeamless(const QString& remoteId) const { return startedRemoteIds.contains(remoteId); }
  bool isExistStartSeamless() const { return !startedRemoteIds.isEmpty(); }
  void statisticsStartSeamlessCount(bool clear, const QString& remoteId = {});

  // The taskbar entries, once per period of running seamless apps.
  QCoro::Task<> addSeamlessmark();
  // The taskbar entries and the tray entry removed and the start list emptied.
  QCoro::Task<> clearCurrentSeamlessmark();
  QCoro::Task<> _onClearSeamlessMark();

  // Desktop shortcuts of remote apps.
  QCoro::Task<> addQuickStartSeamless(QString iconUrl, QString remoteId, QString appKey, QString name);
  QCoro::Task<bool> addQuickSeamless(QString remoteId, QString appKey, QString name);
  QCoro::Task<bool> downloadQuickIcon(QString url);
  void setSeamlessInfo(const QString& remoteId, const QString& appKey, const std::optional<QString>& accountName);
  // The account's shortcuts back after sign-in.
  QCoro::Task<> loginStartRemoteSeamless();
  // The account's shortcuts off the desktop (their data kept), or removed for good.
  QCoro::Task<> clearQuickDesktop(QString accountName);
  QCoro::Task<> clearSaveShotCutData(QString accountName);

  // Starting an app from a shortcut.
  QCoro::Task<> startQuickRemoteSeamless(QString remoteId, QString appKey, QString accountName);
  QCoro::Task<> startRemoteSeamless(std::shared_ptr<VNHost> host);
  QCoro::Task<bool> checkQuickInfo(std::optional<QString> accountName, QString remoteId, QString appKey);
  QCoro::Task<bool> checkApps(QString appKey);
  QCoro::Task<std::shared_ptr<VNHost>> getQuickHostInfo(QString remoteId);
  void unInit();

  bool initialized = false;
  QString quickIconPath;
  std::shared_ptr<VNHost> quickHost;
  QString quickRemoteId;
  QString quickAppKey;
  QString quickAccountName;
  QStringList startedRemoteIds;
  bool hasSeamlessMark = false;
  bool isTaskBarMarkAdded = false;

 private:
  QuickStartSeamless() = default;
  void _track(const QString& action);
  QString _accountName() const;

  QuickStartSeamlessServices _services;
};
