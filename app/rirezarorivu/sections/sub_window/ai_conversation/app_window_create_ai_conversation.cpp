#include "app_window_create_ai_conversation.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QGuiApplication>

#include "app_main_windows_listener_manager.h"
#include "app_window_create_ai_conversation_utils.h"
#include "app_window_create_manager.h"
#include "app_window_manager.h"
#include "app_localizations.h"
#include "l10n.h"
#include "track_log.h"
#include "vn_logger.h"
#include "vn_rc_config.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "window_message_sender.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<AiConversationServices>& installedAiServices() {
  static std::shared_ptr<AiConversationServices> services = std::make_shared<AiConversationServices>();
  return services;
}

// Runs `task` without waiting for it; a failure is logged.
void runDetached(QCoro::Task<> task, QString failureLine) {
  [](QCoro::Task<> run, QString line) -> QCoro::Task<> {
    try {
      co_await std::move(run);
    } catch (const std::exception& error) {
      VnLogger::error(line, error);
    }
  }(std::move(task), std::move(failureLine));
}

// Hands the setting's changes to the assistant; the configuration holds it weakly.
class FloatingBallConfigListener final : public IVNRcConfigListener {
 public:
  void callbackVNRcConfigChange(VNRcConfig&, VNRcConfigKeys key) override {
    AppWindowCreateAiConversation::instance().callbackVNRcConfigChange(
        key == VNRcConfigKeys::all, key == VNRcConfigKeys::enableAiConversationFloatingBall);
  }
};

}  // namespace

AiConversationServices& AiConversationServices::instance() { return *installedAiServices(); }

void AiConversationServices::install(std::shared_ptr<AiConversationServices> services) {
  installedAiServices() = services ? std::move(services) : std::make_shared<AiConversationServices>();
}

QString AiConversationServices::remoteWindowId() {
  return AppWindowCreateManager::share().mainDataHasSubWindow(u"remote"_s).value(u"subWindowId"_s).toString();
}

QCoro::Task<QCborValue> AiConversationServices::sendToWindow(QString method, QString windowId) {
  return AppWindowManager::share().sendMessageToSub(std::move(method), std::move(windowId));
}

qint64 AiConversationServices::currentSender() { return currentWindowMessageSender(); }

std::optional<bool> AiConversationServices::floatingBallSetting() {
  return VNRcConfig::share()->boolField(VNRcConfigKeys::enableAiConversationFloatingBall);
}

void AiConversationServices::setFloatingBallSetting(bool on) {
  VNRcConfigRpc::share().setEnableAiConversationFloatingBall(on);
}

std::unique_ptr<FloatingBall> AiConversationServices::createFloatingBall(FloatingBall::Callbacks callbacks) {
  auto ball = std::make_unique<FloatingBall>(std::move(callbacks));
  const AppLocalizations& texts = l10n();
  const QList<FloatingMenu> menus{{1, texts.littleZHideUntilRestart(), false}, {2, texts.littleZStopFloatingBall(), false}};
  // Kept at once; the native side's creation is not waited for.
  [](QCoro::Task<bool> creating) -> QCoro::Task<> {
    try {
      if (!co_await std::move(creating)) {
        VnLogger::info(u"[app_window_create_ai_conversation] [_launchFloatingBall] no floating ball created"_s);
      }
    } catch (const std::exception& error) {
      VnLogger::error(u"[app_window_create_ai_conversation] [_launchFloatingBall] failed"_s, error);
    }
  }(ball->createFloatingBall(u"assets/images/littlez_floating_collapsed.png"_s,
                             u"assets/images/littlez_floating_expand.png"_s, menus));
  return ball;
}

void AiConversationServices::track(const QString& page, const QString& action) {
  TrackLog::Event event;
  event.clientPage = page;
  event.action = action;
  TrackLog::sendDataAnalysisEvent(event);
}

qint64 AiConversationServices::nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

AppWindowCreateAiConversation& AppWindowCreateAiConversation::instance() {
  static AppWindowCreateAiConversation manager;
  return manager;
}

void AppWindowCreateAiConversation::resetForTest() {
  _windowId = -1;
  _listenersRegistered = false;
  _floatingBall.reset();
}

