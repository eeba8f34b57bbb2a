#include "ub_badge_create_manager.h"

#include <QtCore/QUuid>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

#include <algorithm>
#include <cmath>

#include "app_window_create_manager.h"
#include "cbor_frame.h"
#include "locale_settings_controller.h"
#include "ordered_json.h"
#include "vn_logger.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;
using vn::toolkit::MonitorPlacement;
using vn::toolkit::MultiWindow;

namespace {

using T = UBRootType;

QCborValue argumentOf(const QCborMap& arguments, const QString& name) {
  const QCborValue value = arguments.value(name);
  return value.isUndefined() ? QCborValue(QCborValue::Null) : value;
}

bool flagOf(const QCborMap& arguments, const QString& name, bool fallback) {
  const QCborValue value = arguments.value(name);
  return value.isBool() ? value.toBool() : fallback;
}

QCborValue textOrEmpty(const QCborValue& value) {
  return value.isNull() || value.isUndefined() ? QCborValue(QString()) : value;
}

double metric(const QVariantMap& metrics, const QString& key) {
  bool ok = false;
  const double number = metrics.value(key).toDouble(&ok);
  return ok && std::isfinite(number) ? number : 0;
}

QCborMap modelHead(const QString& keyCode, UBRootType rootType, bool subWindowIsMore = true) {
  QCborMap model;
  model.insert(u"subWindowIsMore"_s, subWindowIsMore);
  model.insert(u"rootType"_s, UBRootTypes::wireName(rootType));
  model.insert(u"keyCode"_s, keyCode);
  model.insert(u"windowId"_s, u"-1"_s);
  return model;
}

// The JSON key and the argument that fills it, in the model's key order.
struct Field {
  QString key;
  QString argument;
};

void fill(QCborMap& model, const QCborMap& arguments, std::initializer_list<Field> fields) {
  for (const Field& field : fields) model.insert(field.key, argumentOf(arguments, field.argument));
}

// The kind's start model, or nothing for the kinds that start from the registry entry.
std::optional<QCborMap> startModel(const QString& keyCode, UBRootType rootType, const QCborMap& a) {
  QCborMap m = modelHead(keyCode, rootType);
  switch (rootType) {
    case T::willConnect:
      fill(m, a, {{u"index"_s, u"index"_s}, {u"clientIdx"_s, u"clientIdx"_s},
                  {u"pluginType"_s, u"pluginType"_s}, {u"nSupport"_s, u"nSupport"_s}});
      m.insert(u"unUsed"_s, QCborValue(QCborValue::Null));
      fill(m, a, {{u"peerName"_s, u"peerName"_s}, {u"isChangeControl"_s, u"isChangeControl"_s}});
      return m;
    case T::willConnectByWinUser: {
      fill(m, a, {{u"index"_s, u"index"_s}, {u"clientIdx"_s, u"clientIdx"_s}});
      const QCborValue user = argumentOf(a, u"localWinUsername"_s);
      m.insert(u"userName"_s, user.isNull() ? QCborValue(u"unknown"_s) : user);
      return m;
    }
    case T::badgeInterrupt:
      fill(m, a, {{u"session"_s, u"session"_s}, {u"clientIdx"_s, u"clientIdx"_s}});
      return m;
    case T::badgeConnectGroup:
      fill(m, a, {{u"clientIdx"_s, u"clientIdx"_s}, {u"connectGroupList"_s, u"connectGroupList"_s},
                  {u"isLogin"_s, u"isLogin"_s}, {u"verifyCodeRule"_s, u"verifyCodeRule"_s}});
      m.insert(u"isSupportChangeSideControl"_s, flagOf(a, u"isSupportChangeSideControl"_s, false));
      return m;
    case T::badgeCancelConfirm:
      fill(m, a, {{u"index"_s, u"index"_s}, {u"clientIdx"_s, u"clientIdx"_s},
                  {u"interruptType"_s, u"interruptType"_s}, {u"showRemindIcon"_s, u"showRemindIcon"_s},
                  {u"remindText"_s, u"remindText"_s}});
      return m;
    case T::badgeChat:
      fill(m, a, {{u"windowType"_s, u"windowType"_s}, {u"isFastCode"_s, u"chatIsFastCode"_s},
                  {u"remoteId"_s, u"chatRemoteId"_s}, {u"title"_s, u"title"_s},
                  {u"fastCode"_s, u"chatFastCode"_s}, {u"pluginType"_s, u"chatPluginType"_s},
                  {u"index"_s, u"index"_s}, {u"clientIdx"_s, u"clientIdx"_s},
                  {u"chatItemModel"_s, u"chatModel"_s}});
      return m;
    case T::badgeVoice:
      fill(m, a, {{u"index"_s, u"index"_s}, {u"clientIdx"_s, u"clientIdx"_s},
                  {u"voiceType"_s, u"voiceType"_s}, {u"voiceWindowType"_s, u"voiceWindowType"_s}});
      return m;
    case T::badgeChangeControlWaiting:
    case T::badgeChangeControlRequest: {
      fill(m, a, {{u"index"_s, u"index"_s}, {u"clientIdx"_s, u"clientIdx"_s}});
      m.insert(u"peerName"_s, textOrEmpty(argumentOf(a, u"peerName"_s)));
      const QCborValue setting = argumentOf(a, u"changeControlPermissionSetting"_s);
      // The invitation's bit set; anything that is no integer grants nothing.
      m.insert(u"permission_setting"_s, rootType == T::badgeChangeControlRequest && setting.isInteger()
                                            ? setting
                                            : QCborValue(0));
      m.insert(u"fastcode"_s, textOrEmpty(argumentOf(a, u"changeControlFastCode"_s)));
      m.insert(u"password"_s, textOrEmpty(argumentOf(a, u"changeControlVerifyCode"_s)));
      return m;
    }
    case T::badgeKbMousePermission:
      fill(m, a, {{u"index"_s, u"index"_s}, {u"clientIdx"_s, u"clientIdx"_s},
                  {u"peerName"_s, u"peerName"_s}, {u"permissionWindowType"_s, u"permissionWindowType"_s}});
      return m;
    case T::badgeSelfKbMousePermission:
      fill(m, a, {{u"index"_s, u"index"_s}, {u"clientIdx"_s, u"clientIdx"_s},
                  {u"peerName"_s, u"peerName"_s}, {u"permissionWindowType"_s, u"permissionWindowType"_s},
                  {u"remoteDesktopInfo"_s, u"remoteDesktopInfo"_s}});
      return m;
    case T::badgeSelfChatVoice:
      fill(m, a, {{u"index"_s, u"index"_s}, {u"clientIdx"_s, u"clientIdx"_s},
                  {u"peerName"_s, u"peerName"_s}, {u"remoteDesktopInfo"_s, u"remoteDesktopInfo"_s}});
      return m;
    case T::deviceListControl:
      fill(m, a, {{u"index"_s, u"index"_s}, {u"clientIdx"_s, u"clientIdx"_s},
                  {u"controlModel"_s, u"controlModel"_s}});
      return m;
    case T::advertising:
      fill(m, a, {{u"picUrl"_s, u"picUrl"_s}, {u"trackUrl"_s, u"trackUrl"_s},
                  {u"landingUrl"_s, u"landingUrl"_s}, {u"target"_s, u"target"_s},
                  {u"mediaId"_s, u"mediaId"_s}, {u"positionId"_s, u"positionId"_s},
                  {u"bannerId"_s, u"bannerId"_s}, {u"userId"_s, u"userId"_s},
                  {u"adType"_s, u"adType"_s}, {u"advertisementId"_s, u"advertisementId"_s},
                  {u"jumpUrl"_s, u"jumpUrl"_s}});
      return m;
    case T::badgeMessageNotify:
      fill(m, a, {{u"messageTitle"_s, u"messageTitle"_s}, {u"mesageContent"_s, u"mesageContent"_s},
                  {u"strBtn"_s, u"strBtn"_s}, {u"strUrl"_s, u"strUrl"_s}});
      m.insert(u"strAction"_s, QCborValue(QCborValue::Null));
      return m;
    case T::badgeAddBlack:
      fill(m, a, {{u"peerName"_s, u"peerName"_s}, {u"userId"_s, u"userId"_s},
                  {u"clientId"_s, u"clientId"_s}, {u"osName"_s, u"osName"_s},
                  {u"entSubAccount"_s, u"entSubAccount"_s}});
      return m;
    case T::creditApply:
      m = modelHead(keyCode, rootType, false);
      fill(m, a, {{u"creditAuthId"_s, u"creditAuthId"_s}, {u"controlHostName"_s, u"creditControlName"_s},
                  {u"controlMark"_s, u"creditControlMark"_s},
                  {u"controlPlatform"_s, u"creditControlPlatform"_s},
                  {u"clientHostName"_s, u"creditClientName"_s},
                  {u"creditIpLocation"_s, u"creditIpLocation"_s},
                  {u"creditApplyType"_s, u"creditApplyType"_s},
                  {u"creditClientId"_s, u"creditClientId"_s}, {u"creditRemoteId"_s, u"creditRemoteId"_s},
                  {u"creditPublicKey"_s, u"creditPublicKey"_s}});
      return m;
    case T::cloudDiskControlledView:
      fill(m, a, {{u"clientIdx"_s, u"clientIdx"_s}, {u"index"_s, u"index"_s},
                  {u"cloudDiskDriveName"_s, u"cloudDiskDriveName"_s},
                  {u"controlModel"_s, u"controlModel"_s}});
      return m;
    default:
      return std::nullopt;
  }
}

bool oneOf(UBRootType type, std::initializer_list<UBRootType> kinds) {
  return std::find(kinds.begin(), kinds.end(), type) != kinds.end();
}

void addWindowOptions(QCborMap& data, UBRootType k) {
  data.insert(u"windowBackgroundColor"_s, u"#17171a"_s);
  data.insert(u"windowContextFullTitleBar"_s,
              !oneOf(k, {T::badgeChat, T::controlView, T::attachView, T::circleFloatView}));
  data.insert(u"windowInitDragFocus"_s, oneOf(k, {T::badgeChat, T::controlView, T::attachView}));
  if (oneOf(k, {T::badgeChat, T::controlView})) data.insert(u"windowShowSmallTaskWindow"_s, true);
  if (k == T::badgeCancelConfirm) {
    data.insert(u"windowNewFullTitleBar"_s, u"true"_s);
  } else if (oneOf(k, {T::badgeChat, T::controlView, T::attachView, T::circleFloatView,
                       T::badgeAddBlack})) {
    data.insert(u"windowNewFullTitleBar"_s, true);
  }
  if (k == T::controlView) data.insert(u"windowResized"_s, true);
  if (oneOf(k, {T::attachView, T::circleFloatView})) data.insert(u"showWindowAtOnce"_s, false);
  if (oneOf(k, {T::attachView, T::circleFloatView, T::badgeAddBlack})) data.insert(u"removeTitle"_s, true);
  if (k == T::attachView) data.insert(u"unResizable"_s, true);
  if (oneOf(k, {T::attachView, T::circleFloatView})) {
    data.insert(u"clearBackgroundColor"_s, true);
    data.insert(u"topMost"_s, true);
  }
  if (k == T::circleFloatView) {
    data.insert(u"layeredBackGroundPic"_s, u"assets/images/w8_bk_normal.png"_s);
  }
}

QVariantMap screenMetricsOf(const QScreen* screen) {
  if (screen == nullptr) return {};
  const QRect full = screen->geometry();
  const QRect available = screen->availableGeometry();
  return {{u"deviceWidth"_s, full.width()},
          {u"deviceHeight"_s, full.height()},
          {u"bottomDockHeight"_s, std::max(0, full.bottom() - available.bottom())},
          {u"rightDockWidth"_s, std::max(0, full.right() - available.right())}};
}

QVariantMap defaultMetrics(MonitorPlacement monitor) {
  if (qGuiApp == nullptr) return {};
  const QScreen* screen = monitor == MonitorPlacement::root ? QGuiApplication::primaryScreen()
                                                            : QGuiApplication::screenAt(QCursor::pos());
  return screenMetricsOf(screen != nullptr ? screen : QGuiApplication::primaryScreen());
}

}  // namespace

