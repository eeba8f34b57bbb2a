#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QFuture>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPromise>
#include <QtCore/QVariantMap>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "status_enums.h"
#include "time_source.h"

class QFileSystemWatcher;

enum class ProjectionStatus { idle, connecting, projecting, error };
// Connecting or projecting.
bool isActive(ProjectionStatus status);

enum class ProjectionConnectFailReason { emptyCastCode, sameAsLocalCastCode, castCodeExpired, connectFailed };

struct ProjectionConnectResult {
  bool isSuccess = false;
  std::optional<ProjectionConnectFailReason> failReason;

  static ProjectionConnectResult success() { return {true, std::nullopt}; }
  static ProjectionConnectResult failure(ProjectionConnectFailReason reason) { return {false, reason}; }
};

// The casting page's state in the main window: this PC's cast code and QR picture as a receiver
// (renewed every five minutes while the page shows, at most three manual refreshes in 30 s), and
// the sender's connect flow. One app-wide provider entry. Time runs on the time seam.
class ProjectionViewModel final : public QObject {
  Q_OBJECT

 public:
  explicit ProjectionViewModel(QObject* parent = nullptr);
  ~ProjectionViewModel() override;

  const QString& castCode() const { return _castCode; }
  bool qrCodeExists() const { return _qrCodeExists; }
  int qrImageVersion() const { return _qrImageVersion; }
  const std::optional<QByteArray>& qrImageBytes() const { return _qrImageBytes; }
  bool isLoading() const { return _isLoading; }
  ProjectionStatus status() const { return _status; }
  const QVariantMap& cppItemMap() const { return _cppItemMap; }
  bool isProjectionRoute() const { return _isProjectionRoute; }
  bool isInitialized() const { return _isInitialized; }
  const QString& qrCodeFilePath() const { return _qrCodeFilePath; }

  QCoro::Task<> initialize();
  void setIsProjectionRoute(bool visible);
  // True when a non-empty cast code was stored; a call while one runs joins it.
  QCoro::Task<bool> fetchProjectionCode();
  QCoro::Task<ManualRefreshResult> manualRefresh();
  QCoro::Task<bool> refreshProCodeRemoteAddr();
  // `fastcodePwd`: this PC's verification code, none while the service link is down.
  QCoro::Task<ProjectionConnectResult> connectToRemote(QString castCode, std::optional<QString> fastcodePwd);
  void setProjectionConnectInfo(const QVariantMap& info);
  void setProjectionConnecting();
  void resetProjectionStatus();
  void resetProjection();
  bool takeClearRemoteCodeInputPending();
  QCoro::Task<bool> copyCastCodeToClipboard();
  void dispose();

  // The folder-event filter: backslashes count as slashes; the same path or the same last part.
  static bool _isQrCodeFileEvent(const QString& eventPath, const QString& picturePath);
  // The share text's three lines.
  QString shareText() const;

  static constexpr qint64 kAutoRefreshMs = 300'000;
  static constexpr qint64 kManualWindowMs = 30'000;
  static constexpr qint64 kManualBlockMs = 300'000;
  static constexpr qint64 kQrRetryMs = 300;
  static constexpr qint64 kQrDebounceMs = 200;

 Q_SIGNALS:
  void changed();

 private:
  QCoro::Task<bool> _fetchProjectionCodeInternal();
  QCoro::Task<> _refreshQrCodeWithRetryMerged();
  QCoro::Task<> _refreshQrCodeWithRetry();
  void _refreshQrCode();
  void _checkQrCodeExists();
  void _startWatchingQrFile();
  void _stopWatchingQrFile();
  void _startAutoRefreshTimer();
  void _onFolderChanged(const QString& path);
  void setStatus(ProjectionStatus status);

  QString _castCode;
  bool _qrCodeExists = false;
  int _qrImageVersion = 0;
  std::optional<QByteArray> _qrImageBytes;
  bool _isLoading = false;
  ProjectionStatus _status = ProjectionStatus::idle;
  std::unique_ptr<QFileSystemWatcher> _qrFileWatch;
  std::unique_ptr<vn::toolkit::Timer> _qrWatchDebounceTimer;
  std::optional<QFuture<void>> _qrRefreshFuture;
  std::unique_ptr<vn::toolkit::Timer> _autoRefreshTimer;
  std::optional<QFuture<bool>> _fetchFuture;
  QList<qint64> _manualRefreshTimes;
  std::optional<qint64> _manualRefreshBlockedUntil;
  bool _isInitialized = false;
  bool _clearRemoteCodeInputPending = false;
  QVariantMap _cppItemMap;
  bool _isProjectionRoute = false;
  QString _qrCodeFilePath;
  // Work started before a reset or the end must not write into the state after it.
  std::shared_ptr<int> _life = std::make_shared<int>(0);

  Q_DISABLE_COPY_MOVE(ProjectionViewModel)
};
