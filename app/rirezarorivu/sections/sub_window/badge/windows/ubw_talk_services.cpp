#include "ubw_talk_services.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUuid>

#include <cmath>
#include <exception>
#include <variant>

#include "app_window_create_manager.h"
#include "plugin_manager_helper.h"
#include "right_bottom_window_y_helper.h"
#include "sub_window_store.h"
#include "track_log.h"
#include "vn_logger.h"
#include "vn_rpcclient_mgr.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<UbwTalkServices>& talkServicesInstalled() {
  static std::shared_ptr<UbwTalkServices> services;
  return services;
}

uint32_t sessionOf(qint64 index) { return index < 0 || index > 0xFFFFFFFFLL ? 0U : uint32_t(index); }

}  // namespace

bool UbwTalkServices::sendChatMessage(qint64 index, const QString& text) {
  return VNRpcclientMgr::share().sendChatMessage(sessionOf(index), text);
}

bool UbwTalkServices::saveVoiceParam(qint64 index, int code) {
  return VNRpcclientMgr::share().saveVoiceParam(sessionOf(index), code);
}

bool UbwTalkServices::sendVoiceResponse(qint64 index, int code) {
  return VNRpcclientMgr::share().sendVoiceResponse(sessionOf(index), code);
}

bool UbwTalkServices::setAcceptRejectMouseKey(qint64 index, int code) {
  return VNRpcclientMgr::share().setAcceptRejectMouseKey(sessionOf(index), uint32_t(code));
}

bool UbwTalkServices::updateControlPermission(qint64 index, int code) {
  return VNRpcclientMgr::share().updateControlPermission(sessionOf(index), uint32_t(code));
}

bool UbwTalkServices::sendChangeControlResponse(qint64 index, int code) {
  return VNRpcclientMgr::share().sendChangeControlResponse(sessionOf(index), code);
}

QString UbwTalkServices::peerNameOf(qint64 index) {
  std::optional<ServicePropertyValue> value;
  try {
    value = VNRpcclientMgr::share().getServiceProperty(5);
  } catch (const std::exception& error) {
    VnLogger::warning(u"[ubw_talk_services] [peerNameOf] "_s + QString::fromUtf8(error.what()));
    return {};
  }
  if (!value) return {};
  const QString* text = std::get_if<QString>(&*value);
  if (text == nullptr) return {};
  const QJsonArray list = QJsonDocument::fromJson(text->toUtf8()).array();
  for (const QJsonValue& item : list) {
    const QJsonObject entry = item.toObject();
    const QJsonValue entryIndex = entry.value("index"_L1);
    const qint64 number = entryIndex.isString() ? entryIndex.toString().toLongLong() : entryIndex.toInteger(-1);
    if (number == index) return entry.value("peername"_L1).toString();
  }
  return {};
}

QCoro::Task<QStringList> UbwTalkServices::findSessionWindows(QString remoteId, std::optional<PluginType> pluginType) {
  co_return co_await PluginManagerHelper::findWindowIdListWithRemoteId(remoteId, pluginType);
}

QCoro::Task<bool> UbwTalkServices::accountIsLogined() {
  co_return co_await SubWindowStore::share().getAccountIsLogined();
}

void UbwTalkServices::sendDataAnalysisEvent(const QString& page, const QString& action, const QString& value) {
  TrackLog::Event event;
  event.clientPage = page;
  event.action = action;
  event.value = value;
  TrackLog::sendDataAnalysisEvent(event);
}

UbwTalkServices& UbwTalkServices::instance() {
  static UbwTalkServices defaults;
  return talkServicesInstalled() ? *talkServicesInstalled() : defaults;
}

void UbwTalkServices::install(std::shared_ptr<UbwTalkServices> services) { talkServicesInstalled() = std::move(services); }

namespace ubw_talk {

QString textOf(const QCborMap& map, const QString& key) {
  const QCborValue value = map.value(key);
  return value.isString() ? value.toString() : QString();
}

std::optional<QString> optionalTextOf(const QCborMap& map, const QString& key) {
  const QCborValue value = map.value(key);
  if (!value.isString()) return std::nullopt;
  return value.toString();
}

qint64 integerOf(const QCborValue& value) {
  if (value.isInteger()) return value.toInteger();
  if (value.isDouble() && std::isfinite(value.toDouble()) && std::fabs(value.toDouble()) < 9e15) {
    return qint64(value.toDouble());
  }
  if (value.isString()) {
    bool ok = false;
    const qint64 number = value.toString().trimmed().toLongLong(&ok);
    return ok ? number : 0;
  }
  return 0;
}

int enumIndexOf(const QCborValue& value, int count) {
  const qint64 index = integerOf(value);
  return index < 0 || index >= count ? 0 : int(index);
}

QString listenerTarget(const QString& prefix) {
  return prefix + u"-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QCoro::Task<> placeBottomRight(qint64 windowId, double width, double height, vn::toolkit::MonitorPlacement monitor) {
  vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
  if (host == nullptr) co_return;
  try {
    vn::toolkit::WindowController window(*host, windowId);
    co_await window.setMinSize(width, height);
    co_await window.setAlignmentPosition(width, height, vn::toolkit::WindowAlignment::bottomRight, 0, 0, monitor);
    co_await window.setCornerRadius(10);
  } catch (...) {
    windowDebugPrint(u"updateWindowSize error:"_s + windowErrorText(std::current_exception()));
  }
}

QCoro::Task<> leaveStackAndClose(QString keyCode, qint64 windowId) {
  co_await RightBottomWindowYHelper::deleteWindow(std::move(keyCode));
  try {
    co_await AppWindowCreateManager::share().closeWindow(QString::number(windowId));
  } catch (...) {
    windowDebugPrint(u"closeMyselfWindow error:"_s + windowErrorText(std::current_exception()));
  }
}

}  // namespace ubw_talk
