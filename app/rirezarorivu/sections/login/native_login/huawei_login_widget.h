#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "auth_token.h"
#include "login_error.h"

class QLabel;
class LoginViewController;
class VNEventSubscription;
class HuaweiLoginPageEvent;
namespace vn::toolkit {
class Timer;
}

// Where the view reaches beyond the sign-in view model. Each member has a working default.
struct HuaweiLoginServices {
  // The token of the account manager's registration record; none without one.
  std::function<std::optional<AuthToken>()> registrationToken;

  static HuaweiLoginServices& get();
  static void reset();
};

// The phone maker's quick sign-in view of the sign-in window: its native button offers the
// device's phone-maker account; one tap with the agreement accepted yields an authorisation code,
// with which the view signs in, adds an account, or registers one and signs it in. Where the
// platform has no such native button the area stays empty and nothing arrives. UI thread only.
class HuaweiLoginWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Params {
    bool autoLogin = false;
    // The window's agreement check (shows the agreement dialog when needed).
    std::function<QCoro::Task<bool>()> checkAgree;
    bool isAddAccount = false;
    // The window's current sign-in kind is this one.
    bool isSelected = false;
    // The device has no phone-maker account signed in.
    std::function<void()> onNotSignedIn;
  };

  explicit HuaweiLoginWidget(Params params, QWidget* parent = nullptr);
  ~HuaweiLoginWidget() override;

  // The window's choices change while the view lives.
  void setAutoLogin(bool value) { _params.autoLogin = value; }
  void setSelected(bool value) { _params.isSelected = value; }
  bool isSelected() const { return _params.isSelected; }

  // The native view exists: its controller (owned by the native view) and its messages.
  void onNativeViewCreated(LoginViewController* controller);
  // One message of the native view, a JSON object {"method", "data"}; anything else is dropped.
  void handleNativeMessage(const QString& message);

  const QString& phoneNumber() const { return _phoneNumber; }
  const QString& authCode() const { return _authCode; }
  bool skipNextSuccess() const { return _skip; }
  bool fallbackToMobile() const { return _fallback; }
  // The sign-in with the code now held, awaited (what a "loginSuccess" starts).
  QCoro::Task<> loginByAuthCode();

 Q_SIGNALS:
  // Close the sign-in page with this result.
  void closeLoginPage(bool result);

 private:
  void handleState(const QString& method, const QVariant& data);
  void handleResult(const QString& method, const QVariant& data);
  void handlePageEvent(const HuaweiLoginPageEvent& event);
  QCoro::Task<> agreeAndLogin();
  QCoro::Task<> loginByAuth();
  void toast(const QString& text);
  void clearRunningMark();
  void updateTexts();

  Params _params;
  QString _authCode;
  QString _phoneNumber;
  QPointer<LoginViewController> _controller;
  bool _skip = true;
  bool _fallback = true;
  QLabel* _phoneLabel = nullptr;
  QLabel* _bindLabel = nullptr;
  QWidget* _button = nullptr;
  std::shared_ptr<VNEventSubscription> _subscription;
  std::unique_ptr<vn::toolkit::Timer> _phoneTimer;
};
