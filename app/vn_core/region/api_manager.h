#pragma once

#include <QtCore/QString>
#include <QtCore/QVariantList>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "bool_value_notifier.h"
#include "i_vn_rpc_listeners.h"
#include "region_config.h"
#include "web_login_account.h"

// The regional front of the international edition. init() sets the international flag, asks
// the location API for this client's region and its hosts, and hands the hosts to the local
// service (right away when it is connected, else at its first connection). The same class builds
// the web sign-in address and completes a web sign-in from the browser's callback. All state is
// engine-wide; everything runs on the engine's event loop.
//
// Web sign-in states: idle (both notifiers false) -> signing in (isLoggingInNotifier true) ->
// signed in (both false, LoginAccountEvent published) or failed (showLoginErrorNotifier true,
// isLoggingInNotifier false). The sign-in page resets the error before it opens the browser.
class ApiManager final : public IVNRPCStateListener {
 public:
  static QCoro::Task<> init();
  // The cached configuration, else the result of a new lookup (none when it fails).
  static QCoro::Task<std::optional<RegionConfig>> getRegionConfig();

  // The service link's status callback: at the first connection (state 1, three or more
  // arguments) after init, writes base/is_overseas = "1" and hands over the cached hosts.
  void callbackVNRPCStateNotify(int state, const QVariantList& args) override;

  static QCoro::Task<QString> getCurrentWebLoginUrl();
  // "https://<passport>/global/login/oauth?redirect_uri=...&state=..."; empty when the region,
  // its passport host or this client's id is unknown.
  static QCoro::Task<QString> getWebLoginUrl();
  // 10 characters of [a-zA-Z0-9] from a cryptographically secure generator.
  static QString generateNonce();

  // A sign-in code is exchanged only when the callback's "state" is one this app handed out in
  // a sign-in address within the last 10 minutes; each state counts once. Anything else is
  // refused before a request goes out, and the user stays as they were.
  static QCoro::Task<> handleWebLoginCallback(QString text);
  // Keeps `stateValue` (decoded) as the state of a sign-in just started; the address builder
  // calls it each time it hands out an address.
  static void rememberSignInState(const QString& stateValue);
  static constexpr qint64 kSignInStateLifetimeMs = 10 * 60 * 1000;
  static QCoro::Task<> parseQuery(RegionConfig config, QString text);
  static QCoro::Task<> getGrantToken(QString clientApi, QString code, QString authServer);
  static QCoro::Task<> publishLoginSuccess(QString accountName);

  static void showLoginError();
  static void resetLoginError();

  // The international flag.
  static bool isOverseas();
  static BoolValueNotifier& isLoggingInNotifier();
  static BoolValueNotifier& showLoginErrorNotifier();
  static std::optional<RegionConfig> cachedRegionConfig();

  // The account subsystem's side of a web sign-in.
  static void setWebLoginAccount(std::shared_ptr<IWebLoginAccount> account);

  // `name` ("code", "auth_server") from a callback: the query of the address, the query with
  // commas as separators, or a bare list of name=value pieces split at "," and "&".
  static QString queryParameter(const QString& text, const QString& name);

  // Back to the state before init (for tests; the engine never calls it).
  static void reset();

 private:
  static QCoro::Task<std::optional<RegionConfig>> _getRegionConfig();
  static bool _checkAndUpdateOverseasApiConfig(const RegionConfig& config);
  static void _endWithError();
};
