#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

// What the notification settings reach outside the settings model: the sign-in state and the
// account's product group, the edition, the messenger binding answer, the app's requests on the
// event bus, the back end and the browser. Tests replace them.
struct MessageSetupServices {
  std::function<bool()> signedIn;
  // The signed-in account's service product group ("personal", ...); empty when none.
  std::function<QString()> productGroup;
  std::function<bool()> international;
  // The cached answer whether the account has bound the messenger service account.
  std::function<bool()> wechatBound;
  std::function<void(QWidget* context)> requestLogin;
  std::function<void(QWidget* context)> requestWechatBinding;
  // The back end's device online/offline messenger notices; the answer is not used.
  std::function<QCoro::Task<>(bool enable)> sendWechatNotify;
  std::function<void(const QUrl& address)> openBrowser;

  static MessageSetupServices defaults();
  static MessageSetupServices& current();
  // A personal account outside the international edition: the messenger security notices apply.
  static bool personalAtHome();
};
