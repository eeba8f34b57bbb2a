#include "desktop_upload_event_handler.h"

#include <QtCore/QStringList>

#include <exception>
#include <stdexcept>

#include "desktop_upload_log.h"
#include "time_source.h"
#include "upload_log_cross_window_get_info.h"
#include "upload_log_data_manager.h"
#include "upload_log_event_manager.h"
#include "upload_log_http_sender.h"
#include "upload_log_record_text.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

namespace hul = vn::upload_log;

std::optional<QString> expressText(const std::optional<UploadExpressInfo>& express,
                                   std::optional<QString> UploadExpressInfo::*member) {
  return express ? (*express).*member : std::nullopt;
}

}  // namespace

DesktopUploadEventHandler::DesktopUploadEventHandler(QString firstLogEventId)
    : _firstLogEventId(std::move(firstLogEventId)) {}

bool DesktopUploadEventHandler::isSupportedFeature(const QString& featureName) {
  return groupOf(featureName) != UploadLogFeatureGroup::none;
}

UploadLogFeatureGroup DesktopUploadEventHandler::groupOf(const QString& featureName) {
  if (featureName == u"desktop"_s || featureName == u"superdesktop"_s ||
      featureName == u"extendscreen"_s || featureName == u"projection_view"_s) {
    return UploadLogFeatureGroup::desktop;
  }
  if (featureName == u"file"_s || featureName == u"fileflash"_s) return UploadLogFeatureGroup::file;
  if (featureName == u"forward"_s) return UploadLogFeatureGroup::portForward;
  return UploadLogFeatureGroup::none;
}

QString DesktopUploadEventHandler::featureNameOf(const QString& eventId) {
  if (eventId.isEmpty()) return {};
  return eventId.split(u'-').last();
}

QCoro::Task<> DesktopUploadEventHandler::onLoginResult(QString remote, QString sid, QString eventId,
                                                       std::optional<UploadExpressInfo> express,
                                                       std::optional<QString> failure) {
  const std::shared_ptr<DesktopUploadEventHandler> self = shared_from_this();
  try {
    if (!isSupportedFeature(featureNameOf(eventId))) co_return;
    _uploadFields = std::make_shared<UploadLogFields>();
    _express = express;
    _sid = sid;
    _remote = remote;
    _type = u"-"_s;
    _firstLogEventId = eventId;

    UploadLogFields& fields = *_uploadFields;
    std::optional<QString> platform;
    if (express && express->systemInfo.contains(u"platform"_s)) {
      platform = express->systemInfo.value(u"platform"_s).toString().toLower();
    }
    fields.set(u"pdevice"_s, platform);
    fields.set(u"pversion"_s, expressText(express, &UploadExpressInfo::version));
    fields.set(u"p2p_server_ip"_s, expressText(express, &UploadExpressInfo::publicIp));
    fields.set(u"type"_s, u"-"_s);
    fields.set(u"mode"_s, u"-"_s);
    fields.set(u"mac"_s, expressText(express, &UploadExpressInfo::mac));
    fields.set(u"remote"_s, remote);
    fields.set(u"sid"_s, sid);
    fields.set(u"fail"_s, failure.value_or(u"-"_s));
    fields.set(u"state"_s, failure ? u"0"_s : u"1"_s);

    const std::shared_ptr<UploadDataStorage> storage =
        UploadLogDataManager::instance().createInstance(eventId);
    QCoro::Task<UploadLogFields> asking = UploadLogCrossWindowGetInfo::share().getHostInfo(remote);
    const UploadLogFields account = co_await asking;
    const QString channel = account.value(u"channel"_s).value_or(QString());
    if (!channel.isEmpty()) storage->channel = channel;
    fields.append(account);
    storage->uploadFields = _uploadFields;
  } catch (...) {
    VnLogger::error(u"[upload_log] [onLoginResult] remote loging first log catch:"_s +
                    hul::errorText(std::current_exception()));
  }
}

