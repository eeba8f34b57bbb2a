#include "sdk_bridge.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QWidget>

#include <exception>

#include "auth_dialog.h"
#include "global.h"
#include "time_source.h"
#include "user_agent_utils.h"
#include "vn_account.h"
#include "vn_account_mgr.h"
#include "vn_http_config.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kLoginEvent = 1001;
constexpr qint64 kAuthEvent = 1003;
constexpr qint64 kLogoutEvent = 1004;

// {"success": true, "data": {"payload": <payload>, "received_event": <event>}}, compact.
QString answerText(const QString& payloadJson, qint64 event) {
  return u"{\"success\":true,\"data\":{\"payload\":"_s + payloadJson + u",\"received_event\":"_s +
         QString::number(event) + u"}}"_s;
}

QString jsonText(const QString& text) {
  const QByteArray encoded = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(encoded.mid(1, encoded.size() - 2));
}

QWidget* defaultDialog(std::function<void()> onAgree, std::function<void()> onCancel) {
  QWidget* parent = Global::appContextOrNull();
  auto* dialog = new AuthDialog(std::move(onAgree), std::move(onCancel), parent ? parent->window() : nullptr);
  dialog->showCentred();
  return dialog;
}

SdkBridgeServices defaults() {
  SdkBridgeServices s;
  s.signedInAccount = []() -> std::optional<SdkBridgeAccount> {
    const VNAccountMgr& mgr = VNAccountMgr::share();
    const std::shared_ptr<VNAccount> account = mgr.currentAccount();
    if (!mgr.isLoginSuccess() || !account) return std::nullopt;
    return SdkBridgeAccount{account->name(), mgr.getToken().value_or(QString()), account->userid(), account->avatar()};
  };
  s.appVersion = [] { return UserAgentUtils::cachedAppVersion(); };
  s.accountApiHost = [] { return VNHttpConfig::getBaseUrl(HostType::stdApi); };
  s.bringWindowToFront = [] {
    QWidget* context = Global::appContextOrNull();
    if (context == nullptr) return;
    QWidget* window = context->window();
    if (!window->isVisible()) window->show();
    if (window->isMinimized()) window->showNormal();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window->show();
    window->raise();
    window->activateWindow();
    static std::unique_ptr<vn::toolkit::Timer> offTop;
    QPointer<QWidget> held(window);
    offTop = vn::toolkit::singleShot(1000, [held] {
      if (!held) return;
      held->setWindowFlag(Qt::WindowStaysOnTopHint, false);
      held->show();
    });
  };
  s.showAuthDialog = &defaultDialog;
  return s;
}

}  // namespace

SdkBridgeServices& SdkBridgeServices::get() {
  static SdkBridgeServices services = defaults();
  return services;
}

void SdkBridgeServices::reset() { get() = defaults(); }

SdkBridge& SdkBridge::instance() {
  static SdkBridge* bridge = new SdkBridge();  // lives as long as the engine
  return *bridge;
}

QCoro::Task<bool> SdkBridge::init() {
  if (_loaded) co_return true;
  std::optional<qint64> answer;
  try {
    answer = co_await _plugin.initialize();
  } catch (const std::exception& error) {
    VnLogger::error(u"[sdk_bridge][init] LocalAuthServer initialize error: "_s + QString::fromUtf8(error.what()));
  }
  const bool ready = answer == 0;
  if (ready && !_loaded) {
    _loaded = true;
    PasslessBridgePlatform& stream = _plugin.eventStream();
    connect(&stream, &PasslessBridgePlatform::eventReceived, this, &SdkBridge::_onSdkEvent, Qt::UniqueConnection);
    stream.listen();
    _listening = true;
  }
  VnLogger::info(u"[sdk_bridge][init] LocalAuthServer result:"_s + (ready ? u"true"_s : u"false"_s));
  co_return ready;
}

QCoro::Task<bool> SdkBridge::ensureAndSendLoginWhenLoggedIn() {
  const bool ready = co_await init();
  if (!ready) co_return false;
  if (SdkBridgeServices::get().signedInAccount()) sendLogin();
  co_return true;
}

QString SdkBridge::authUri() const { return u"https://"_s + SdkBridgeServices::get().accountApiHost() + u"/oauth2/authorize"_s; }

QString SdkBridge::loginPayload(const SdkBridgeAccount& account) const {
  bool isNumber = false;
  const qint64 userId = account.userId.toLongLong(&isNumber);
  const QString payload = u"{\"client_name\":\"client_tarvel\",\"client_version\":"_s +
                          jsonText(SdkBridgeServices::get().appVersion()) + u",\"userid\":"_s +
                          QString::number(isNumber ? userId : 0) + u",\"account\":"_s + jsonText(account.name) +
                          u",\"auth_provider\":\"pexa\",\"auth_uri\":"_s + jsonText(authUri()) + u",\"avatar\":"_s +
                          jsonText(account.avatar) + u"}"_s;
  return answerText(payload, kLoginEvent);
}

