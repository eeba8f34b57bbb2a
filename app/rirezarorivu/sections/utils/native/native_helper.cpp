#include "native_helper.h"

#include <QtCore/QList>
#include <QtCore/QUrlQuery>

#include <exception>
#include <memory>

#include "engine_method_channel.h"
#include "exception_text.h"
#include "fastcode_shortcut.h"
#include "method_channel.h"
#include "native_helper_services.h"
#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kFinish = u"finish"_s;
constexpr qint64 kShortcutDelayMs = 3000;
constexpr qint64 kWebLoginTopMs = 5000;

struct NativeHelperState {
  int currentForegroundWindowIndex = -1;
  QList<QPointer<WeChatAppCallListener>> listeners;
  std::optional<Arguments::Parsed> pendingFastControl;
  std::optional<bool> lastDark;
  std::optional<quint32> lastColor;
  std::unique_ptr<vn::toolkit::Timer> shortcutTimer;
  std::unique_ptr<vn::toolkit::Timer> webLoginTopTimer;
};

NativeHelperState& helperState() {
  static NativeHelperState instance;
  return instance;
}

NativeHelperServices& services() { return NativeHelperServices::instance(); }

// Installs `channel`'s engine handler; `answer` runs on the event loop and may wait. A failing
// answer is logged: the runner always gets its answer.
void installHandler(const QString& channel, std::function<QCoro::Task<QVariant>(QString, QVariant)> answer) {
  vn::toolkit::EngineMethodChannel(channel).setMethodCallHandler(
      [channel, answer](const vn::toolkit::MethodCall& call, vn::toolkit::MethodResult result) {
        [](QString onChannel, auto run, QString method, QVariant arguments,
           vn::toolkit::MethodResult reply) -> QCoro::Task<> {
          QVariant value;
          try {
            auto answering = run(method, arguments);
            value = co_await std::move(answering);
          } catch (...) {
            VnLogger::error(u"[native_helper] [installHandler] "_s + onChannel + u" "_s + method + u" failed: "_s +
                            vn::tool::exceptionText(std::current_exception()));
            value = kFinish;
          }
          reply.success(value);
        }(channel, answer, call.method, call.arguments, result);
      });
}

void runPendingFastControl() {
  std::optional<Arguments::Parsed> pending = std::move(helperState().pendingFastControl);
  helperState().pendingFastControl.reset();
  if (!pending) return;
  FastcodeShortcut::handleFastcodeControl(std::move(pending));
}

QCoro::Task<> tellWindows(QStringList ids, QString method) {
  for (const QString& id : ids) {
    auto sending = services().sendToSubWindow(id, method, QCborMap());
    co_await std::move(sending);
  }
}

}  // namespace

void NativeHelper::handleAppTerminate() {
  installHandler(QString::fromUtf16(kLifecycleChannel),
                 [](QString method, QVariant arguments) { return _handleNativeCalls(method, arguments); });
  _consumePendingUrlSchemes();
}

void NativeHelper::handleWindowsEvent() {
  const auto windows = [](const char16_t* channel) {
    installHandler(QString::fromUtf16(channel), [channel](QString method, QVariant arguments) {
      return _handleWindowsCall(QString::fromUtf16(channel), method, arguments);
    });
  };
  windows(kFastcodeChannel);
  windows(kScreenChangeChannel);
  services().initSeamless();
  windows(kSeamlessTaskbarChannel);
  windows(kUpdateVersionChannel);
  windows(kWebLoginChannel);
  handleWeChatAppCalls();
}

void NativeHelper::handleWeChatAppCalls() {
  installHandler(QString::fromUtf16(kVnMethodChannel),
                 [](QString method, QVariant arguments) { return _handleWeChatAppCall(method, arguments); });
}

QCoro::Task<QVariant> NativeHelper::_handleWeChatAppCall(QString method, QVariant arguments) {
  if (method != u"wechatLoginResult"_s) co_return QVariant();
  const QVariant code = arguments.toMap().value(u"code"_s);
  if (code.typeId() != QMetaType::QString || code.toString().isEmpty()) {
    VnLogger::warning(u"[native_helper] [_handleWeChatAppCall] wechatLoginResult without a code"_s);
    co_return QVariant();
  }
  // A listener may remove itself (or another) while it is told.
  const QList<QPointer<WeChatAppCallListener>> listeners = helperState().listeners;
  for (const QPointer<WeChatAppCallListener>& held : listeners) {
    if (!held.isNull()) held->onWechatLoginResult(code.toString());
  }
  co_return kFinish;
}

