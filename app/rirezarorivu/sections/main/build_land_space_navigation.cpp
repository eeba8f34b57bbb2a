// The wide frame's selection of destinations, its profile action and the jumps asked for by
// window messages.

#include <QtCore/QCborMap>
#include <QtCore/QUrl>

#include <exception>

#include "api_manager.h"
#include "app_account.h"
#include "app_main_windows_listener_manager.h"
#include "bool_value_notifier.h"
#include "build_land_space.h"
#include "build_land_space_event.h"
#include "build_land_space_services.h"
#include "global.h"
#include "install_settings.h"
#include "navigation_record.h"
#include "navigation_view_model.h"
#include "navigator_notifier.h"
#include "navigator_utils.h"
#include "app_config_provider.h"
#include "shell_events.h"
#include "vn_event_bus.h"
#include "vn_logger.h"
#include "web/pexa_url_launcher.h"
#include "web_page_events.h"

using namespace Qt::StringLiterals;

namespace {

bool isInternational() {
  const auto& hook = BuildLandSpaceServices::hooks().isInternational;
  return hook ? hook() : ApiManager::isOverseas();
}

void sendAnalytics(const QString& action) {
  TrackLog::Event event;
  event.clientPage = BuildLandSpace::kAnalyticsPage;
  event.action = action;
  const auto& hook = BuildLandSpaceServices::hooks().sendAnalytics;
  if (hook) {
    hook(event);
  } else {
    TrackLog::sendDataAnalysisEvent(event);
  }
}

bool isNoSelectNavType(DestinationHandlerType type) {
  return type == DestinationHandlerType::enterprise || type == DestinationHandlerType::newVersionFound ||
         type == DestinationHandlerType::nabbit;
}

// Payload values that are absent or not text read as "".
QString payloadText(const QCborMap& payload, const QString& key) {
  const QCborValue value = payload.value(key);
  if (value.isString()) return value.toString();
  if (value.isInteger()) return QString::number(value.toInteger());
  if (value.isDouble()) return QString::number(value.toDouble());
  return {};
}

void fireAndForget(QCoro::Task<> task) { Q_UNUSED(task); }

// The answers of the window messages. Their handlers are plain functions that return these, so
// no coroutine lambda holds a text literal (GCC 12 destroys such temporaries twice).
QCoro::Task<QCborValue> answered() { co_return QCborValue(); }
QCoro::Task<QCborValue> answeredAfter(QCoro::Task<> work) {
  co_await std::move(work);
  co_return QCborValue();
}

}  // namespace

void BuildLandSpace::selectNavigation(DestinationHandlerType type, int index, bool isAuto) {
  Q_UNUSED(index);
  try {
    if (type == DestinationHandlerType::navigationProfile) {
      handleNavigationProfileTap(false);
      return;
    }
    sendAnalytics(destinationAnalyticsLabel(type));
    const bool signedIn = AppAccount::current().loginState() == LoginState::success;
    const bool open = type == DestinationHandlerType::home || type == DestinationHandlerType::setup ||
                      type == DestinationHandlerType::pexaActivityVorn;
    if (signedIn || isAuto || open) {
      if (isNoSelectNavType(type)) {
        runAction(type);
        return;
      }
      NavigatorNotifier::changeTab(this, type);
      if (type == DestinationHandlerType::toolkit) {
        if (isInternational()) return;
        VNEventBus::publish(WebToolkitEvent(WebviewCommonEventType::loadUrl));
      }
      if (type == DestinationHandlerType::tarvelMCP) {
        if (!AppConfigProvider::isShowTarvelMCPPage()) return;
        VNEventBus::publish(WebMcpEvent(WebviewCommonEventType::loadUrl));
      }
      if (type == DestinationHandlerType::pexaActivityVorn) {
        if (!AppConfigProvider::isShowPexaVornPage()) return;
        VNEventBus::publish(PexaActivityVornPageEvent(WebviewCommonEventType::loadUrl));
      }
      if (type == DestinationHandlerType::benefit) VNEventBus::publish(WebBenefitsEvent(WebviewCommonEventType::loadUrl));
      if (!isAuto) {
        const NavigationRecord& record = NavigationRecord::_instance();
        if (type == DestinationHandlerType::home) {
          fireAndForget(record.deleteInitialNavigationType());
        } else {
          fireAndForget(record.setDeviceNavigtionType());
        }
      }
    } else {
      if (type == DestinationHandlerType::nabbit) {
        if (_params.onRequestSignIn) _params.onRequestSignIn(this, true);
        return;
      }
      if (isNoSelectNavType(type)) {
        runAction(type);
        return;
      }
      if (_params.onRequestSignIn) _params.onRequestSignIn(this, true);
    }
    const BuildLandSpaceServices& hooks = BuildLandSpaceServices::hooks();
    if (hooks.needInstallGuide && hooks.needInstallGuide() && open && hooks.installGuide) hooks.installGuide(this);
    clearPanelAndNotice();
    NavigationViewModel::notifyListeners(type);
  } catch (const std::exception& error) {
    VnLogger::warning(u"[build_land_space] [selectNavigation] error: "_s + QString::fromUtf8(error.what()));
  } catch (...) {
    VnLogger::warning(u"[build_land_space] [selectNavigation] error: unknown"_s);
  }
}