QString SdkBridge::authPayload(bool confirm) const {
  QString token;
  if (confirm) {
    if (const std::optional<SdkBridgeAccount> account = SdkBridgeServices::get().signedInAccount()) {
      token = account->accessToken;
    }
  }
  const QString payload = u"{\"confirm\":"_s + (confirm ? u"true"_s : u"false"_s) +
                          u",\"auth_provider\":\"pexa\",\"auth_uri\":"_s + jsonText(authUri()) +
                          u",\"access_token\":"_s + jsonText(token) + u"}"_s;
  return answerText(payload, kAuthEvent);
}

void SdkBridge::sendLogin() {
  if (!_loaded) return;
  const SdkBridgeAccount account = SdkBridgeServices::get().signedInAccount().value_or(SdkBridgeAccount{});
  const QString key = account.name + u'|' + account.accessToken;
  if (_lastLoginKey == key) return;
  _lastLoginKey = key;
  // The name is masked: a log line never carries a whole account name.
  VnLogger::info(u"[sdk_bridge][sendLogin] accountname:"_s + account.name.left(2) + u"***"_s);
  post(kLoginEvent, loginPayload(account));
}

void SdkBridge::sendAuth(bool confirm) {
  if (!_loaded) return;
  post(kAuthEvent, authPayload(confirm));
}

void SdkBridge::sendLogout() {
  if (!_loaded) return;
  _lastLoginKey.reset();
  VnLogger::info(u"[sdk_bridge][sendLogout]"_s);
  post(kLogoutEvent, u"{}"_s);
}

void SdkBridge::unload() {
  if (!_loaded) return;
  _loaded = false;
  PasslessBridgePlatform& stream = _plugin.eventStream();
  disconnect(&stream, &PasslessBridgePlatform::eventReceived, this, &SdkBridge::_onSdkEvent);
  stream.cancelListening();
  _listening = false;
  [](PasslessBridge plugin) -> QCoro::Task<> {
    try {
      co_await plugin.shutdown();
    } catch (const std::exception& error) {
      VnLogger::warning(u"[sdk_bridge][unload] shutdown failed: "_s + QString::fromUtf8(error.what()));
    }
  }(_plugin);
}

void SdkBridge::post(qint64 eventId, QString payload) {
  [](PasslessBridge plugin, qint64 id, QString text) -> QCoro::Task<> {
    try {
      co_await plugin.postEvent(id, text);
    } catch (const std::exception& error) {
      VnLogger::warning(u"[sdk_bridge][post] "_s + QString::number(id) + u" failed: "_s + QString::fromUtf8(error.what()));
    }
  }(_plugin, eventId, std::move(payload));
}

void SdkBridge::_onSdkEvent(const QVariantMap& event) {
  const QJsonDocument document = QJsonDocument::fromJson(event.value(u"resultJson"_s).toString().toUtf8());
  if (!document.isObject()) return;
  const QJsonValue data = document.object().value(u"data"_s);
  const QJsonObject object = data.isObject() ? data.toObject() : QJsonObject();
  const QJsonValue number = object.value(u"received_event"_s);
  if (!number.isDouble()) return;
  const qint64 received = number.toInteger();
  if (received == 1000) {
    sendLogin();
  } else if (received == 1002) {
    showDialog();
  }
}

void SdkBridge::showDialog() {
  try {
    SdkBridgeServices::get().bringWindowToFront();
  } catch (const std::exception& error) {
    VnLogger::error(u"[sdk_bridge][bringWindowToFront] error: "_s + QString::fromUtf8(error.what()));
  }
  // A newer request replaces the shown one, which then gets no answer.
  if (_dialog) {
    _dialog->close();
    _dialog->deleteLater();
  }
  QPointer<SdkBridge> self(this);
  const auto finish = [self](bool confirm) {
    if (!self) return;
    QPointer<QWidget> shown = self->_dialog;
    self->_dialog.clear();
    self->sendAuth(confirm);
    if (shown) {
      shown->close();
      shown->deleteLater();
    }
  };
  _dialog = SdkBridgeServices::get().showAuthDialog([finish] { finish(true); }, [finish] { finish(false); });
}

void SdkBridge::resetForTest() {
  if (_dialog) delete _dialog.data();
  _dialog.clear();
  if (_loaded) {
    disconnect(&_plugin.eventStream(), &PasslessBridgePlatform::eventReceived, this, &SdkBridge::_onSdkEvent);
  }
  _loaded = false;
  _listening = false;
  _lastLoginKey.reset();
}