QCborMap UbwAdWindowArguments::toArguments() const {
  QCborMap map;
  map.insert(u"picUrl"_s, picUrl);
  map.insert(u"jumpUrl"_s, jumpUrl);
  map.insert(u"target"_s, target);
  map.insert(u"trackUrl"_s, trackUrl);
  map.insert(u"landingUrl"_s, landingUrl);
  map.insert(u"mediaId"_s, mediaId);
  map.insert(u"positionId"_s, positionId);
  map.insert(u"bannerId"_s, bannerId);
  map.insert(u"userId"_s, userId);
  map.insert(u"adType"_s, adType);
  map.insert(u"advertisementId"_s, advertisementId);
  return map;
}

UBBadgeCreateManager& UBBadgeCreateManager::share() {
  static UBBadgeCreateManager manager;
  return manager;
}

const QStringList& UBBadgeCreateManager::argumentNames() {
  static const QStringList names{
      u"adType"_s, u"advertisementId"_s, u"bannerId"_s, u"changeControlFastCode"_s,
      u"changeControlPermissionSetting"_s, u"changeControlVerifyCode"_s, u"chatFastCode"_s,
      u"chatIsFastCode"_s, u"chatModel"_s, u"chatPluginType"_s, u"chatRemoteId"_s, u"clientId"_s,
      u"clientIdx"_s, u"cloudDiskDriveName"_s, u"connectGroupList"_s, u"controlModel"_s,
      u"creditApplyType"_s, u"creditAuthId"_s, u"creditClientId"_s, u"creditClientName"_s,
      u"creditControlMark"_s, u"creditControlName"_s, u"creditControlPlatform"_s,
      u"creditIpLocation"_s, u"creditPublicKey"_s, u"creditRemoteId"_s, u"entSubAccount"_s,
      u"index"_s, u"interruptType"_s, u"isChangeControl"_s, u"isLogin"_s, u"isShowAtOnce"_s,
      u"isSupportChangeSideControl"_s, u"jumpUrl"_s, u"landingUrl"_s, u"localWinUsername"_s,
      u"mediaId"_s, u"mesageContent"_s, u"messageTitle"_s, u"nSupport"_s, u"osName"_s,
      u"peerName"_s, u"permissionWindowType"_s, u"picUrl"_s, u"pluginType"_s, u"positionId"_s,
      u"remindText"_s, u"remoteDesktopInfo"_s, u"repeatWindowImpByInner"_s, u"sensitiveProcess"_s,
      u"session"_s, u"shouldInterruptDirectly"_s, u"showRemindIcon"_s, u"strBtn"_s, u"strUrl"_s,
      u"target"_s, u"title"_s, u"trackUrl"_s, u"userId"_s, u"verifyCodeRule"_s, u"voiceType"_s,
      u"voiceWindowType"_s, u"windowType"_s};
  return names;
}

