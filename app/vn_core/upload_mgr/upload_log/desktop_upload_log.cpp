#include "desktop_upload_log.h"

#include <QtCore/QCoreApplication>

#include <cmath>
#include <exception>

#include "upload_log_data_manager.h"
#include "upload_log_http_sender.h"
#include "upload_log_property_helper.h"
#include "upload_log_record_text.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

namespace ul = vn::upload_log;

// Gives a native record back however the step leaves.
class PropertyRecordGuard final {
 public:
  explicit PropertyRecordGuard(VN_PropertyParam_* record) : _record(record) {}
  ~PropertyRecordGuard() {
    try {
      ul::releaseConnectorPropertyParam(_record);
    } catch (...) {
      VnLogger::error(u"[desktop_upload_log] [release] property record release failed: "_s +
                      ul::errorText(std::current_exception()));
    }
  }
  PropertyRecordGuard(const PropertyRecordGuard&) = delete;
  PropertyRecordGuard& operator=(const PropertyRecordGuard&) = delete;
  VN_PropertyParam_* get() const { return _record; }

 private:
  VN_PropertyParam_* _record;
};

double nowSeconds() { return double(vn::toolkit::nowMs()) / 1000.0; }

QString field(const QString& key, qint64 value) { return u'|' + key + u':' + QString::number(value); }
QString field(const QString& key, const QString& value) { return u'|' + key + u':' + value; }

PluginType reportedPluginType(const QString& featureName) {
  return featureName == u"extendscreen"_s ? PluginType::extendScreen : PluginType::desktop;
}

QString originText() { return QCoreApplication::translate("AppLocalizations", "Original"); }

}  // namespace

DesktopUploadLog::DesktopUploadLog(std::weak_ptr<IUploadLogDesktopSession> session,
                                   std::shared_ptr<IUploadLogSender> sender)
    : _session(std::move(session)),
      _sender(sender ? std::move(sender) : std::make_shared<UploadLogHttpSender>()) {}

DesktopUploadLog::~DesktopUploadLog() = default;

void DesktopUploadLog::startCheck(const QString& featureName, qint64 plugin) {
  const std::shared_ptr<IUploadLogDesktopSession> session = _session.lock();
  if (!session) return;
  _type = featureName;
  _pluginId = plugin;
  _remoteId = session->remoteId();
  session->setDesktopDiagnosis(true);
  _key = _remoteId + u'-' + _type;
  _secondWindow.startSec = nowSeconds();
  _fiveMinuteWindow.startSec = _secondWindow.startSec;
  _timer = vn::toolkit::periodic(1000, [this] {
    if (ul::uploadLogCore()->connectionState(reportedPluginType(_type), _remoteId) ==
        PluginState::success) {
      _uploadDesktopLog();
    }
  });
  _startTimer = vn::toolkit::singleShot(2000, [this] { _uploadStartDesktopLog(); });
}

QString DesktopUploadLog::connectionKind(const std::optional<QJsonObject>& pluginRecord) {
  return pluginRecord && ul::jsonInt(*pluginRecord, u"model"_s) == 1 ? u"p2p"_s : u"forward_tcp"_s;
}

void DesktopUploadLog::_uploadStartDesktopLog() {
  try {
    const std::optional<QJsonObject> properties =
        ul::getConnectorPropertyInfo(_pluginId, reportedPluginType(_type), _remoteId);
    if (!properties) return;
    const QString fields = field(u"udx"_s, ul::jsonInt(*properties, u"isUdx"_s));
    std::optional<QJsonObject> pluginRecord;
    if (const auto session = _session.lock()) {
      const PropertyRecordGuard record(session->getPluginProperty());
      pluginRecord = ul::propertyRecordJson(record.get());
    }
    const QString kind = connectionKind(pluginRecord);
    const auto storage = UploadLogDataManager::instance().getInstance(_key);
    if (!storage || !storage->desktopStartText) return;
    const ul::CompletedRecord completed = ul::completeRecord(*storage->desktopStartText, fields, kind);
    storage->desktopStartText = completed.stored;
    VnLogger::debug(u"[desktop_upload_log] [_uploadStartDesktopLog] fist log remote start:"_s +
                    completed.line);
    send(completed.line);
  } catch (...) {
    VnLogger::info(
        u"[desktop_upload_log] [_uploadStartDesktopLog] exception occurred while uploading desktop "
        "start log: "_s +
        ul::errorText(std::current_exception()));
  }
}