QCoro::Task<QVariant> NativeHelper::_handleNativeCalls(QString method, QVariant arguments) {
  if (method == u"onOpenUrlScheme"_s) {
    auto handling = _handleUrlSchemePayload(arguments);
    co_await std::move(handling);
  } else if (method == u"appWillTerminate"_s) {
    const bool systemEnd = arguments.toMap().value(u"isSystemLogoutOrShutdown"_s).toBool();
    if (!systemEnd) services().setServiceWanted(false);
    auto exiting = services().exitApp(false);
    co_await std::move(exiting);
  } else if (method == u"pexaWebSite"_s || method == u"helpDocument"_s || method == u"pexaSuggestion"_s) {
    const QString text = method == u"pexaWebSite"_s    ? services().webSiteUrl()
                         : method == u"helpDocument"_s ? services().usingHelpUrl()
                                                        : _feedbackAddress();
    const QUrl url(text, QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty()) {
      auto opening = services().openBrowser(url);
      co_await std::move(opening);
    } else {
      VnLogger::warning(u"[native_helper] [_handleNativeCalls] "_s + method + u" has no valid address"_s);
    }
  } else if (method == u"hostLog"_s) {
    services().openLogPath();
  } else if (method == u"WindowsActivated"_s) {
    services().publishHomePermission();
  } else if (method == u"dockIconClicked"_s) {
    auto cycling = _dockIconClicked();
    co_await std::move(cycling);
  } else {
    co_return QVariant();
  }
  co_return kFinish;
}

QString NativeHelper::_feedbackAddress() {
  // Each value is percent-encoded, so a name holding "&" or "#" cannot end its field early.
  const auto encoded = [](const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
  };
  return services().feedbackBaseUrl() + u"?name="_s + encoded(services().accountName()) + u"&externalId="_s +
         encoded(services().accountUserId()) + u"&ticket_customField_197236="_s +
         encoded(u"Ver."_s + services().appVersion());
}

QCoro::Task<> NativeHelper::_handleUrlSchemePayload(QVariant payload) {
  QString url;
  if (payload.typeId() == QMetaType::QString) {
    url = payload.toString();
  } else if (payload.typeId() == QMetaType::QVariantMap) {
    url = payload.toMap().value(u"url"_s).toString();
  }
  if (url.isEmpty()) co_return;
  auto handling = services().handleWebLoginCallback(url);
  co_await std::move(handling);
}

QCoro::Task<> NativeHelper::_consumePendingUrlSchemes() {
  try {
    auto asking =
        vn::toolkit::MethodChannel(QString::fromUtf16(kLifecycleChannel)).invokeMethod(u"consumePendingUrlSchemes"_s);
    const QVariant answer = co_await std::move(asking);
    const QVariantList payloads = answer.toList();
    for (const QVariant& payload : payloads) {
      auto handling = _handleUrlSchemePayload(payload);
      co_await std::move(handling);
    }
  } catch (...) {
    // The runner may not keep pending schemes at all.
  }
}

QCoro::Task<> NativeHelper::_dockIconClicked() {
  auto listing = services().sessionWindowIds();
  const QStringList ids = co_await std::move(listing);
  if (ids.isEmpty()) co_return;
  int& index = helperState().currentForegroundWindowIndex;
  ++index;
  if (index >= ids.size()) index = -1;
  if (index == -1) {
    auto showing = services().showMainWindow();
    co_await std::move(showing);
    co_return;
  }
  bool isNumber = false;
  const qint64 windowId = ids.at(index).toLongLong(&isNumber);
  auto showing = services().showSubWindow(isNumber ? windowId : 0);
  co_await std::move(showing);
}