QSizeF UBBadgeCreateManager::windowSize(UBRootType k) {
  switch (k) {
    case T::badgeAttention: return {320, 80};
    case T::badgeChat: return {600, 400};
    case T::willConnect:
    case T::badgeConnectGroup:
    case T::badgeAddBlack: return {0, 0};
    // The request's own size, so that it starts where it stays, at the bottom right, rather than
    // off the screen until it has sized itself.
    case T::creditApply: return {400, 330};
    case T::willConnectByWinUser: return {350, 180};
    case T::badgeInterrupt:
    case T::badgeVoice:
    case T::badgeChangeControlWaiting:
    case T::badgeChangeControlRequest:
    case T::badgeKbMousePermission:
    case T::deviceListControl: return {400, 170};
    case T::badgeCancelConfirm: return {400, 100};
    case T::advertising: return {440, 240};
    case T::badgeMessageNotify: return {340, 220};
    case T::controlView: return {1080, 640};
    case T::attachView: return {345, 240};
    case T::circleFloatView: return {60, 60};
    case T::sensitiveProcessAlert: return {400, 196};
    default: return {400, 202};
  }
}

bool UBBadgeCreateManager::isCentred(UBRootType k) {
  return oneOf(k, {T::badgeChat, T::willConnectByWinUser, T::badgeInterrupt, T::badgeCancelConfirm,
                   T::controlView, T::sensitiveProcessAlert});
}