std::optional<DesktopUploadLog::FlowRates> DesktopUploadLog::_getFlowValues(bool isFiveMin) {
  const std::optional<QJsonObject> properties =
      ul::getConnectorPropertyInfo(_pluginId, reportedPluginType(_type), _remoteId);
  if (!properties) return std::nullopt;
  FlowWindow& window = isFiveMin ? _fiveMinuteWindow : _secondWindow;
  const double now = nowSeconds();
  const double elapsed = now - window.startSec;
  const ul::FlowStep up = ul::flowStep(ul::jsonInt(*properties, u"upload"_s), window.lastUpload, elapsed);
  const ul::FlowStep down =
      ul::flowStep(ul::jsonInt(*properties, u"download"_s), window.lastDownload, elapsed);
  window.lastUpload = up.last;
  window.lastDownload = down.last;
  FlowRates rates;
  rates.speedUp = up.rate;
  rates.speedDown = down.rate;
  const double trafficUp = up.trafficKiB;
  const double trafficDown = down.trafficKiB;
  window.startSec = now;
  _trafficUpKiB = qint64(std::trunc(trafficUp));
  _trafficDownKiB = qint64(std::trunc(trafficDown));
  return rates;
}

void DesktopUploadLog::_uploadDesktopLog() {
  try {
    ++_fiveSecondCount;
    ++_fiveMinuteCount;
    const std::optional<FlowRates> rates = _getFlowValues();
    _upSamples.append(rates ? rates->speedUp : 0);
    _downSamples.append(rates ? rates->speedDown : 0);
    if (_fiveSecondCount <= 4 && _fiveMinuteCount <= 299) return;
    const auto session = _session.lock();
    if (!session) return;
    const PropertyRecordGuard record(session->getPluginProperty());
    if (record.get() == nullptr) return;
    const std::optional<QJsonObject> json = ul::propertyRecordJson(record.get());
    if (!json) return;
    if (_fiveSecondCount > 4) {
      _fiveSecondCount = 0;
      const qint64 active = ul::jsonInt(*json, u"active"_s);
      if (active > _lastActive) {
        _lastActive = active;
        ++_activeSteps;
      }
      _flowSum += ul::jsonInt(*json, u"flow"_s);
    }
    if (_fiveMinuteCount > 299) {
      _fiveMinuteCount = 0;
      _uploadRemoteDesktopData(*json);
    }
  } catch (...) {
    VnLogger::error(
        u"[desktop_upload_log] [_uploadDesktopLog] exception occurred while uploading desktop log: "_s +
        ul::errorText(std::current_exception()));
  }
}