QCoro::Task<> DesktopUploadEventHandler::onStartRemote(QString featureName, QString value) {
  const std::shared_ptr<DesktopUploadEventHandler> self = shared_from_this();
  try {
    if (!isSupportedFeature(featureName)) co_return;
    _type = featureName;
    _startTimeMs = vn::toolkit::nowMs();

    UploadLogFields firstLog;
    firstLog.set(u"p2p_server"_s, _express ? _express->httpsAddress.value_or(QString()) : QString());
    firstLog.set(u"remote"_s, _remote);
    firstLog.set(u"sid"_s, _sid);
    firstLog.set(u"value"_s, value);
    UploadLogFields account;
    if (_uploadFields && !_uploadFields->contains(u"userid"_s)) {
      QCoro::Task<UploadLogFields> asking = UploadLogCrossWindowGetInfo::share().getHostInfo(_remote);
      account = co_await asking;
    }
    if (_uploadFields) firstLog.append(*_uploadFields);
    firstLog.append(account);
    _firstLog = firstLog;

    const QString text = _assembleRemotePluginBody(firstLog, featureName);
    if (const auto storage = UploadLogDataManager::instance().getInstance(_firstLogEventId)) {
      switch (groupOf(featureName)) {
        case UploadLogFeatureGroup::desktop:
          storage->desktopStartText = text;
          break;
        case UploadLogFeatureGroup::file:
          storage->fileStartText = text;
          break;
        case UploadLogFeatureGroup::portForward:
          storage->portForwardStartText = text;
          break;
        case UploadLogFeatureGroup::none:
          break;
      }
    }
  } catch (...) {
    VnLogger::error(u"[upload_log] [onStartRemote] start remote first log catch:"_s +
                    hul::errorText(std::current_exception()));
  }
}

QString DesktopUploadEventHandler::_assembleRemotePluginBody(UploadLogFields firstLog,
                                                             const QString& featureName) const {
  firstLog.remove(u"value"_s);
  firstLog.set(u"event"_s, u"32773"_s);
  firstLog.set(u"type"_s, featureName);
  firstLog.set(u"state"_s, u"2"_s);
  return hul::recordTime() + firstLog.lineText();
}

QCoro::Task<> DesktopUploadEventHandler::onCloseRemote() {
  const std::shared_ptr<DesktopUploadEventHandler> self = shared_from_this();
  try {
    // Before the start result the feature is the one the handler was made for; such a close
    // fails below for want of a start time, which is logged.
    const QString feature = _type != u"-"_s ? _type : featureNameOf(_firstLogEventId);
    const UploadLogFeatureGroup group = groupOf(feature);
    if (group == UploadLogFeatureGroup::none) co_return;
    UploadLogEventManager& events = UploadLogEventManager::instance();
    if (group != UploadLogFeatureGroup::file) {
      if (const auto reporter = events.getDesktopInstance(_firstLogEventId)) {
        reporter->closeUploadRemoteData();
      }
    }
    if (group == UploadLogFeatureGroup::portForward) {
      if (const auto startLog = events.getPluginInstance(_firstLogEventId)) {
        startLog->updatePortForwardFlowData();
      }
    }
    if (!_startTimeMs) throw std::logic_error("the session was closed before it started");
    const qint64 duration = vn::toolkit::nowMs() - *_startTimeMs;

    const auto storage = UploadLogDataManager::instance().getInstance(_firstLogEventId);
    std::optional<QString> base;
    if (storage) {
      if (group == UploadLogFeatureGroup::file) {
        if (storage->fileStartText) {
          base = hul::replaceFieldValue(*storage->fileStartText, u"mode"_s, storage->mode);
        }
      } else if (group == UploadLogFeatureGroup::portForward) {
        base = storage->portForwardStartText;
      } else {
        base = storage->lastQualityRecord ? storage->lastQualityRecord : storage->desktopStartText;
      }
    }
    if (!base) co_return;

    QString record = *base;
    if (feature == u"desktop"_s || feature == u"extendscreen"_s || feature == u"superdesktop"_s) {
      for (const auto& [key, value] : storage->performanceOptionFields.entries()) {
        if (!value || value->isEmpty() || hul::hasField(record, key)) continue;
        record += u'|' + key + u':' + *value;
      }
    }
    record += u"|time:"_s + QString::number(duration);
    record = hul::restamp(hul::replaceFieldValue(record, u"event"_s, u"32774"_s));

    QCoro::Task<bool> handing = UploadLogCrossWindowGetInfo::share().firstLogCloseDesktop(record);
    co_await handing;
    VnLogger::debug(u"[desktop_upload_log] [_uploadStartDesktopLog] fist log remote close :"_s + record);
    UploadLogDataManager::instance().removeInstance(_firstLogEventId);
  } catch (...) {
    VnLogger::error(u"[upload_log] [onCloseRemote] close remote first log catch:"_s +
                    hul::errorText(std::current_exception()));
  }
}
