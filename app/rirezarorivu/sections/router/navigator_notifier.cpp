#include "navigator_notifier.h"

#include <QtCore/QHash>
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

// The page and the two indices of each destination that has a page.
std::optional<TabTarget> tabTarget(DestinationHandlerType type) {
  using Type = DestinationHandlerType;
  using N = NavigatorNotifier;
  static const QHash<Type, TabTarget> targets = {
      {Type::home, {u"/home"_s, N::kHomeIndex, 0}},
      {Type::hardware, {u"/hardware"_s, N::kHardwareIndex, 2}},
      {Type::device, {u"/device"_s, N::kDeviceIndex, 1}},
      {Type::toolkit, {u"/toolkit"_s, N::kToolkitIndex, 998}},
      {Type::tarvelMCP, {u"/tarvelMCP"_s, N::kMcpIndex, 996}},
      {Type::pexaActivityVorn, {u"/pexaActivityVorn"_s, N::kActivityIndex, 997}},
      {Type::projection, {u"/projection"_s, N::kProjectionIndex, 890}},
      {Type::setup, {u"/appSetup"_s, N::kSetupIndex, 3}},
      {Type::profile, {u"/info"_s, N::kDeviceIndex, 3}},
      {Type::login, {u"/webLogin"_s, N::kLoginIndex, 999}},
      {Type::message, {u"/pcMessageCenter"_s, N::kMessageIndex, 888}},
      {Type::benefit, {u"/mybenefits"_s, N::kBenefitIndex, 887}},
  };
  const auto found = targets.constFind(type);
  if (found == targets.constEnd()) return std::nullopt;
  return *found;
}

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
  // Destinations offered only under a condition; when it fails nothing happens at all.
  if (type == DestinationHandlerType::toolkit && read(hooks.isInternational, false)) return;
  if (type == DestinationHandlerType::tarvelMCP &&
      !read(hooks.isShowTarvelMCPPage, AppConfigProvider::isShowTarvelMCPPage())) {
    return;
  }
  if (type == DestinationHandlerType::pexaActivityVorn &&
      !read(hooks.isShowPexaVornPage, AppConfigProvider::isShowPexaVornPage())) {
    return;
  }

  QVariant pageArguments = arguments;
  DestinationHandlerType recorded = type;
  std::optional<TabTarget> target = tabTarget(type);
  if (type == DestinationHandlerType::projection && !read(hooks.enableAssistance, false)) {
    // Without assistance the home page shows the projection guide instead.
    QVariantMap withGuide = arguments.typeId() == QMetaType::QVariantMap ? arguments.toMap() : QVariantMap();
    withGuide.insert(u"showProjectionGuide"_s, true);
    pageArguments = withGuide;
    recorded = DestinationHandlerType::home;
    target = tabTarget(DestinationHandlerType::home);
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
