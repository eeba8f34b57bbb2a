#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "ad/ad_engine.h"
#include "destination_handler_type.h"
#include "pexa_navigation_type.h"
#include "plugin_type.h"
#include "system_type.h"

class HostManagerVm;
class QObject;
class QWidget;
class SearchProvider;
class VNHost;
struct SearchHostModel;

// What the search screens reach outside the engine. Each hook defaults to the program's own call
// where its owner has landed; tests and the device page fill in the rest. UI thread only.
struct SearchPageServices {
  // The app-wide engine; none before the provider scope holds one.
  std::function<SearchProvider*()> provider;
  std::function<bool()> isSignedIn;
  // "" while nobody is signed in.
  std::function<QString()> userId;
  std::function<PexaNavigationType()> navigationType;
  std::function<void(QWidget* context, DestinationHandlerType type)> changeTab;
  std::function<void(const QString& page, const QString& action, const QString& value)> track;
  // Publishes the sign-in request of the prompt.
  std::function<void(QWidget* context)> requestLogin;

  // Checks before a session, the same as the host list's.
  std::function<QString()> ownFastcode;
  std::function<bool(SystemType platform)> checkPlatforms;
  std::function<bool(PluginType type)> checkPlugin;
  std::function<QCoro::Task<bool>(QWidget* context)> checkMobileNetwork;
  std::function<QCoro::Task<bool>(QWidget* context)> singlePointCheck;
  std::function<void(QWidget* context)> showConnectSelfAlert;
  // Opens a session window; `visitCode` only for a partner-ID host built from the bare ID.
  std::function<void(std::shared_ptr<VNHost> host, PluginType type, std::optional<QString> visitCode)> openSession;
  // Keeps the typed verification code for the opener (protected at rest).
  std::function<QCoro::Task<>(QString code)> saveInputCheckCode;
  // Switches the input method of a code field (true: English while it has the focus).
  std::function<void(bool hasFocus)> changeInputMethod;

  // The device page: the host list view model it shows, and switching the page area to "/device"
  // with the rail on the device destination.
  std::function<HostManagerVm*()> hostManagerVm;
  std::function<void(QWidget* context)> openDevicePage;
  // A hardware hit: the hardware page on the device's tab and page with the device selected.
  std::function<QCoro::Task<>(QWidget* context, std::shared_ptr<SearchHostModel> hit)> openHardware;

  // The foot of the result body: the hot-search ad and the key-hint strip of the device page's
  // widgets. None: no such row.
  std::function<QWidget*(QWidget* parent)> hotAd;
  std::function<QWidget*(bool onlyHelpLink, QWidget* parent)> controlTip;
  // Starts the top bar's scheduled loading of the search-bar ad again (after the panel's first frame).
  std::function<void()> reloadSearchAd;
  // The search-bar ad the top bar holds (none: no ad), the watch that calls `onChange` in
  // `receiver`'s life whenever the top bar's ad or its close mark changes (an empty connection
  // without a top bar), the advertising-message setting, and whether the user closed the ad this run.
  std::function<std::optional<AdvertisementInfo>()> searchAdInfo;
  std::function<QMetaObject::Connection(QObject* receiver, std::function<void()> onChange)> watchSearchAd;
  std::function<bool()> advertMessage;
  std::function<bool()> isSearchAdClosed;
  // After a click on the ad: the next one from the cache. The ad's close mark.
  std::function<void()> takeNextSearchAd;
  std::function<void()> closeSearchAd;
  // Whether the top bar moves its search box aside for smart hardware (with the alignment flag).
  std::function<bool()> isShowSmartHardwareInSetting;

  static SearchPageServices& hooks();
  // Every hook back to its default.
  static void reset();
};
