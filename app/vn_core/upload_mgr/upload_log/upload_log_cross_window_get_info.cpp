#include "upload_log_cross_window_get_info.h"

#include <QtCore/QCborMap>

#include "app_main_windows_listener_manager.h"
#include "app_window_manager.h"
#include "customize_config.h"
#include "upload_log_fire.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString sourceText(const std::function<QString()>& source) { return source ? source() : QString(); }

}  // namespace

UploadLogCrossWindowGetInfo& UploadLogCrossWindowGetInfo::share() {
  static UploadLogCrossWindowGetInfo info;
  return info;
}

UploadLogCrossWindowGetInfo::UploadLogCrossWindowGetInfo() {
  _sources.channel = [] { return KCustomizeInfo::channelName(); };
}

QCoro::Task<UploadLogFields> UploadLogCrossWindowGetInfo::getHostInfo(QString remoteId) {
  QCoro::Task<QCborValue> asking = AppWindowManager::share().sendMessageToMain(
      u"getHostInfo"_s, QCborMap{{u"remoteid"_s, remoteId}});
  const QCborValue answer = co_await asking;
  UploadLogFields info;
  if (answer.isMap()) {
    const QCborMap map = answer.toMap();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
      info.set(windowValueText(it.key()), windowValueText(it.value()));
    }
  }
  co_return info;
}

QCoro::Task<bool> UploadLogCrossWindowGetInfo::firstLogCloseDesktop(QString record) {
  QCoro::Task<QCborValue> handing = AppWindowManager::share().sendMessageToMain(
      u"firstlogCloseDesktop"_s, QCborMap{{u"data"_s, record}});
  co_await handing;
  co_return true;
}

UploadLogFields UploadLogCrossWindowGetInfo::hostInfo() const {
  UploadLogFields info;
  info.set(u"userid"_s, sourceText(_sources.userId));
  info.set(u"adevice"_s, u"windows"_s);
  info.set(u"aversion"_s, sourceText(_sources.appVersion));
  info.set(u"channel"_s, sourceText(_sources.channel));
  return info;
}

void UploadLogCrossWindowGetInfo::registerManagerListener() {
  AppMainWindowsListenerManager::share().addMethodListener(
      u"getHostInfo"_s, syncWindowMethod([](const QCborMap&) -> QCborValue {
        QCborMap answer;
        const UploadLogFields info = share().hostInfo();
        for (const auto& [key, value] : info.entries()) {
          answer.insert(key, value.value_or(QString()));
        }
        return answer;
      }));
}

void UploadLogCrossWindowGetInfo::registerManagerListenerFirstLogCloseDesktop() {
  AppMainWindowsListenerManager::share().addMethodListener(
      u"firstlogCloseDesktop"_s, [](QCborMap payload) -> QCoro::Task<QCborValue> {
        const QCborValue data = payload.value(u"data"_s);
        if (!data.isString() || data.toString().isEmpty()) {
          VnLogger::warning(
              u"[upload_log_cross_window_get_info] [firstlogCloseDesktop] no record text, nothing sent"_s);
          co_return true;
        }
        // Sent from here, not awaited: the session window's answer does not wait for the back end.
        UploadLogFire::instance().fireHttpRequest(data.toString());
        co_return true;
      });
}

void registerUploadLogWindowHandlers(const QString& appVersion) {
  UploadLogCrossWindowGetInfo& info = UploadLogCrossWindowGetInfo::share();
  UploadLogCrossWindowGetInfo::AccountSources sources = info.accountSources();
  sources.appVersion = [appVersion] { return appVersion; };
  info.setAccountSources(std::move(sources));
  info.registerManagerListener();
  info.registerManagerListenerFirstLogCloseDesktop();
}
