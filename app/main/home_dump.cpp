#include "home_dump.h"

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>

#include "client_connect_view_model.h"
#include "home_view_model.h"
#include "provider_scope.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::app {

namespace {

QString wsName(WebSocketConnectionState state) {
  switch (state) {
    case WebSocketConnectionState::connected: return u"connected"_s;
    case WebSocketConnectionState::reconnecting: return u"reconnecting"_s;
    case WebSocketConnectionState::disconnected: return u"disconnected"_s;
    case WebSocketConnectionState::failed: return u"failed"_s;
  }
  return {};
}

QCborValue orNull(const std::optional<int>& value) {
  return value ? QCborValue(*value) : QCborValue(QCborValue::Null);
}

}  // namespace

QCborValue homeDump() {
  if (ProviderScope::current() == nullptr) return QCborValue(QCborValue::Null);
  const HomeViewModel& home = ProviderScope::read<HomeViewModel>();
  const ClientConnectViewModel& connect = ProviderScope::read<ClientConnectViewModel>();
  QCborMap homeMap;
  homeMap.insert(u"lastReportedAccount"_s, home.lastReportedAccount);
  homeMap.insert(u"_disposed"_s, home._disposed);
  homeMap.insert(u"inputViCode"_s, home.inputViCode);
  homeMap.insert(u"inputFastcode"_s, home.inputFastcode);
  homeMap.insert(u"inputFastcodeShow"_s, home.inputFastcodeShow);
  homeMap.insert(u"pluginType"_s, home.pluginType);
  homeMap.insert(u"enableAssistance"_s, home.enableAssistance());
  homeMap.insert(u"fastcodeText"_s, home.fastcodeText);
  homeMap.insert(u"isEditVIcode"_s, home.isEditVIcode);
  homeMap.insert(u"showErrorText"_s, home.showErrorText);
  homeMap.insert(u"isShowVICode"_s, home.isShowVICode);
  homeMap.insert(u"showVicodePopup"_s, home.showVicodePopup);
  homeMap.insert(u"loginInfo"_s, home.loginInfo ? QCborValue(home.loginInfo->remoteid) : QCborValue(QCborValue::Null));
  homeMap.insert(u"viCode"_s, home.viCode);
  homeMap.insert(u"fcHistoryLoaded"_s, home.fcHistoryLoaded);
  homeMap.insert(u"fcHistoryList"_s, qint64(home.fcHistoryList.size()));
  homeMap.insert(u"resetFcInput"_s, home.resetFcInput());
  QCborMap connectMap;
  connectMap.insert(u"wsState"_s, wsName(connect.wsState));
  connectMap.insert(u"rpcStatus"_s, toString(connect.rpcStatus));
  connectMap.insert(u"retryCountdown"_s, connect.retryCountdown);
  connectMap.insert(u"showRetryCountdown"_s, connect.showRetryCountdown);
  connectMap.insert(u"_lastLoginStatus"_s, orNull(connect.lastLoginStatus()));
  connectMap.insert(u"_disposed"_s, connect._disposed);
  QCborMap dump;
  dump.insert(u"home"_s, homeMap);
  dump.insert(u"clientConnect"_s, connectMap);
  return dump;
}

}  // namespace vn::app
