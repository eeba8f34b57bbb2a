#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>

#include <qcoro/qcorotask.h>

#include "native_helper.h"

// Starts a sign-in through the messenger's desktop app and signs in with the code the app hands
// back. Each owner (the web sign-in page, the sign-in window) makes its own and disposes it when
// it ends. UI thread of the main window only.
class WechatNativeLogin final : public WeChatAppCallListener {
  Q_OBJECT

 public:
  explicit WechatNativeLogin(QObject* parent = nullptr);
  ~WechatNativeLogin() override;

  // Registers once for the messenger app's callbacks. The arguments say how a returned code is
  // used: `autoLogin` is the owner's keep-signed-in choice, `isAddAccount` adds the account
  // instead of signing in, and `onSignedIn` runs after a code signed in or added an account.
  void init(bool autoLogin = false, QWidget* context = nullptr, bool isAddAccount = false,
            std::function<void()> onSignedIn = {});
  bool isRegistered() const { return _registered; }

  // Asks the native side whether the messenger app is installed, then starts its sign-in, or
  // shows "Please Install Wechat".
  QCoro::Task<> handleWechatLoginTap();
  // A toast in the root context; nothing for an empty text.
  void showToast(const QString& text);
  // Unregisters; the object may be destroyed afterwards.
  void dispose();

  void onWechatLoginResult(const QString& code) override;
  // The sign-in with a returned code, awaited (what onWechatLoginResult starts).
  QCoro::Task<> signInWithCode(QString code);

 Q_SIGNALS:
  void changed();

 private:
  bool _registered = false;
  bool _autoLogin = false;
  bool _isAddAccount = false;
  QPointer<QWidget> _context;
  std::function<void()> _onSignedIn;
};
