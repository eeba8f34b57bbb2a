#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app_window_remote_model.h"
#include "desktop_window_frame_result.h"
#include "plugin_type.h"
#include "session_host.h"
#include "time_source.h"

// The optional arguments of a session-window request.
struct RemoteCreateOptions {
  std::optional<QCborMap> extraData;
  std::optional<QRectF> frame;
  std::optional<QString> instanceId;
  bool isFirstSeamless = false;
  bool isPreCreate = false;
  bool isShowAtOnce = true;
  bool isSplitScreen = false;
  std::optional<int> rpcClientIdx;
  std::optional<QString> seamlessPath;
  std::optional<SessionHost> vnHost;
  bool subWindowIsMore = false;
  std::function<void(const QString& windowId, const QString& taskId)> successTaskFun;
  std::optional<QString> taskId;
};

// The main window's one place that opens session windows: brings an open one forward, adds a
// tab to a tabbed window, takes over the hidden pre-created window or creates a new one, and
// keeps one hidden window ready for the next session. All window state is in the main registry.
class UBRemoteCreateManager final {
 public:
  static UBRemoteCreateManager& share();

  QCoro::Task<> createSubWindow(QString localFastcode, QSizeF minSize,
                                std::optional<PluginType> pluginType, std::optional<QString> title,
                                QString visitCode, RemoteCreateOptions options = {});
  QCoro::Task<> preCreateDesktopSubWindow();
  QCoro::Task<> closePreCreateDesktopSubWindow();
  QCoro::Task<DesktopWindowFrameResult> getDesktopWindowFrame(QString startData,
                                                              std::optional<SessionHost> host,
                                                              QString remoteId);
  QCoro::Task<bool> initPreCreateDesktopWindow(QCborMap startData, std::optional<SessionHost> host,
                                               QString remoteId, QString windowId,
                                               std::optional<QString> title,
                                               std::optional<QString> seamlessPath);
  bool _findExistDesktopWindowCondition(const QString& keyCode,
                                        const std::optional<QString>& seamlessPath,
                                        const QString& remoteId, bool isCheckDesktop = false,
                                        std::optional<PluginType> pluginType = std::nullopt) const;

  // Pending pre-creations are dropped (tests, exit).
  void reset();

  // Window `windowId` ended holding these registry entries, already removed: it was killed or
  // crashed instead of closing. Its engine can no longer report its sessions' ends, so the main
  // window ends their records as a disconnection does and tells the user which sessions ended.
  void sessionWindowEnded(qint64 windowId, const QList<std::shared_ptr<AppWindowBaseModel>>& entries);

 private:
  UBRemoteCreateManager() = default;
  void schedulePreCreate();
  // Entries whose window's engine has ended but whose end the hub has not reported yet serve no
  // request (what is sent there is lost): they go now, as the report would take them.
  QCoro::Task<> dropEntriesOfEndedWindows();
  // Ends the request when an open window serves it; true then.
  QCoro::Task<bool> reuseExisting(const QString& keyCode, const std::shared_ptr<AppWindowRemoteModel>& model,
                                  const QString& remoteId, const RemoteCreateOptions& options);
  QCoro::Task<> takeOverPreCreated(QString preWindowId, QString startData,
                                   std::shared_ptr<AppWindowRemoteModel> model, QString remoteId,
                                   QSizeF minSize, RemoteCreateOptions options);
  QCoro::Task<> createNew(QString startData, std::shared_ptr<AppWindowRemoteModel> model,
                          QString remoteId, QSizeF minSize, std::optional<QString> title,
                          RemoteCreateOptions options);

  // A pre-created window is being created: the registry has no entry for it yet.
  bool _preCreateInFlight = false;
  std::vector<std::unique_ptr<vn::toolkit::Timer>> _preCreateTimers;
};