MonitorPlacement UBBadgeCreateManager::monitorChoice(UBRootType k) {
  return oneOf(k, {T::badgeChat, T::badgeCancelConfirm}) ? MonitorPlacement::current
                                                         : MonitorPlacement::root;
}

UBBadgeCreateManager::Layout UBBadgeCreateManager::layoutFor(UBRootType k, const QVariantMap& metrics,
                                                             bool isShowAtOnce,
                                                             bool repeatWindowImpByInner) {
  Layout layout;
  layout.size = windowSize(k);
  layout.minSize = k == T::controlView ? QSizeF(300, 300 + 32) : layout.size;
  layout.isShowInCenter = isCentred(k);
  layout.monitor = monitorChoice(k);
  layout.isShowAtOnce = isShowAtOnce;
  layout.repeatWindowImpByInner = repeatWindowImpByInner;
  const double W = metric(metrics, u"deviceWidth"_s);
  const double H = metric(metrics, u"deviceHeight"_s);
  const double B = metric(metrics, u"bottomDockHeight"_s);
  const double R = metric(metrics, u"rightDockWidth"_s);
  const double w = layout.size.width();
  const double h = layout.size.height();
  double left = 0;
  double top = 0;
  if (layout.isShowInCenter) {
    left = (W - w) / 2;
    top = (H - h) / 2;
  } else if (k == T::badgeMessageNotify) {
    left = W - w - 20;
    top = 20;
    layout.repeatWindowImpByInner = false;
  } else if (k == T::advertising) {
    left = W - w - R;
    top = H - h - B;
  } else if (!layout.size.isEmpty()) {
    left = W - w;
    top = H - h;
  } else if (oneOf(k, {T::willConnect, T::badgeAddBlack, T::badgeConnectGroup})) {
    // These size, place and show themselves once their content is laid out.
    layout.isShowAtOnce = false;
  } else {
    left = W - R;
    top = H - B;
  }
  layout.frame = QRectF(left, top, w, h);
  return layout;
}

