#include "navigator_utils.h"

#include <QtCore/QPointer>
#include <QtCore/QUrlQuery>
#include <QtCore/QVariantMap>
#include <QtWidgets/QWidget>

#include <exception>

#include "app_config_provider.h"
#include "app_window_base_model.h"
#include "app_window_manager.h"
#include "navigator_notifier.h"
#include "setup_anchor.h"
#include "vn_event_bus.h"
#include "vn_logger.h"
#include "web_page_events.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Dart's Uri.parse refuses little; this refuses what Qt cannot take apart.
QUrl parseUri(const QString& text) {
  if (text.isEmpty()) return {};
  const QUrl uri(text, QUrl::StrictMode);
  return uri.isValid() ? uri : QUrl();
}

bool isAppScheme(const QString& scheme) { return scheme == u"vncc"_s || scheme == u"vornic"_s; }

bool international() {
  const auto& hook = NavigatorNotifier::services().isInternational;
  return hook ? hook() : false;
}

bool showTarvelMCPPage() {
  const auto& hook = NavigatorNotifier::services().isShowTarvelMCPPage;
  return hook ? hook() : AppConfigProvider::isShowTarvelMCPPage();
}

QString queryValue(const QUrl& uri, const QString& name) {
  return QUrlQuery(uri).queryItemValue(name, QUrl::FullyDecoded);
}

}  // namespace

NavigatorUtils::Services& NavigatorUtils::services() {
  static Services hooks;
  return hooks;
}

void NavigatorUtils::resetServices() { services() = Services(); }

bool NavigatorUtils::isBlacklistUri(const QUrl& uri) {
  return uri.path().contains(u"/vncc-mobile-web/blacklist.html"_s);
}

bool NavigatorUtils::canHandleUrl(const QString& text) {
  const QUrl uri = parseUri(text);
  if (!uri.isValid()) return false;
  return isAppScheme(uri.scheme()) || isBlacklistUri(uri);
}

QCoro::Task<> NavigatorUtils::handleRouteJump(QString text, QWidget* context, int targetSelf) {
  const QUrl uri = parseUri(text);
  if (!uri.isValid()) co_return;
  if (!isAppScheme(uri.scheme()) && !isBlacklistUri(uri)) {
    VnLogger::info(
        u"[navigator_utils] [handleRouteJump] cannot open in app, because originalUri.scheme is not expected, "
        "and _isBlacklistUri is false"_s);
    co_return;
  }
  const QPointer<QWidget> guarded(context);
  try {
    if (AppWindowManager::share().isSubWindow()) {
      auto jump = _handleSubWindowJump(uri, targetSelf);
      co_await std::move(jump);
      co_return;
    }
    if (guarded.isNull()) {
      VnLogger::info(u"[navigator_utils] [handleRouteJump] context is null, cannot proceed with main window jump"_s);
      co_return;
    }
    _handleMainWindowJump(uri, guarded, text);
  } catch (const std::exception& error) {
    VnLogger::error(u"[navigator_utils] [handleRouteJump] error: "_s + QString::fromUtf8(error.what()));
  } catch (...) {
    VnLogger::error(u"[navigator_utils] [handleRouteJump] error: unknown"_s);
  }
}

QCoro::Task<> NavigatorUtils::_handleSubWindowJump(QUrl uri, int targetSelf) {
  const QString show = u"mainWindowShow"_s;
  auto showing = AppWindowManager::share().sendMessageToMain(show);
  co_await std::move(showing);
  const AppWindowBaseModel model(false, u"badgeMessageNotify"_s, u"NotifyMessage"_s, u"-1"_s, false);
  QCborMap request = model.toJsonFullMap();
  request.insert(u"url"_s, uri.toString());
  request.insert(u"targetSelf"_s, targetSelf);
  const QString route = u"handleUrlRoute"_s;
  auto routing = AppWindowManager::share().sendMessageToMain(route, request);
  co_await std::move(routing);
}

void NavigatorUtils::_handleMainWindowJump(const QUrl& uri, QWidget* context, const QString& text) {
  if (isBlacklistUri(uri)) {
    onJumptoBlacklist(context, text);
    return;
  }
  QVariantMap arguments;
  for (const auto& [name, value] : QUrlQuery(uri).queryItems(QUrl::FullyDecoded)) arguments.insert(name, value);
  if (!isAppScheme(uri.scheme())) return;
  const QString key = uri.scheme() + u"://"_s + uri.host() + uri.path();

  using Type = DestinationHandlerType;
  const auto is = [&key](std::initializer_list<const char16_t*> keys) {
    for (const char16_t* candidate : keys) {
      if (key == QStringView(candidate)) return true;
    }
    return false;
  };
  if (is({u"vncc://device", u"vncc://goto_device_list", u"vornic://goto_device_list"})) {
    NavigatorNotifier::changeTab(context, Type::device, arguments);
  } else if (is({u"vncc://home", u"vncc://goto_home", u"vornic://goto_home"})) {
    NavigatorNotifier::changeTab(context, Type::home, arguments);
  } else if (is({u"vncc://hardware"})) {
    NavigatorNotifier::changeTab(context, Type::hardware, arguments);
  } else if (is({u"vncc://settings", u"vncc://goto_settings", u"vornic://goto_settings"})) {
    NavigatorNotifier::changeTab(context, Type::setup, arguments);
  } else if (is({u"vncc://toolkit", u"vncc://goto_tools_web", u"vornic://goto_tools_web"})) {
    const QString target = queryValue(parseUri(text), u"target"_s);
    arguments.insert(u"targetName"_s, target.isEmpty() ? u"recommend"_s : target);
    NavigatorNotifier::changeTab(context, Type::toolkit, arguments);
    if (!international()) VNEventBus::publish(WebToolkitEvent(WebviewCommonEventType::loadUrl));
  } else if (is({u"vncc://mcp"})) {
    NavigatorNotifier::changeTab(context, Type::tarvelMCP, arguments);
    if (showTarvelMCPPage()) VNEventBus::publish(WebMcpEvent(WebviewCommonEventType::loadUrl));
  } else if (is({u"vncc://goto_message_center", u"vornic://goto_message_center"})) {
    const bool toDevices = !queryValue(uri, u"remoteid"_s).isEmpty() &&
                           queryValue(uri, u"action"_s) == u"goto_device_list"_s;
    NavigatorNotifier::changeTab(context, toDevices ? Type::device : Type::message, arguments);
  } else if (is({u"vncc://blacklist", u"vornic://goto_blacklist"})) {
    onJumptoBlacklist(context, text);
  }
  // "vncc://vornlight" opens a page only in the narrow layout, which the desktop never shows.
}

void NavigatorUtils::onJumptoBlacklist(QWidget* context, const QString& text) {
  const QString tab = queryValue(parseUri(text), u"tab"_s);
  // The desktop window always lays out wide.
  const SetupAnchor anchor{SetupNavigationHandlerType::safe, SetupAnchorNames::locakAccessRestriction};
  NavigatorNotifier::changeTab(context, DestinationHandlerType::setup, QVariant::fromValue(anchor));
  if (services().showBlacklistDialog) services().showBlacklistDialog(context, tab);
}