void BuildLandSpace::runAction(DestinationHandlerType type) {
  const BuildLandSpaceServices& hooks = BuildLandSpaceServices::hooks();
  switch (type) {
    case DestinationHandlerType::nabbit:
      if (hooks.checkAndRunNabbit) hooks.checkAndRunNabbit(this);
      break;
    case DestinationHandlerType::enterprise: {
      const QUrl address(vn::platform::installSetting(u"main_frame"_s, u"enterprise_download_url"_s));
      if (hooks.openBrowser) {
        hooks.openBrowser(address);
      } else {
        fireAndForget(PexaUrlLauncher::openBrowser(address));
      }
      break;
    }
    case DestinationHandlerType::newVersionFound:
      NavigatorNotifier::changeTab(Global::appContextOrNull() != nullptr ? Global::appContextOrNull() : this,
                                   DestinationHandlerType::setup);
      VNEventBus::publish(BuildLandSpaceEvent(BuildLandSpaceEventType::setShowAboutPage, {{u"show"_s, false}}));
      VNEventBus::publish(SetupLocationEvent(SetupAnchor{SetupNavigationHandlerType::upgrade, SetupAnchorNames::none}));
      break;
    default:
      break;
  }
}

void BuildLandSpace::handleNavigationProfileTap(bool fromRail) {
  if (fromRail && _params.exceptionType != ExceptionEventType::none) return;
  if (!isVisible() && parentWidget() == nullptr) return;
  if (AppAccount::current().loginState() == LoginState::success) {
    if (!BuildLandSpaceServices::aboutPopup().value()) {
      if (_params.onLoadAccountInfo) fireAndForget(_params.onLoadAccountInfo());
      sendAnalytics(u"导航_我的"_s);
    }
    setAboutPopup(!BuildLandSpaceServices::aboutPopup().value());
    return;
  }
  if (_params.onRequestSignIn) _params.onRequestSignIn(this, true);
}

void BuildLandSpace::clearPanelAndNotice() {
  setAboutPopup(false);
  if (_notifier) _notifier->setIsShowNotifaction(false);
}

void BuildLandSpace::handleNavigation(DestinationHandlerType type, const QVariant& arguments) {
  NavigatorNotifier::changeTab(this, type, arguments);
  clearPanelAndNotice();
}

void BuildLandSpace::jumpToBlacklist(const QString& tab) {
  // The desktop main window is always the wide layout.
  NavigatorNotifier::changeTab(
      this, DestinationHandlerType::setup,
      QVariant::fromValue(SetupAnchor{SetupNavigationHandlerType::safe, SetupAnchorNames::locakAccessRestriction}));
  if (const auto& dialog = BuildLandSpaceServices::hooks().showBlacklistDialog) dialog(this, tab);
}

QCoro::Task<> BuildLandSpace::handleUrlRoute(QString url, int targetSelf) {
  const QPointer<BuildLandSpace> self(this);
  QCoro::Task<> jump = NavigatorUtils::handleRouteJump(url, this, targetSelf);
  co_await std::move(jump);
  if (self) self->clearPanelAndNotice();
}

void BuildLandSpace::registerWindowMessages() {
  AppMainWindowsListenerManager& manager = AppMainWindowsListenerManager::share();
  const QPointer<BuildLandSpace> self(this);
  auto simple = [self](DestinationHandlerType type) {
    return [self, type](QCborMap) {
      if (self) self->handleNavigation(type);
      return answered();
    };
  };
  manager.addMethodListener(u"jumptoSettings"_s, simple(DestinationHandlerType::setup));
  manager.addMethodListener(u"jumptoDevices"_s, [self](QCborMap payload) {
    // The whole payload goes on as the device page's arguments.
    if (self) self->handleNavigation(DestinationHandlerType::device, payload.toVariantMap());
    return answered();
  });
  manager.addMethodListener(u"jumptoToolkit"_s, simple(DestinationHandlerType::toolkit));
  manager.addMethodListener(u"jumptoPexaActivityVorn"_s, simple(DestinationHandlerType::pexaActivityVorn));
  manager.addMethodListener(u"jumptoHome"_s, simple(DestinationHandlerType::home));
  const QString tabKey = u"tab"_s;
  manager.addMethodListener(u"jumptoBlacklist"_s, [self, tabKey](QCborMap payload) {
    if (self) self->jumpToBlacklist(payloadText(payload, tabKey));
    return answered();
  });
  const QString urlKey = u"url"_s;
  const QString targetKey = u"targetSelf"_s;
  manager.addMethodListener(u"handleUrlRoute"_s, [self, urlKey, targetKey](QCborMap payload) {
    const QString url = payloadText(payload, urlKey);
    if (url.isEmpty() || !self) return answered();
    bool isNumber = false;
    int targetSelf = payloadText(payload, targetKey).toInt(&isNumber);
    if (!isNumber) targetSelf = 1;
    return answeredAfter(self->handleUrlRoute(url, targetSelf));
  });
}

void BuildLandSpace::removeWindowMessages() {
  AppMainWindowsListenerManager& manager = AppMainWindowsListenerManager::share();
  for (const QString& message : windowMessages()) manager.removeMethodListener(message);
}
