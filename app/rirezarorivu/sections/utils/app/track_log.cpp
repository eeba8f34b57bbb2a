#include "track_log.h"

#include <QtCore/QDir>
#include <QtCore/QUuid>

#include <exception>

#include "exception_text.h"
#include "global.h"
#include "install_settings.h"
#include "ordered_json.h"
#include "usbip_login_info.h"
#include "user_agent_utils.h"
#include "vn_logger.h"
#include "vn_usage_stats.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::function<QString()>& userIdSource() {
  static std::function<QString()> source;
  return source;
}

QCborValue nullable(const std::optional<QString>& text) { return text ? QCborValue(*text) : QCborValue(nullptr); }

}  // namespace

QByteArray TrackLog::eventJson(const Event& event) {
  QCborMap map;
  map.insert(u"client_name"_s, event.clientName);
  map.insert(u"client_page"_s, event.clientPage);
  map.insert(u"action"_s, event.action);
  map.insert(u"value"_s, event.value);
  map.insert(u"client_version"_s, UserAgentUtils::cachedAppVersion());
  if (event.type == u"ClientExposure"_s) {
    map.insert(u"url"_s, nullable(event.url));
    map.insert(u"url_path"_s, nullable(event.urlPath));
  }
  return vn::tool::orderedJson(QCborValue(map));
}

void TrackLog::sendDataAnalysisEvent(const Event& event) {
  try {
    const int code = trackData(event.type, QString::fromUtf8(eventJson(event)));
    if (code != 0) VnLogger::debug(u"[track_log] [sendDataAnalysisEvent] trackData result: "_s + QString::number(code));
  } catch (...) {
    VnLogger::debug(u"[track_log] [sendDataAnalysisEvent] "_s + vn::tool::exceptionText(std::current_exception()));
  }
}

QString TrackLog::collectorAddress() {
  const QString host = vn::platform::installSetting(u"usage_stats"_s, u"collector_host"_s);
  const QString base = host.contains(u"://"_s) ? host : u"https://"_s + host;
  return base + u"/track"_s;
}

void TrackLog::setUserIdSource(std::function<QString()> source) { userIdSource() = std::move(source); }

QString TrackLog::distinctId() {
  if (Global::isRemotePlugin()) {
    const QString owner = UsbIpLoginInfo::current().ownerId();
    if (!owner.isEmpty()) return owner;
  }
  const QString userId = userIdSource() ? userIdSource()() : QString();
  if (!userId.isEmpty()) return userId;
  return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QCoro::Task<> TrackLog::handleUsageStats() {
  try {
    const int code = initUsageStats(collectorAddress(), distinctId(), QDir::tempPath());
    VnLogger::debug(u"[track_log] [handleUsageStats] initUsageStats result: "_s + QString::number(code));
  } catch (...) {
    VnLogger::debug(u"[track_log] [handleUsageStats] "_s + vn::tool::exceptionText(std::current_exception()));
  }
  co_return;
}
