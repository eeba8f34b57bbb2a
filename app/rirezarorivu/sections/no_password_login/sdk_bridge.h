#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "passless_bridge_platform.h"

class QWidget;

// Who is signed in, as the password-free sign-in answers tell the local library.
struct SdkBridgeAccount {
  QString name;
  QString accessToken;
  QString userId;
  QString avatar;
};

// What the bridge reaches beyond the plug-in. Each hook has a working default.
struct SdkBridgeServices {
  // The signed-in account; none unless the account manager reports a successful sign-in.
  std::function<std::optional<SdkBridgeAccount>()> signedInAccount;
  // The app version text ("" before it is known).
  std::function<QString()> appVersion;
  // The account API's host, inside "auth_uri".
  std::function<QString()> accountApiHost;
  // Shows, raises and focuses the main window (errors are the hook's own).
  std::function<void()> bringWindowToFront;
  // Shows the consent dialog; the returned widget is closed and deleted to pop it.
  std::function<QWidget*(std::function<void()> onAgree, std::function<void()> onCancel)> showAuthDialog;

  static SdkBridgeServices& get();
  static void reset();
};

// Connects the local password-free sign-in library (through its plug-in) to the signed-in
// account: tells it who is signed in, answers its requests, and asks the user before another
// program signs in with this account. Main window only; UI thread only.
class SdkBridge final : public QObject {
  Q_OBJECT

 public:
  static SdkBridge& instance();

  bool isLoaded() const { return _loaded; }
  bool isDialogShowing() const { return !_dialog.isNull(); }

  // True at once when loaded; otherwise asks the plug-in, which answers 0 when the library is
  // ready. A failure of the call counts as no answer.
  QCoro::Task<bool> init();
  QCoro::Task<bool> ensureAndSendLoginWhenLoggedIn();
  // 1001, once per account name and token.
  void sendLogin();
  void sendAuth(bool confirm);
  void sendLogout();
  void unload();

  void _onSdkEvent(const QVariantMap& event);

  // The payload texts as the library receives them.
  QString loginPayload(const SdkBridgeAccount& account) const;
  QString authPayload(bool confirm) const;

  // Back to the state at creation (tests).
  void resetForTest();

 private:
  SdkBridge() = default;
  void post(qint64 eventId, QString payload);
  void showDialog();
  QString authUri() const;

  PasslessBridge _plugin;
  bool _loaded = false;
  bool _listening = false;
  std::optional<QString> _lastLoginKey;
  QPointer<QWidget> _dialog;
};
