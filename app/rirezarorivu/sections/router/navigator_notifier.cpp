#include "navigator_notifier.h"

#include <QtWidgets/QWidget>

#include <optional>

#include "app_config_provider.h"
#include "popup_menu/pexa_popup_menu.h"
#include "pexa_router_delegate.h"
#include "provider_scope.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QPointer<PexaRouterDelegate>& childDelegateSlot() {
  static QPointer<PexaRouterDelegate> delegate;
  return delegate;
}

bool read(const std::function<bool()>& hook, bool fallback) { return hook ? hook() : fallback; }

struct TabTarget {
  QString route;
  int pageIndex;
  int selectedIndex;
};

}  // namespace

NavigatorNotifier::Services& NavigatorNotifier::services() {
  static Services hooks;
  return hooks;
}

void NavigatorNotifier::resetServices() { services() = Services(); }

NavigatorNotifier::NavigatorNotifier(QObject* parent) : QObject(parent) {}

NavigatorNotifier::~NavigatorNotifier() = default;

QJsonObject NavigatorNotifier::toJson() const {
  return {{u"width"_s, _width}, {u"navigationType"_s, pexaNavigationTypeKey(_navigationType)}};
}

bool NavigatorNotifier::changeTab(QWidget* context, DestinationHandlerType type, const QVariant& arguments) {
  if (context == nullptr) return true;
  if (auto* notifier = ProviderScope::maybeRead<NavigatorNotifier>()) notifier->_changeTab(type, arguments);
  return true;
}

void NavigatorNotifier::_dismissTransientOverlays() {
  if (services().dismissFastcodeTapMenu) services().dismissFastcodeTapMenu();
  PexaPopupMenu::dismissAllOverlays();
}

void NavigatorNotifier::_changeTab(DestinationHandlerType type, const QVariant& arguments) {
  _dismissTransientOverlays();
  PexaRouterDelegate* delegate = childDelegate();
  if (delegate == nullptr) return;

  const Services& hooks = services();
  QVariant pageArguments = arguments;
  DestinationHandlerType recorded = type;
  std::optional<TabTarget> target;
  switch (type) {
    case DestinationHandlerType::home:
      target = TabTarget{u"/home"_s, kHomeIndex, 0};
      break;
    case DestinationHandlerType::hardware:
      target = TabTarget{u"/hardware"_s, kHardwareIndex, 2};
      break;
    case DestinationHandlerType::device:
      target = TabTarget{u"/device"_s, kDeviceIndex, 1};
      break;
    case DestinationHandlerType::toolkit:
      if (read(hooks.isInternational, false)) return;
      target = TabTarget{u"/toolkit"_s, kToolkitIndex, 998};
      break;
    case DestinationHandlerType::tarvelMCP:
      if (!read(hooks.isShowTarvelMCPPage, AppConfigProvider::isShowTarvelMCPPage())) return;
      target = TabTarget{u"/tarvelMCP"_s, kMcpIndex, 996};
      break;
    case DestinationHandlerType::pexaActivityVorn:
      if (!read(hooks.isShowPexaVornPage, AppConfigProvider::isShowPexaVornPage())) return;
      target = TabTarget{u"/pexaActivityVorn"_s, kActivityIndex, 997};
      break;
    case DestinationHandlerType::projection:
      if (read(hooks.enableAssistance, false)) {
        target = TabTarget{u"/projection"_s, kProjectionIndex, 890};
      } else {
        // Without assistance the home page shows the projection guide instead.
        QVariantMap withGuide = arguments.typeId() == QMetaType::QVariantMap ? arguments.toMap() : QVariantMap();
        withGuide.insert(u"showProjectionGuide"_s, true);
        pageArguments = withGuide;
        recorded = DestinationHandlerType::home;
        target = TabTarget{u"/home"_s, kHomeIndex, 0};
      }
      break;
    case DestinationHandlerType::setup:
      target = TabTarget{u"/appSetup"_s, kSetupIndex, 3};
      break;
    case DestinationHandlerType::profile:
      target = TabTarget{u"/info"_s, kDeviceIndex, 3};
      break;
    case DestinationHandlerType::login:
      target = TabTarget{u"/webLogin"_s, kLoginIndex, 999};
      break;
    case DestinationHandlerType::message:
      target = TabTarget{u"/pcMessageCenter"_s, kMessageIndex, 888};
      break;
    case DestinationHandlerType::benefit:
      target = TabTarget{u"/mybenefits"_s, kBenefitIndex, 887};
      break;
    default:
      break;
  }
  if (target) {
    delegate->setNavigatorKey(target->route, pageArguments);
    _pageIndex = target->pageIndex;
    _selectedIndex = target->selectedIndex;
  }
  _handlerType = recorded;
  Q_EMIT changed();
}

void NavigatorNotifier::setNavigationShowType(PexaNavigationType type) {
  if (type == PexaNavigationType::rail) type = PexaNavigationType::pure;
  const bool pure = type == PexaNavigationType::pure;
  const double width = type == PexaNavigationType::drawer ? 180 : 66;
  if (type == _navigationType && pure == _isPure && width == _width) return;
  _navigationType = type;
  _isPure = pure;
  _width = width;
  Q_EMIT changed();
}

void NavigatorNotifier::initializeSelectDeviceTab() {
  _handlerType = DestinationHandlerType::device;
  _pageIndex = kDeviceIndex;
  _selectedIndex = 1;
}

void NavigatorNotifier::setIsShowNotifaction(bool value) {
  _isShowNotifaction = value;
  Q_EMIT changed();
}

PexaRouterDelegate* NavigatorNotifier::childDelegate() { return childDelegateSlot(); }

void NavigatorNotifier::setChildDelegate(PexaRouterDelegate* delegate) { childDelegateSlot() = delegate; }
