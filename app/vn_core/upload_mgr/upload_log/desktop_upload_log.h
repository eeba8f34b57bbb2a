#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "plugin_upload_log.h"
#include "time_source.h"
#include "upload_log_desktop_session.h"

// The quality reports of one remote-desktop session: the start record with its connection kind
// two seconds after the start, a quality record every 300 connected seconds (network paths,
// codec, delays, frame rates, resolution, processor load, traffic and its peaks) and a last one
// at close. Timers run on the program's time source; every native record read is given back at
// once. Failures are logged, never raised.
class DesktopUploadLog final {
 public:
  // `session` is held weakly: the reporter outlives its session in the registry.
  explicit DesktopUploadLog(std::weak_ptr<IUploadLogDesktopSession> session,
                            std::shared_ptr<IUploadLogSender> sender = nullptr);
  ~DesktopUploadLog();
  DesktopUploadLog(const DesktopUploadLog&) = delete;
  DesktopUploadLog& operator=(const DesktopUploadLog&) = delete;

  void startCheck(const QString& featureName, qint64 plugin);
  void closeUploadRemoteData();
  QCoro::Task<> fireHttpRequest(QString record);

  const QString& type() const { return _type; }
  const QString& key() const { return _key; }
  bool isChecking() const { return _timer != nullptr && _timer->isActive(); }

  // Rates (KiB/s) of a window; none when there were no connection properties.
  struct FlowRates {
    qint64 speedUp = 0;
    qint64 speedDown = 0;
  };

 private:
  // One transfer window: when it started (seconds) and the counters last seen.
  struct FlowWindow {
    double startSec = 0;
    qint64 lastUpload = 0;
    qint64 lastDownload = 0;
  };

  void _uploadStartDesktopLog();
  void _uploadDesktopLog();
  std::optional<FlowRates> _getFlowValues(bool isFiveMin = false);
  void _uploadRemoteDesktopData(const QJsonObject& record);
  void setPerformanceInfo();
  static QString connectionKind(const std::optional<QJsonObject>& pluginRecord);
  void send(const QString& record);

  std::weak_ptr<IUploadLogDesktopSession> _session;
  std::shared_ptr<IUploadLogSender> _sender;
  QString _type = QStringLiteral("desktop");
  QString _remoteId;
  QString _key;
  qint64 _pluginId = 0;
  std::unique_ptr<vn::toolkit::Timer> _timer;
  std::unique_ptr<vn::toolkit::Timer> _startTimer;

  int _fiveSecondCount = 0;
  int _fiveMinuteCount = 0;
  qint64 _lastActive = 0;
  qint64 _activeSteps = 0;
  qint64 _flowSum = 0;
  FlowWindow _secondWindow;
  FlowWindow _fiveMinuteWindow;
  qint64 _trafficUpKiB = 0;
  qint64 _trafficDownKiB = 0;
  QList<qint64> _upSamples;
  QList<qint64> _downSamples;
};