QCborMap UBBadgeCreateManager::startData(const QString& keyCode, UBRootType rootType,
                                         const QCborMap& arguments, double devicePixelRatio,
                                         const QString& currentLocale) {
  QCborMap data;
  if (std::optional<QCborMap> model = startModel(keyCode, rootType, arguments)) {
    data = *model;
  } else {
    data.insert(u"subWindowIsMore"_s, true);
    data.insert(u"rootType"_s, UBRootTypes::wireName(rootType));
    data.insert(u"keyCode"_s, keyCode);
    data.insert(u"windowId"_s, u"-1"_s);
    data.insert(u"clearBackgroundColor"_s, false);
    if (rootType == T::sensitiveProcessAlert) {
      fill(data, arguments, {{u"sensitiveProcess"_s, u"sensitiveProcess"_s},
                             {u"shouldInterruptDirectly"_s, u"shouldInterruptDirectly"_s}});
    }
  }
  addWindowOptions(data, rootType);
  data.insert(u"devicePixelRatio"_s, devicePixelRatio);
  data.insert(u"currentLocale"_s, currentLocale);
  return data;
}

QList<std::pair<QString, QCborMap>> UBBadgeCreateManager::windowSettings(UBRootType k) {
  using vn::toolkit::cborMap;
  const auto titleBar = std::pair(u"setTitleBarHidden"_s, cborMap(u"on"_s, true));
  const auto corners = std::pair(u"setCornerRadius"_s, cborMap(u"radius"_s, 8));
  const auto onTop = std::pair(u"setAlwaysOnTop"_s, cborMap(u"on"_s, true));
  const auto fixed = std::pair(u"setResizable"_s, cborMap(u"on"_s, false));
  const auto noMaximise = std::pair(u"setMaximizable"_s, cborMap(u"on"_s, false));
  switch (k) {
    case T::remote:
    case T::webLogin:
    case T::accountRcRules:
    case T::controlView:
    case T::circleFloatView:
    case T::fileFlashTransfer:
    case T::aiConversationList:
    case T::projectionBorder:
    case T::projectionIndex:
    case T::homeRightAd:
    case T::unknown: return {};
    case T::badgeAttention:
    case T::badgeInterrupt:
    case T::badgeMessageNotify:
    case T::badgeAddBlack: return {titleBar, corners};
    case T::badgeChat: return {noMaximise, fixed};
    case T::badgeConnectGroup: return {titleBar, onTop};
    case T::deviceListControl: return {titleBar, corners, onTop, fixed};
    case T::attachView: return {titleBar, fixed};
    default: return {titleBar, corners, onTop};
  }
}

void UBBadgeCreateManager::setMetricsProvider(MetricsProvider provider) {
  _metrics = std::move(provider);
}

void UBBadgeCreateManager::setEnvironmentForTest(std::function<double()> devicePixelRatio,
                                                 std::function<QString()> currentLocale) {
  _devicePixelRatio = std::move(devicePixelRatio);
  _currentLocale = std::move(currentLocale);
}

