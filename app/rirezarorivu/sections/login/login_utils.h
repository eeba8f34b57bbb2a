#pragma once

#include <QtCore/QString>

#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

// The named arguments of the web sign-in page's address.
struct LoginUrlOptions {
  bool isAddAccount = false;
  std::optional<QString> loginType;
  std::optional<QString> theme;
  std::optional<QString> token;
  bool useToken = false;
};

// The sign-in helpers of the screens and the start-up code. UI thread only.
class LoginUtils final {
 public:
  LoginUtils() = delete;

  // The automatic sign-in when the network is back; nothing while an account is signed in.
  static QCoro::Task<> doAutoLogin(QWidget* context);
  // The web sign-in page's address: `url` with the app's common parameters and the page's own.
  // The token goes in only with `useToken`, and is never logged.
  static QCoro::Task<QString> urlHandler(QString url, const QWidget* context, LoginUrlOptions options = {});
  // After the phone maker's sign-in widget signed in: the sign-in event and the service's note of
  // the account; nothing while adding an account.
  static void loginSendAccountEvent(bool autoLogin, QWidget* context, bool isAddAccount);

  // `url` with `parameters` (already encoded "k=v" pairs) added to the query of its fragment
  // when it has one (the page routes inside the fragment), else to its own query; a name that
  // query holds already keeps its place and takes the later value.
  static QString addQueryParameters(const QString& url, const QStringList& parameters);
};