void DesktopUploadLog::_uploadRemoteDesktopData(const QJsonObject& record) {
  const auto session = _session.lock();
  const auto storage = UploadLogDataManager::instance().getInstance(_key);
  QString fields = field(u"udpv4_state"_s, ul::jsonInt(record, u"udpv4"_s)) +
                   field(u"udpv6_state"_s, ul::jsonInt(record, u"udpv6"_s)) +
                   field(u"qfl_state"_s, ul::jsonInt(record, u"qfl"_s)) +
                   field(u"udx_state"_s, ul::jsonInt(record, u"udx"_s)) +
                   field(u"qfl_local_nat"_s, ul::jsonInt(record, u"qflLocalNat"_s)) +
                   field(u"qfl_peer_nat_type"_s, ul::jsonInt(record, u"qflPeerNat"_s));
  fields += field(u"codec"_s, ul::codecName(ul::jsonInt(record, u"codec"_s)));
  fields += field(u"p2p_type"_s, storage ? UploadDataStorage::getProtocol(
                                               ul::jsonInt(record, u"protocol"_s),
                                               ul::jsonInt(record, u"protocolType"_s))
                                         : QString());
  fields += field(u"delay_min"_s, ul::jsonInt(record, u"minDelay"_s)) +
            field(u"delay_max"_s, ul::jsonInt(record, u"maxDelay"_s)) +
            field(u"fps_min"_s, ul::jsonInt(record, u"minFps"_s)) +
            field(u"fps_max"_s, ul::jsonInt(record, u"maxFps"_s)) +
            field(u"fps"_s, ul::jsonInt(record, u"fps"_s));
  const UploadLogDesktopProperties properties = session ? session->propertyData() : UploadLogDesktopProperties();
  fields += field(u"desktop_mode"_s, ul::desktopModeText(properties.desktopMode));
  fields += field(u"frame_delay"_s, session ? session->frameDelay() : 0);
  fields += field(u"resolution"_s, QString::number(properties.display.width()) + u'X' +
                                       QString::number(properties.display.height()) + u'(' +
                                       originText() + u')');
  fields += field(u"cc_cpu"_s, ul::jsonInt(record, u"ccCpu"_s)) +
            field(u"rc_cpu"_s, ul::jsonInt(record, u"rcCpu"_s));
  const std::optional<FlowRates> window = _getFlowValues(true);
  fields += field(u"flow_up"_s, _trafficUpKiB) + field(u"flow_down"_s, _trafficDownKiB) +
            field(u"speed_up"_s, window ? window->speedUp : 0) +
            field(u"speed_down"_s, window ? window->speedDown : 0);
  const bool havePeaks = !_upSamples.isEmpty() && !_downSamples.isEmpty();
  fields += field(u"speed_up_top"_s, havePeaks ? ul::peakText(_upSamples) : QString()) +
            field(u"speed_down_top"_s, havePeaks ? ul::peakText(_downSamples) : QString());
  _upSamples.clear();
  _downSamples.clear();
  fields += field(u"active"_s, _activeSteps) + field(u"flow"_s, _flowSum / 1024);

  if (!storage || !storage->desktopStartText) return;
  const ul::CompletedRecord completed =
      ul::completeRecord(*storage->desktopStartText, fields, connectionKind(record));
  storage->lastQualityRecord = completed.line;
  const QString line = ul::removeField(completed.line, u"event"_s);
  VnLogger::debug(u"[desktop_upload_log] [_uploadStartDesktopLog] fist log remote ...... :"_s + line);
  send(line);
}

void DesktopUploadLog::setPerformanceInfo() {
  const auto session = _session.lock();
  const auto storage = UploadLogDataManager::instance().getInstance(_key);
  if (!session || !storage) return;
  const UploadLogDesktopProperties properties = session->propertyData();
  UploadLogFields& fields = storage->performanceOptionFields;
  fields.set(u"performance_mode"_s, properties.performanceMode);
  fields.set(u"clarity_mode"_s, properties.clarityMode);
  fields.set(u"fps_mode"_s, QString::number(properties.fps));
  fields.set(u"desktop_mode"_s, ul::desktopModeText(properties.desktopMode));
  fields.set(u"render_mode"_s, properties.renderMode);
  fields.set(u"immerse_mode"_s, properties.immersive ? u"1"_s : u"0"_s);
  fields.set(u"screen_mode"_s, properties.displayWithControl ? u"2"_s : u"1"_s);
}

void DesktopUploadLog::closeUploadRemoteData() {
  if (_timer) _timer->cancel();
  if (_startTimer) _startTimer->cancel();
  // The next step does both the five-second step and the five-minute record.
  _fiveSecondCount = 4;
  _fiveMinuteCount = 299;
  try {
    setPerformanceInfo();
  } catch (...) {
    VnLogger::error(
        u"[desktop_upload_log] [_uploadDesktopLog] exception occurred while uploading desktop log: "_s +
        ul::errorText(std::current_exception()));
  }
  _uploadDesktopLog();
}

void DesktopUploadLog::send(const QString& record) { fireHttpRequest(record); }

QCoro::Task<> DesktopUploadLog::fireHttpRequest(QString record) {
  VnLogger::debug(u"[desktop_upload_log] [fireHttpRequest] sending HTTP request with log data: "_s +
                  record);
  // Only the sender is used from here on: the reporter may be gone when the answer comes.
  QCoro::Task<> sending = ul::fireRecord(_sender, std::move(record), u"desktop_upload_log"_s);
  co_await sending;
}