void UBBadgeCreateManager::resetForTest() {
  _metrics = {};
  _devicePixelRatio = {};
  _currentLocale = {};
}

QCoro::Task<> UBBadgeCreateManager::createSubWindow(QString keyCode, UBRootType rootType,
                                                    QCborMap arguments) {
  for (const QCborValue& name : arguments.keys()) {
    if (!argumentNames().contains(name.toString())) {
      VnLogger::warning(u"[ub_badge_create_manager] [createSubWindow] unknown argument: "_s +
                        name.toString());
      arguments.remove(name);
    }
  }
  if (keyCode.isEmpty()) keyCode = QUuid::createUuid().toString(QUuid::WithoutBraces);
  const double ratio = _devicePixelRatio ? _devicePixelRatio()
                                         : (qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0);
  const QString locale = _currentLocale ? _currentLocale()
                                        : LocaleSettingsController::instance().currentLocaleString();
  const QCborMap data = startData(keyCode, rootType, arguments, ratio, locale);
  const MonitorPlacement monitor = monitorChoice(rootType);
  const QVariantMap metrics = _metrics ? _metrics(monitor) : defaultMetrics(monitor);
  const Layout layout = layoutFor(rootType, metrics, flagOf(arguments, u"isShowAtOnce"_s, true),
                                  flagOf(arguments, u"repeatWindowImpByInner"_s, true));
  SubWindowCreateOptions options;
  options.minSize = layout.minSize;
  options.subWindowIsMore = true;
  const QCborValue title = arguments.value(u"title"_s);
  if (!title.isUndefined() && !title.isNull()) options.title = windowValueText(title);
  options.isShowAtOnce = layout.isShowAtOnce;
  options.monitorShowType = layout.monitor;
  options.isShowInCenter = layout.isShowInCenter;
  options.repeatWindowImpByInner = layout.repeatWindowImpByInner;
  options.themeMode = AppWindowCreateManager::currentThemeMode();
  auto created = [this, rootType](QString windowId) {
    // Started, not awaited: the creation is done; the settings follow on the new window.
    [](UBBadgeCreateManager* self, UBRootType type, QString id) -> QCoro::Task<> {
      co_await self->applyWindowSettings(type, id);
    }(this, rootType, std::move(windowId));
  };
  co_await AppWindowCreateManager::share().createOrShowSubWindow(
      layout.frame, keyCode, QString::fromUtf8(vn::tool::orderedJson(QCborValue(data))),
      UBRootTypes::wireName(rootType), created, options);
}

QCoro::Task<> UBBadgeCreateManager::applyWindowSettings(UBRootType rootType, QString windowId) {
  const qint64 id = parseWindowId(windowId);
  MultiWindow* host = MultiWindow::instance();
  if (id == -1 || host == nullptr) co_return;
  for (const auto& [operation, operationArguments] : windowSettings(rootType)) {
    try {
      co_await host->windowOperation(id, operation, operationArguments);
    } catch (...) {
      VnLogger::error(u"[ub_badge_create_manager] [applyWindowSettings] "_s + operation + u" failed: "_s +
                      windowErrorText(std::current_exception()));
    }
  }
}

QCoro::Task<> UBBadgeCreateManager::createAdvertisingSubWindow(UbwAdWindowArguments ad, QString title,
                                                               QString keyCode) {
  QCborMap arguments = ad.toArguments();
  arguments.insert(u"title"_s, title);
  co_await createSubWindow(std::move(keyCode), UBRootType::advertising, std::move(arguments));
}

QCoro::Task<> UBBadgeCreateManager::createProjectionBorderWindow(QString rootType,
                                                                 QString monitorIndex) {
  const bool isIndex = rootType == u"projectionIndex"_s;
  QCborMap data;
  data.insert(u"nonShareWindow"_s, u"true"_s);
  data.insert(u"monitorIndex"_s, monitorIndex);
  data.insert(u"windowType"_s, isIndex ? u"index"_s : u"border"_s);
  const QString keyCode = isIndex ? u"projectionIndexWindow"_s : u"projectionBorderWindow"_s;
  co_await AppWindowCreateManager::share().createOrShowProjectionBorderWindow(
      keyCode, QString::fromUtf8(vn::tool::orderedJson(QCborValue(data))), rootType);
}
