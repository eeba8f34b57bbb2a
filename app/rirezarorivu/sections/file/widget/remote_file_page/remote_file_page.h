#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "file_transfer_enums.h"
#include "file_ui_effects.h"
#include "plugin_enums.h"
#include "remote_file_scope.h"

class FileSession;
class RemoteFileLandscapeWidget;
class RemoteFilePage;
struct RemoteFilePageServices;

// The page's state: it owns the file session, answers the session's two ports (held weakly by the
// session) and ends the file feature once.
class _RemoteFilePageState final : public FileUiEffects, public std::enable_shared_from_this<_RemoteFilePageState> {
 public:
  _RemoteFilePageState(RemoteFilePage* page, QString remoteId, PluginConnectSourceType source,
                       std::shared_ptr<RemoteFilePageServices> services);
  ~_RemoteFilePageState() override;
  _RemoteFilePageState(const _RemoteFilePageState&) = delete;
  _RemoteFilePageState& operator=(const _RemoteFilePageState&) = delete;

  void initState();
  void dispose();

  // FileUiEffects
  void onOperateError(FileOperateErrorType type, const QString& filepath = {}, bool isLocal = true) override;
  void onDisconnected() override;

  // The session's confirm function: null when the page has gone or the dialog closed otherwise.
  QCoro::Task<std::optional<bool>> _showConfirmDialog(QString title, QString content,
                                                      std::optional<QString> cancelText = std::nullopt,
                                                      std::optional<QString> sureText = std::nullopt,
                                                      bool useLock = true);
  QCoro::Task<QVariant> _runReleaseResource(QVariant data);

  const std::shared_ptr<FileSession>& session() const { return _session; }
  bool isDisconnected() const { return _disconnected; }
  bool mounted() const { return !_page.isNull() && !_disposed; }

 private:
  QPointer<RemoteFilePage> _page;
  const QString _remoteId;
  const PluginConnectSourceType _source;
  std::shared_ptr<RemoteFilePageServices> _services;
  std::shared_ptr<FileSession> _session;
  bool _disconnected = false;
  bool _disposed = false;
};

// The root of a host's file feature inside a session window, built by the feature connect screen
// once the feature is connected. It owns the host's one file session for its whole life,
// publishes the session's parts to the two-pane view below it, and ends the feature when the user
// quits, when the window releases its sessions and (300 ms later) when the page itself ends.
class RemoteFilePage final : public QWidget, public RemoteFileScopeHost {
  Q_OBJECT

 public:
  static constexpr const char* kCloseTargetId = "kRemoteFileWindowCloseTargetIdTag";
  static constexpr const char* kReleaseEvent = "SyncReleaseResource";

  // `remoteId`: the host's remote ID, else the fast code it was first given; must not be empty.
  RemoteFilePage(QString remoteId, PluginConnectSourceType source, QWidget* parent = nullptr);
  ~RemoteFilePage() override;

  const QString& remoteId() const { return _remoteId; }
  PluginConnectSourceType connectSource() const { return _source; }
  const std::shared_ptr<_RemoteFilePageState>& state() const { return _state; }
  RemoteFileLandscapeWidget* landscape() const { return _landscape; }
  // The connect screen's cancel and the window's back: the quit question of the two-pane view.
  void showQuitDialog();

  // RemoteFileScopeHost
  const RemoteFileScope& remoteFileScope() const override { return _scope; }

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  void publish();

  const QString _remoteId;
  const PluginConnectSourceType _source;
  std::shared_ptr<_RemoteFilePageState> _state;
  RemoteFileScope _scope;
  RemoteFileLandscapeWidget* _landscape = nullptr;
};
