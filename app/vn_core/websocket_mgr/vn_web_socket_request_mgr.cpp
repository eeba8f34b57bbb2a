#include "vn_web_socket_request_mgr.h"

#include <QtCore/QDebug>

#include "p_http_error.h"
#include "vn_http.h"
#include "ws_requests.h"

namespace {

std::shared_ptr<VNWebSocketRequestMgr>& installedRequestMgr() {
  static std::shared_ptr<VNWebSocketRequestMgr> instance = std::make_shared<VNWebSocketRequestMgr>();
  return instance;
}

void printFailure(const char* call, const std::exception& e) {
  qDebug().noquote() << "[vn_websocket_request_mgr]" << call << "failed:" << e.what();
}

}  // namespace

VNWebSocketRequestMgr& VNWebSocketRequestMgr::share() { return *installedRequestMgr(); }

void VNWebSocketRequestMgr::install(std::shared_ptr<VNWebSocketRequestMgr> instance) {
  installedRequestMgr() = instance ? std::move(instance) : std::make_shared<VNWebSocketRequestMgr>();
}

QCoro::Task<std::optional<ClientInfo>> VNWebSocketRequestMgr::postClientId() {
  try {
    auto call = VNHttp::share().fire(std::make_shared<RequestClientId>());
    const PHttpResponse response = co_await call;
    if (response.statusCode != 200) co_return std::nullopt;
    const auto json = response.jsonData();
    co_return ClientInfo::formJson(json ? QVariant(json->toVariantMap()) : QVariant());
  } catch (const std::exception& e) {
    printFailure("postClientId", e);
  }
  co_return std::nullopt;
}

QCoro::Task<std::optional<WSSLoginInfo>> VNWebSocketRequestMgr::postWssServer(QString clientId, QString secret) {
  try {
    auto call = VNHttp::share().fire(std::make_shared<RequestWssServer>(clientId, secret));
    const PHttpResponse response = co_await call;
    const auto json = response.jsonData();
    co_return WSSLoginInfo::formJson(json ? QVariant(json->toVariantMap()) : QVariant());
  } catch (const std::exception& e) {
    printFailure("postWssServer", e);
  }
  co_return std::nullopt;
}

QCoro::Task<bool> VNWebSocketRequestMgr::postBindTerminal(QString pcName, QString clientId, QString remoteId) {
  try {
    auto call = VNHttp::share().fire(std::make_shared<RequestBindTerminal>(pcName, clientId, remoteId));
    co_await call;
    co_return true;
  } catch (const std::exception& e) {
    printFailure("postBindTerminal", e);
  }
  co_return false;
}

QCoro::Task<bool> VNWebSocketRequestMgr::postUnbindTerminal() {
  try {
    auto call = VNHttp::share().fire(std::make_shared<RequestUnbindTerminal>());
    co_await call;
    co_return true;
  } catch (const std::exception& e) {
    printFailure("postUnbindTerminal", e);
  }
  co_return false;
}
