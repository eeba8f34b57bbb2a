#pragma once

#include <QtCore/QPointer>
#include <QtCore/QVariant>

#include <stdexcept>

#include "bool_value_notifier.h"
#include "pexa_navigator.h"

class PexaRouterDelegate;
class QWidget;

// Asked for the root context before the engine's first page exists.
class AppContextUnavailable final : public std::logic_error {
 public:
  AppContextUnavailable() : std::logic_error("Global.appContext: the engine has no page yet") {}
};

// A value that waits for a later step; `changed` fires on every replacement.
class VariantNotifier final : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  const QVariant& value() const { return _value; }
  void setValue(QVariant value);

 Q_SIGNALS:
  void changed();

 private:
  QVariant _value;
};

// The app globals of one engine (the main window or one sub-window engine; engines are processes,
// so nothing here is shared between them). Everything runs on the engine's UI thread.
class Global final {
 public:
  Global() = delete;

  // The height of the app's own window title bar.
  static constexpr int windowTitleBarHeight = 32;

  // The home router delegate: "homeDelegate" of the main window's root page, or the sub-window's
  // root delegate. The root context is found through it.
  static void setHomeRouterDelegate(PexaRouterDelegate* delegate);
  static PexaRouterDelegate* homeRouterDelegate();

  // The root context: the home router delegate's current navigator, else the navigator of
  // navigatorKey(). Throws AppContextUnavailable before either exists.
  static QWidget* appContext();
  // The same, none in place of the error.
  static QWidget* appContextOrNull();
  // Made at first use: the home router delegate's key when there is one then, else a new key.
  static PexaNavigatorKeyPtr navigatorKey();

  // The app-wide international flag: off by default; on once this engine was started as the
  // overseas edition or the region initialisation chose the overseas services. It hides what
  // exists only at home (cloud recording, the AI report, the diagnosis upload).
  static bool isInternational();
  static void setInternational(bool on);

  // True while the app is leaving; the web-view windows close themselves on it.
  static BoolValueNotifier& isExitApp();
  // An ad tapped before sign-in, handled once the sign-in is done; invalid when none waits.
  static VariantNotifier& needHandleAdvInfoBeforeLogin();
  // The desktop window always lays out wide: the flag turns landscape at its first use and nothing
  // turns it back.
  static bool isLandscape();
  // Forces the flag (tests of the narrow frame, which the desktop never shows).
  static void setLandscapeForTest(bool landscape);

  // True only in the USB-over-IP helper process ("--mod=remote_plugin" as the first argument).
  // Set once at start-up; several steps are skipped while it is set.
  static bool isRemotePlugin();
  static void setRemotePlugin(bool on);

  // Back to the start state (tests).
  static void resetForTest();
};
