#include "ubw_badge_request_services.h"

#include <exception>
#include <variant>

#include "localization_scope.h"
#include "mouse_helper.h"
#include "sub_window_store.h"
#include "track_log.h"
#include "ubw_badge_request_mgr.h"
#include "ubw_device_const.h"
#include "vn_remote_blacklist_mgr.h"
#include "vn_rpcclient_mgr.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<UbwBadgeRequestServices>& installedRequestServices() {
  static std::shared_ptr<UbwBadgeRequestServices> services;
  return services;
}

// A call that cannot reach the service library at all counts as a call on a link that is off.
template <typename Call, typename Result>
Result requestServiceCall(const char* what, Call call, Result fallback) {
  try {
    return call(VNRpcclientMgr::share());
  } catch (const std::exception& error) {
    windowDebugPrint(QString::fromLatin1(what) + u" failed: "_s + QString::fromUtf8(error.what()));
    return fallback;
  }
}

}  // namespace

QString UbwBadgeRequestServices::serviceProperty(int id, const QString& name) {
  const std::optional<ServicePropertyValue> value = requestServiceCall(
      "getServiceProperty", [&](VNRpcclientMgr& m) { return m.getServiceProperty(id, name); },
      std::optional<ServicePropertyValue>());
  if (!value) return {};
  if (const auto* text = std::get_if<QString>(&*value)) return *text;
  if (const auto* number = std::get_if<qint64>(&*value)) return QString::number(*number);
  if (const auto* real = std::get_if<double>(&*value)) return QString::number(*real);
  return {};
}

bool UbwBadgeRequestServices::responseRemoteControlRequest(qint64 index, int code, bool keyboardMouse,
                                                           bool clipboard, bool fileTransfer) {
  return requestServiceCall(
      "responseRemoteControlRequest",
      [&](VNRpcclientMgr& m) {
        return m.responseRemoteControlRequest(uint32_t(index), uint32_t(code), keyboardMouse, clipboard, fileTransfer);
      },
      false);
}

bool UbwBadgeRequestServices::sendWinUserControlResponse(qint64 index, int code) {
  return requestServiceCall(
      "sendWinUserControlResponse",
      [&](VNRpcclientMgr& m) { return m.sendWinUserControlResponse(uint32_t(index), uint32_t(code)); }, false);
}

bool UbwBadgeRequestServices::setRiskInfo(const QString& clientId, const QString& session, const QString& riskJson) {
  return requestServiceCall(
      "setRiskInfo", [&](VNRpcclientMgr& m) { return m.setRiskInfo(clientId, session, riskJson); }, false);
}

QCoro::Task<std::optional<UbwBadgeRiskLevelModel>> UbwBadgeRequestServices::getRiskLevelInfo(QString clientId) {
  co_return co_await UbwBadgeRequestMgr::getRiskLevelInfo(std::move(clientId));
}

QCoro::Task<bool> UbwBadgeRequestServices::accountIsLogined() {
  co_return co_await SubWindowStore::share().getAccountIsLogined();
}

QCoro::Task<QString> UbwBadgeRequestServices::userId() { co_return co_await SubWindowStore::share().getUserId(); }

QCoro::Task<std::optional<bool>> UbwBadgeRequestServices::isLocalMouse() {
  co_return co_await MouseHelper::isLocalMouse();
}

void UbwBadgeRequestServices::sendDataAnalysisEvent(const QString& clientPage, const QString& action,
                                                    const QString& value) {
  TrackLog::Event event;
  event.clientPage = clientPage;
  event.action = action;
  event.value = value;
  TrackLog::sendDataAnalysisEvent(event);
}

QCoro::Task<bool> UbwBadgeRequestServices::blockUser(QString userId) {
  co_return co_await VNRemoteBlacklistMgr::share().blockUser(std::move(userId));
}

QCoro::Task<bool> UbwBadgeRequestServices::blockClient(QString clientId) {
  co_return co_await VNRemoteBlacklistMgr::share().blockClient(std::move(clientId));
}

QCoro::Task<bool> UbwBadgeRequestServices::blockUserClient(QString userId, QString clientId) {
  co_return co_await VNRemoteBlacklistMgr::share().blockUserClient(std::move(userId), std::move(clientId));
}

// A sub-window engine does not run the main window's start-up, which reads the screen's metrics.
double UbwBadgeRequestServices::deviceWidth() {
  if (UbwDeviceConst::deviceWidth() <= 0) UbwDeviceConst::init();
  return UbwDeviceConst::deviceWidth();
}

double UbwBadgeRequestServices::deviceHeight() {
  if (UbwDeviceConst::deviceHeight() <= 0) UbwDeviceConst::init();
  return UbwDeviceConst::deviceHeight();
}

QString UbwBadgeRequestServices::textLocaleName() {
  const LocalizationScope* scope = LocalizationScope::current();
  return scope != nullptr ? scope->resolvedLocale().toString() : u"zh"_s;
}

UbwBadgeRequestServices& UbwBadgeRequestServices::instance() {
  static UbwBadgeRequestServices defaults;
  return installedRequestServices() ? *installedRequestServices() : defaults;
}

void UbwBadgeRequestServices::install(std::shared_ptr<UbwBadgeRequestServices> services) {
  installedRequestServices() = std::move(services);
}

QCoro::Task<bool> ubwTapIsLocal(QString logPrefix, bool noAnswerActs) {
  try {
    const std::optional<bool> local = co_await UbwBadgeRequestServices::instance().isLocalMouse();
    co_return local ? *local : noAnswerActs;
  } catch (const std::exception& error) {
    windowDebugPrint(logPrefix + u"error: "_s + QString::fromUtf8(error.what()));
  } catch (...) {
    windowDebugPrint(logPrefix + u"error: unknown"_s);
  }
  co_return true;
}

void ubwRunDetached(QCoro::Task<> task, QString label) {
  [](QCoro::Task<> inner, QString what) -> QCoro::Task<> {
    try {
      co_await std::move(inner);
    } catch (...) {
      windowDebugPrint(what + windowErrorText(std::current_exception()));
    }
  }(std::move(task), std::move(label));
}
