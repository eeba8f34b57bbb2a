#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <QtWidgets/QWidget>

#include <optional>

#include "setup_anchor.h"
#include "vn_event_bus.h"

// The event classes of the shell. Each is an immutable record; its class is its topic on
// VNEventBus. `context` is the widget the request came from; it may be gone by delivery.

enum class LoginMode { login, register_, attach };
enum class LoginReqEventType { login, closeWindow };

// Asks for the sign-in page.
class LoginRequestEvent final : public VNEvent {
 public:
  LoginRequestEvent(QWidget* context, LoginMode loginMode, std::optional<LoginReqEventType> type = {},
                    bool force = false)
      : context(context), loginMode(loginMode), type(type), force(force) {}

  QPointer<QWidget> context;
  LoginMode loginMode;
  std::optional<LoginReqEventType> type;
  bool force;
};

// Asks to sign the account out; reason "manual_exit" for a user's sign-out,
// "token_refresh_logout" after a refused token refresh.
class ExitAccountEvent final : public VNEvent {
 public:
  ExitAccountEvent(QWidget* context, QString reason, bool clearPasswordData = false)
      : context(context), reason(std::move(reason)), clearPasswordData(clearPasswordData) {}

  QPointer<QWidget> context;
  QString reason;
  bool clearPasswordData;
};

// An account switch has finished.
class SwitchAccountEvent final : public VNEvent {
 public:
  SwitchAccountEvent(QWidget* context, bool success) : context(context), success(success) {}

  QPointer<QWidget> context;
  bool success;
};

// A sign-in has finished.
class LoginAccountEvent final : public VNEvent {
 public:
  LoginAccountEvent(QWidget* context, bool success, bool needRedirect = false)
      : context(context), success(success), needRedirect(needRedirect) {}

  QPointer<QWidget> context;
  bool success;
  bool needRedirect;
};

enum class ExceptionEventType { networkFailure, badCertificate, none };
enum class ExceptionDesc { networkNormal, ignoreCertificate };

// The network state of the whole app.
class ExceptionEvent final : public VNEvent {
 public:
  explicit ExceptionEvent(ExceptionEventType type = ExceptionEventType::none,
                          std::optional<ExceptionDesc> desc = std::nullopt)
      : type(type), desc(desc) {}

  ExceptionEventType type;
  std::optional<ExceptionDesc> desc;
};

enum class HostDetailExpandSource { none, deviceSearch };

// Opens or closes a host's detail panel.
class HostDetailExpandEvent final : public VNEvent {
 public:
  explicit HostDetailExpandEvent(bool expand, HostDetailExpandSource source = HostDetailExpandSource::none)
      : expand(expand), source(source) {}

  bool expand;
  HostDetailExpandSource source;
};

// Refreshes the home page's permission panel: source 1 after a service-link state change, 0 when
// the main window was activated.
class HomePermissionEvent final : public VNEvent {
 public:
  explicit HomePermissionEvent(int source) : source(source) {}

  int source;
};

// Scrolls the settings window to a place.
class SetupLocationEvent final : public VNEvent {
 public:
  explicit SetupLocationEvent(SetupAnchor anchor) : anchor(anchor) {}

  SetupAnchor anchor;
};

// A token refresh was refused and the account must sign out.
class TokenRefreshLogout final : public VNEvent {};

// Asks for the messenger binding dialog.
class WechatBindingRequest final : public VNEvent {
 public:
  WechatBindingRequest(QWidget* context, QString source, bool hideNolongerTips, bool force)
      : context(context), source(std::move(source)), hideNolongerTips(hideNolongerTips), force(force) {}

  QPointer<QWidget> context;
  QString source;
  bool hideNolongerTips;
  bool force;
};

enum class WebLoginPageEventType { disposeState };

// Tells the embedded web sign-in page to release its web view.
class WebLoginPageEvent final : public VNEvent {
 public:
  explicit WebLoginPageEvent(WebLoginPageEventType type, std::optional<QVariantMap> data = std::nullopt)
      : type(type), data(std::move(data)) {}

  WebLoginPageEventType type;
  std::optional<QVariantMap> data;
};

// Asks the search tab to move on.
class SearchEvent final : public VNEvent {
 public:
  explicit SearchEvent(bool jumpNext) : jumpNext(jumpNext) {}

  bool jumpNext;
};

enum class NetworkConnectivity { none, wifi, ethernet, mobile, other };

// The network interface changed; `toMobile` when it changed from another kind to mobile data.
class NetworkChangeEvent final : public VNEvent {
 public:
  NetworkChangeEvent(NetworkConnectivity type, bool toMobile) : type(type), toMobile(toMobile) {}

  NetworkConnectivity type;
  bool toMobile;
};

// The account's team changed.
class TeamChangeEvent final : public VNEvent {};

enum class NetworkFailureType { connectionError };

// A request reached no server; the network checker follows these under
// "network-connection-error".
class NetworkFailureEvent final : public VNEvent {
 public:
  explicit NetworkFailureEvent(NetworkFailureType type = NetworkFailureType::connectionError) : type(type) {}

  NetworkFailureType type;
};

// "ExceptionEventType.networkFailure" and so on.
QString toString(ExceptionEventType type);
QString toString(ExceptionDesc desc);
QString toString(WebLoginPageEventType type);
