#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QHash>
#include <QtCore/QRectF>
#include <QtCore/QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "app_window_base_model.h"
#include "plugin_instance.h"
#include "plugin_type.h"
#include "session_host.h"

// The parameters of one open request.
struct PluginOpenRequest {
  std::optional<QCborMap> args;
  bool isFirstSeamless = false;
  bool isShowAtOnce = true;
  std::optional<QString> localFastcode;
  QString projectionName;
  std::optional<QString> seamlessPath;
  std::function<void(const QString& windowId, const QString& taskId)> successTaskFun;
  std::optional<QString> taskId;
  std::optional<QString> visitCode;
};

// The one place that opens, finds, asks and closes session windows, in the main window and in
// session windows alike: numbers console and file windows, drops rapid repeats of them, builds
// titles and takes the saved verification code of partner-ID hosts.
class PluginManagerHelper final {
 public:
  PluginManagerHelper() = delete;

  static QCoro::Task<> openPluginConnectPage(std::optional<SessionHost> host, PluginType pluginType,
                                             PluginOpenRequest request = {});

  static QCoro::Task<QStringList> findWindowIdListWithRemoteId(
      std::optional<QString> targetRemoteId = std::nullopt,
      std::optional<PluginType> targetPluginType = std::nullopt, bool excludeSplitScreen = false);
  static QCoro::Task<QStringList> findAllPluginConnectWindowIdList();
  // The main window's session entries (their window ids from a sub-window).
  static QCoro::Task<QList<std::shared_ptr<AppWindowBaseModel>>> getAllPluginConnectWindowIdList();
  static QCoro::Task<QList<std::shared_ptr<AppWindowBaseModel>>> getPluginConnectWindow() {
    return getAllPluginConnectWindowIdList();
  }
  static QCoro::Task<bool> hasPluginConnectWindow();
  static void pruneInstanceSeq();

  static QCoro::Task<> disconnectAndClosePluginConnect(
      std::optional<QString> remoteId = std::nullopt, std::optional<PluginType> pluginType = std::nullopt,
      std::optional<QString> taskId = std::nullopt,
      std::function<void(const QString& taskId)> successTaskFun = {});
  static QCoro::Task<> disconnectPluginConnect();
  static QCoro::Task<> disconnectWithPluginType();
  static QCoro::Task<> closeCurrentSubPluginWindowPage(QString targetId,
                                                      std::function<void()> callback = {});
  static QCoro::Task<> sendToMainPluginDidDisconnected(QString fastCode, bool isFastCode,
                                                      PluginType pluginType, QString remoteId);
  static QCoro::Task<PluginState> pluginState(PluginType pluginType, QString remoteId,
                                              QString windowId);
  static QCoro::Task<bool> isConnectPlugin(QString remoteId);
  static QCoro::Task<> sendMsgToPluginConnect(QString method);
  static QCoro::Task<> sendCreditFirstAppToPlugin();
  static QCoro::Task<> openSplitScreenWindow(QCborMap extraData, std::optional<SessionHost> host,
                                             std::optional<QString> localFastcode, QRectF frame,
                                             std::function<void(const QString& windowId)> callback,
                                             PluginType pluginType, qint64 screenIndex,
                                             QString visitCode);
  static QCoro::Task<> handleNoSleepIfNeeded();
  // The main window's side: the wake lock follows the prevent-sleep setting.
  static QCoro::Task<> handleNoSleepImpl();

  // The opener's per-engine counters.
  static bool _dropRapidMultiInstanceOpen(const QString& remoteId, PluginType pluginType);
  static std::optional<PluginInstance> _allocInstance(PluginType pluginType, const QString& remoteId);
  static void _releasePendingScopeKey(const QString& scopeKey);
  static QString _normalizeKeyCode(const QString& keyCode);
  static void resetForTest();

 private:
  static QStringList readIdList(const QCborValue& answer, const QString& notListPrint,
                                const QString& errorPrint);
  static QCoro::Task<> _closePluginConnectWindow(QString windowId);
};