QCoro::Task<QVariant> NativeHelper::_handleWindowsCall(QString channel, QString method, QVariant arguments) {
  if (channel == QString::fromUtf16(kFastcodeChannel) && method == u"onFastCodeControl"_s) {
    helperState().pendingFastControl = Arguments::parse(arguments.toString().split(u','));
    if (services().shortcutLinkReady()) runPendingFastControl();
  } else if (channel == QString::fromUtf16(kScreenChangeChannel) && method == u"onScreenChanged"_s) {
    auto reporting = services().reportRemoteScreenSize();
    co_await std::move(reporting);
  } else if (method == u"onQuitSeamless"_s || method == u"onCloseSeamless"_s) {
    services().clearCurrentSeamlessmark();
    auto finding = services().featureWindowIds(PluginType::desktop);
    QStringList ids = co_await std::move(finding);
    if (ids.isEmpty() && method == u"onCloseSeamless"_s) {
      auto watching = services().featureWindowIds(PluginType::desktopWatch);
      ids = co_await std::move(watching);
    }
    auto telling = tellWindows(ids, u"taskBarQuitSeamlessModel"_s);
    co_await std::move(telling);
    if (method == u"onCloseSeamless"_s) services().trackEvent(u"桌面任务栏"_s, u"超级桌面_关闭全部应用"_s);
  } else if (method == u"onQuickStartSeamless"_s) {
    const QVariantMap map = arguments.toMap();
    services().initSeamless();
    auto starting = services().startQuickRemoteSeamless(map.value(u"remoteId"_s).toString(),
                                                        map.value(u"key"_s).toString(),
                                                        map.value(u"accountName"_s).toString());
    co_await std::move(starting);
  } else if (method == u"onUpdateVersion"_s) {
    const QVariantMap map = arguments.toMap();
    if (map.value(u"req_type"_s).toLongLong() == 1) {
      auto showing = services().showMainWindow();
      co_await std::move(showing);
      auto reminding = services().showUpgradeRemindDialog();
      co_await std::move(reminding);
    } else if (services().serviceConnected() &&
               services().serviceConfig(u"showupdatetip"_s, u"base"_s) == u"1"_s) {
      services().sendRemoteupdateResponse(map.contains(u"index"_s) ? map.value(u"index"_s).toLongLong() : -1);
    }
  } else if (method == u"onWebLogin"_s) {
    auto raising = services().showAlreadyWindows();
    co_await std::move(raising);
    services().setMainWindowAlwaysOnTop(true);
    helperState().webLoginTopTimer =
        vn::toolkit::singleShot(kWebLoginTopMs, [] { services().setMainWindowAlwaysOnTop(false); });
    auto handling = services().handleWebLoginCallback(arguments.toString());
    co_await std::move(handling);
  }
  co_return kFinish;
}

void NativeHelper::handleShortcutConnect() {
  if (!helperState().pendingFastControl) return;
  helperState().shortcutTimer = vn::toolkit::singleShot(kShortcutDelayMs, [] { runPendingFastControl(); });
}

QCoro::Task<> NativeHelper::setWindowDarkMode(bool dark, quint32 color) {
  NativeHelperState& state = helperState();
  const quint32 frame = color & 0xFFFFFFu;
  if (state.lastDark == dark && state.lastColor == frame) co_return;
  state.lastDark = dark;
  state.lastColor = frame;
  try {
    const QVariantMap arguments{{u"dark"_s, dark}, {u"color"_s, qint64(frame)}};
    auto sending = vn::toolkit::MethodChannel(QString::fromUtf16(kWindowThemeChannel))
                       .invokeMethod(u"setDarkMode"_s, arguments);
    co_await std::move(sending);
  } catch (...) {
    // Sent again next time.
    state.lastDark.reset();
    state.lastColor.reset();
  }
}

void NativeHelper::addWeChatAppListener(WeChatAppCallListener* listener) {
  if (listener == nullptr) return;
  for (const QPointer<WeChatAppCallListener>& held : helperState().listeners) {
    if (held == listener) return;
  }
  helperState().listeners.append(listener);
}

void NativeHelper::removeWeChatAppListener(WeChatAppCallListener* listener) {
  helperState().listeners.removeIf(
      [listener](const QPointer<WeChatAppCallListener>& held) { return held.isNull() || held == listener; });
}

qsizetype NativeHelper::weChatAppListenerCount() {
  qsizetype count = 0;
  for (const QPointer<WeChatAppCallListener>& held : helperState().listeners) count += held.isNull() ? 0 : 1;
  return count;
}

int NativeHelper::currentForegroundWindowIndex() { return helperState().currentForegroundWindowIndex; }

bool NativeHelper::hasPendingFastControl() { return helperState().pendingFastControl.has_value(); }

void NativeHelper::resetForTest() {
  helperState() = NativeHelperState();
  // The engine keeps channel handlers for the whole process; a test starts without those of the
  // one before it.
  for (const char16_t* channel : {kLifecycleChannel, kFastcodeChannel, kScreenChangeChannel, kSeamlessTaskbarChannel,
                                  kUpdateVersionChannel, kWebLoginChannel, kVnMethodChannel}) {
    vn::toolkit::EngineMethodChannel(QString::fromUtf16(channel)).setMethodCallHandler({});
  }
}
