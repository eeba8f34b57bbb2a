#pragma once

#include <QtCore/QLocale>
#include <QtCore/QString>

#include <functional>
#include <optional>
#include <variant>

#include "shell_events.h"

// What the interceptors publish on the app event bus.
using InterceptorEvent = std::variant<ExceptionEvent, TokenRefreshLogout, NetworkFailureEvent>;

// What the interceptors need of the shell, the settings, the locale and the account layer.
// Start-up points each hook at its owner (the event bus, VNRcConfig, the locale controller, the
// account manager and store, the helper mode's login record); until then each has a harmless
// default, listed beside it.
struct InterceptorServices {
  // Where the events go. Default: VNEventBus.
  std::function<void(const InterceptorEvent&)> publish;
  // This PC's client id (main window: the account manager's; sub-window: VNWindowInfo's).
  // Default: empty.
  std::function<QString()> clientId;
  // Reads and clears the account-changed flag. Default: false.
  std::function<bool()> takeAccountChanged;
  // Sets the current account's login state to failure. Default: nothing.
  std::function<void()> setLoginStateFailure;
  // The UI locale, none when unset. Default: none.
  std::function<std::optional<QLocale>()> currentLocale;
  // VNRcConfig.certificateVerify. Default: true.
  std::function<bool()> certificateVerify;
  // The USB-over-IP helper mode and its login token. Default: off, empty.
  std::function<bool()> isUsbIpHelperMode;
  std::function<QString()> usbIpToken;

  static InterceptorServices& hooks();
  // Every hook back to its default.
  static void reset();

  // The hooks with their defaults applied.
  static void publishEvent(const InterceptorEvent& event);
  static QString getClientId();
  static bool consumeAccountChanged();
  static void markLoginFailure();
  static std::optional<QLocale> locale();
  static bool verifyCertificates();
  static bool usbIpHelperMode();
  static QString usbIpLoginToken();
};
