#include "vn_extend_screen_manager.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "extend_screen_impl.h"
#include "extend_screen_mgr.h"
#include "vn_web_socket_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace esdto = pexa::vornic::extendscreen::dto;

VNExtendScreenManager& VNExtendScreenManager::share() {
  static VNExtendScreenManager manager;
  return manager;
}

QCoro::Task<std::optional<ExtendScreenApiInfo>> VNExtendScreenManager::checkExtendScreenForApi(
    QString controlClientId, QString selfFastCode) {
  return ExtendScreenMgr::share().checkExtendScreenForApi(std::move(controlClientId), std::move(selfFastCode));
}

void VNExtendScreenManager::attachExtendScreen(SendHandler onSend, CloseHandler onClose,
                                               ResolutionsProvider resolutions) {
  _onExtendScreenSend = std::move(onSend);
  _onExtendScreenClose = std::move(onClose);
  _getResolutions = std::move(resolutions);
  // The manager lives for the engine, so the adapter may call it without a guard.
  VNWebSocketMgr::share().setExtendScreenListener(std::make_shared<ExtendScreenImpl>(
      [this](const esdto::ScreenExtendSend& message) { _handleExtendScreenSend(message); },
      [this](const esdto::ScreenExtendClose& message) { _handleExtendScreenClose(message); }));
}

void VNExtendScreenManager::detachExtendScreen() { VNWebSocketMgr::share().setExtendScreenListener(nullptr); }

std::optional<QString> VNExtendScreenManager::getExtendScreenInfo() {
  const std::optional<ExtendScreenWebsocketInfo>& info = share()._websocketInfo;
  if (!info) return std::nullopt;
  return info->jsonText.value_or(QString());
}

void VNExtendScreenManager::setExtendScreenStop(qint64 curClientIdx, qint64 index) {
  _curClientIdx = curClientIdx;
  _index = index;
}

void VNExtendScreenManager::_handleExtendScreenSend(const esdto::ScreenExtendSend& message) {
  const QString resolutions = _getResolutions ? _getResolutions() : QString();
  const QJsonObject offer{
      {u"seed"_s, QString::fromStdString(message.seed())},
      {u"pc_name"_s, QString::fromStdString(message.pcname())},
      {u"client_id"_s, QString::fromStdString(message.clientid())},
      {u"is_extendscreen"_s, u"1"_s},
      {u"screencount"_s, u"1"_s},
      {u"resolutions"_s, resolutions},
  };
  _websocketInfo = ExtendScreenWebsocketInfo{QString::fromUtf8(QJsonDocument(offer).toJson(QJsonDocument::Compact))};
  if (_onExtendScreenSend) {
    _onExtendScreenSend(QString::fromStdString(message.fastcode()), QString::fromStdString(message.seed()),
                        message.seedttl(), message.lasttime(), message.nowtime());
  }
}

void VNExtendScreenManager::_handleExtendScreenClose(const esdto::ScreenExtendClose& message) {
  if (_onExtendScreenClose) _onExtendScreenClose(QString::fromStdString(message.otherpcname()));
}

void VNExtendScreenManager::resetForTest() {
  _onExtendScreenSend = nullptr;
  _onExtendScreenClose = nullptr;
  _getResolutions = nullptr;
  _websocketInfo.reset();
  _index.reset();
  _curClientIdx.reset();
}
