#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <qcoro/qcorotask.h>

#include <optional>

#include "arguments.h"

// The listener interface of the messenger app's callbacks: the native side reports the end of a
// messenger sign-in with "wechatLoginResult" {"code"} on "vnMethodChannel", and NativeHelper
// hands the code to every live listener.
class WeChatAppCallListener : public QObject {
 public:
  using QObject::QObject;

  // The messenger app signed its user in and gave this authorisation code (never empty).
  virtual void onWechatLoginResult(const QString& code) { Q_UNUSED(code); }
};

// The main window's end of the runner's seven "com.pexa/..." channels, and the app's few calls into
// the runner (the pending URL schemes, the native frame's dark mode). Main window engine only.
class NativeHelper final {
 public:
  NativeHelper() = delete;

  static constexpr const char16_t* kLifecycleChannel = u"com.pexa/lifecycle";
  static constexpr const char16_t* kFastcodeChannel = u"com.pexa/fastcode_channel";
  static constexpr const char16_t* kScreenChangeChannel = u"com.pexa/screen_change_channel";
  static constexpr const char16_t* kSeamlessTaskbarChannel = u"com.pexa/seamless_taskbar_channel";
  static constexpr const char16_t* kUpdateVersionChannel = u"com.pexa/update_version_channel";
  static constexpr const char16_t* kWebLoginChannel = u"com.pexa/web_login_channel";
  static constexpr const char16_t* kWindowThemeChannel = u"com.pexa/window_theme_channel";
  // The app's own channel; the native side calls "wechatLoginResult" on it.
  static constexpr const char16_t* kVnMethodChannel = u"vnMethodChannel";

  // Installs the lifecycle handler, then takes the URL schemes that came before it (not awaited).
  static void handleAppTerminate();
  // Installs the fast-code, screen, seamless task bar, update, web sign-in and messenger handlers.
  static void handleWindowsEvent();
  // The messenger handler alone (part of handleWindowsEvent).
  static void handleWeChatAppCalls();
  // Runs pending fast-control arguments 3 s later; called at each "client signed in" report.
  static void handleShortcutConnect();
  // Sends "setDarkMode" only when the flag or the colour without its alpha changed.
  static QCoro::Task<> setWindowDarkMode(bool dark, quint32 color);

  static void addWeChatAppListener(WeChatAppCallListener* listener);
  static void removeWeChatAppListener(WeChatAppCallListener* listener);
  static qsizetype weChatAppListenerCount();

  // What each channel's handler answers: "finish", or nothing for an unknown lifecycle method.
  static QCoro::Task<QVariant> _handleNativeCalls(QString method, QVariant arguments);
  static QCoro::Task<QVariant> _handleWindowsCall(QString channel, QString method, QVariant arguments);
  // "wechatLoginResult" {"code": text}: tells the messenger listeners; "finish", or nothing for
  // another method or a call without a code.
  static QCoro::Task<QVariant> _handleWeChatAppCall(QString method, QVariant arguments);
  static QCoro::Task<> _handleUrlSchemePayload(QVariant payload);
  static QCoro::Task<> _consumePendingUrlSchemes();
  static QCoro::Task<> _dockIconClicked();
  static QString _feedbackAddress();

  static int currentForegroundWindowIndex();
  static bool hasPendingFastControl();
  // Back to the start state, without the channel handlers installed above (tests).
  static void resetForTest();
};