void AppWindowCreateAiConversation::initListener(AppMainWindowsListenerManager& listeners) {
  if (_listenersRegistered) return;
  _listenersRegistered = true;
  static const auto configListener = std::make_shared<FloatingBallConfigListener>();
  VNRcConfig::share()->addListener(configListener);
  listeners.addMethodListener(u"StartAiConversation"_s, [this](QCborMap) -> QCoro::Task<QCborValue> {
    co_await createOrShowConversationList();
    co_return QCborValue();
  });
  listeners.addMethodListener(u"GetRemoteDeviceInfo"_s, [this](QCborMap) -> QCoro::Task<QCborValue> {
    const QCborMap answer = co_await _handleGetRemoteDeviceInfo();
    co_return QCborValue(answer);
  });
  listeners.addMethodListener(u"LaunchRemoteTaskManager"_s, [this](QCborMap) -> QCoro::Task<QCborValue> {
    const QCborMap answer = co_await _handleLaunchRemoteTaskManager();
    co_return QCborValue(answer);
  });
}

QCoro::Task<> AppWindowCreateAiConversation::createOrShowConversationList(bool) {
  AppWindowCreateManager& windows = AppWindowCreateManager::share();
  const QCborMap found = windows.findSubWindowByCondition({}, kKeyCode);
  if (found.value(u"isCreated"_s).toBool()) {
    co_await windows.subWindowOutDock(found.value(u"subWindowId"_s).toString());
    co_return;
  }
  const AppWindowBaseModel entry(true, u"aiConversationList"_s, kKeyCode);
  QCborMap start = entry.toJsonFullMap();
  start.insert(u"windowContextFullTitleBar"_s, true);
  start.insert(u"windowInitDragFocus"_s, true);
  start.insert(u"windowShowSmallTaskWindow"_s, true);
  start.insert(u"windowNewFullTitleBar"_s, true);
  start.insert(u"windowResized"_s, true);
  start.insert(u"devicePixelRatio"_s, qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
  SubWindowCreateOptions options;
  options.monitorShowType = vn::toolkit::MonitorPlacement::mouse;
  options.isShowInCenter = true;
  options.minSize = QSizeF(340, 500);
  options.isShowAtOnce = true;
  const QString startData = QString::fromUtf8(QJsonDocument(start.toJsonObject()).toJson(QJsonDocument::Compact));
  co_await windows.createOrShowSubWindow(QRectF(0, 0, 640, 600), kKeyCode, startData, u"aiConversationList"_s,
                                         [this](const QString& id) { _windowId = parseWindowId(id); }, options);
}

bool AppWindowCreateAiConversation::senderMayAsk(const QString& method) {
  const qint64 sender = AiConversationServices::instance().currentSender();
  if (sender == 0 || (_windowId > 0 && sender == _windowId)) return true;
  VnLogger::warning(u"[app_window_create_ai_conversation] ["_s + method + u"] refused for window "_s +
                    QString::number(sender));
  return false;
}

QCoro::Task<QCborMap> AppWindowCreateAiConversation::getMasterDevice() {
  const QCborMap info = co_await AppWindowCreateAiConversationUtils::getDeviceInfo();
  VnLogger::info(u"[app_window_create_ai_conversation] [getMasterDevice] getDeviceInfo completed"_s);
  co_return QCborMap{{u"master_device"_s, info}};
}

QCoro::Task<std::optional<QCborMap>> AppWindowCreateAiConversation::getControlledDevice() {
  AiConversationServices& services = AiConversationServices::instance();
  const QString remote = services.remoteWindowId();
  if (parseWindowId(remote) < 1) {
    VnLogger::debug(u"[app_window_create_ai_conversation] [getControlledDevice] remoteWindowId is null,could not "
                    u"GetCurrentRemoteDeviceInfo"_s);
    co_return std::nullopt;
  }
  const QCborValue answer = co_await services.sendToWindow(u"GetCurrentRemoteDeviceInfo"_s, remote);
  VnLogger::info(u"[app_window_create_ai_conversation] [getControlledDevice] getDeviceInfo completed"_s);
  const QCborMap map = answer.toMap();
  co_return QCborMap{{u"controlled_device"_s, map.value(u"controlled_device"_s)},
                     {u"session_info"_s, map.value(u"session_info"_s)}};
}

QCoro::Task<QCborMap> AppWindowCreateAiConversation::_handleGetRemoteDeviceInfo() {
  if (!senderMayAsk(u"_handleGetRemoteDeviceInfo"_s)) co_return QCborMap();
  VnLogger::info(u"[app_window_create_ai_conversation] [_handleGetRemoteDeviceInfo] start getDeviceInfo"_s);
  try {
    auto master = getMasterDevice();
    auto controlled = getControlledDevice();
    const QCborMap masterPart = co_await std::move(master);
    const std::optional<QCborMap> controlledPart = co_await std::move(controlled);
    QCborMap answer{{u"timestamp"_s, AiConversationServices::instance().nowMs()}};
    for (auto it = masterPart.cbegin(); it != masterPart.cend(); ++it) answer.insert(it.key(), it.value());
    if (controlledPart) {
      for (auto it = controlledPart->cbegin(); it != controlledPart->cend(); ++it) answer.insert(it.key(), it.value());
    }
    co_return answer;
  } catch (const std::exception& error) {
    VnLogger::error(u"[app_window_create_ai_conversation] [_handleGetRemoteDeviceInfo] error"_s, error);
  }
  co_return QCborMap();
}

QCoro::Task<QCborMap> AppWindowCreateAiConversation::_handleLaunchRemoteTaskManager() {
  if (!senderMayAsk(u"_handleLaunchRemoteTaskManager"_s)) co_return QCborMap();
  AiConversationServices& services = AiConversationServices::instance();
  const QString remote = services.remoteWindowId();
  if (parseWindowId(remote) < 1) {
    VnLogger::debug(u"[app_window_create_ai_conversation] [_handleLaunchRemoteTaskManager] remoteWindowId is "
                    u"null,could not LaunchCurrentRemoteTaskManager"_s);
    co_return QCborMap();
  }
  const QCborValue answer = co_await services.sendToWindow(u"LaunchCurrentRemoteTaskManager"_s, remote);
  co_return answer.toMap();
}

void AppWindowCreateAiConversation::callbackVNRcConfigChange(bool fullLoad, bool ballKey) {
  if (!fullLoad && !ballKey) return;
  applyFloatingBall(AiConversationServices::instance().floatingBallSetting().value_or(false));
}

void AppWindowCreateAiConversation::applyFloatingBall(bool on) {
  if (on) {
    _launchFloatingBall();
  } else {
    _closeFloating();
  }
}

void AppWindowCreateAiConversation::_launchFloatingBall() {
  if (_floatingBall) return;
  AiConversationServices& services = AiConversationServices::instance();
  FloatingBall::Callbacks callbacks;
  callbacks.onClick = [this] {
    AiConversationServices::instance().track(u"小Z悬浮球"_s, u"打开AI会话聊天框"_s);
    runDetached(createOrShowConversationList(), u"[app_window_create_ai_conversation] [onClick] failed"_s);
  };
  callbacks.onMenu = [this](int id) {
    AiConversationServices& current = AiConversationServices::instance();
    if (id == 1) {
      _closeFloating();
      current.track(u"小Z悬浮球"_s, u"隐藏直至下次重启迩晴"_s);
    } else if (id == 2) {
      // Storing the setting tells the configuration listener, which removes the ball.
      current.setFloatingBallSetting(false);
      current.track(u"小Z悬浮球"_s, u"停用小Z·AI会话悬浮球"_s);
    }
  };
  _floatingBall = services.createFloatingBall(std::move(callbacks));
}

void AppWindowCreateAiConversation::_closeFloating() { _floatingBall.reset(); }

QCoro::Task<> AppWindowCreateAiConversation::closeWindow() {
  _closeFloating();
  const QString id = QString::number(_windowId);
  _windowId = -1;
  runDetached(AppWindowCreateManager::share().closeWindow(id, u"AiConversationList"_s),
              u"[app_window_create_ai_conversation] [closeWindow] failed"_s);
  co_return;
}
