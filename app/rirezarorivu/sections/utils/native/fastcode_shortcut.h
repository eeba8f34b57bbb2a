#pragma once

#include <QtCore/QString>

class QWidget;

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "arguments.h"
#include "plugin_type.h"

// What a fast-control start and its shortcut use of other subsystems. The defaults reach the
// landed managers; the account manager and the sign-in guide's dialog are not here yet, so the
// account comes from the shell's AppAccount seam and the dialog is drawn by the installed hook.
class FastcodeShortcutServices {
 public:
  virtual ~FastcodeShortcutServices() = default;

  // The shell helper's shortcut call; false when it refused.
  virtual QCoro::Task<bool> createShortcut(QString shortcutPath, QString targetPath, QString workingDir,
                                           QString arguments, QString iconPath);
  // The signed-in account's name; empty without one.
  virtual QString currentAccountName();
  // Opens `pluginType`'s connect page for the partner-ID host of `fastcode` (the host manager's
  // record when it has one) with `visitCode`.
  virtual QCoro::Task<> openPluginConnectPage(QString fastcode, PluginType pluginType, QString visitCode);
  // The verification code saved for the account and partner ID; empty when none.
  virtual QString savedVerifyCode(const QString& account, const QString& fastcode);
  // The sign-in guide dialog ("Remote Assist") and the main window brought forward.
  virtual void showLoginGuideDialog();
  virtual void showMainWindow() {}

  static FastcodeShortcutServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<FastcodeShortcutServices> services);
};

// The desktop shortcut that starts a remote feature on a partner device by its fast code, and the
// execution of such a start in the running main window.
class FastcodeShortcut final {
 public:
  FastcodeShortcut() = delete;

  // Writes the shortcut `name` (made a safe file name) that starts this program with the
  // arguments. Never throws: failures are logged.
  static QCoro::Task<> createDesktopShortcut(Arguments arguments, QString name);
  static QCoro::Task<> handleFastcodeControl(std::optional<Arguments::Parsed> arguments);
  static void showLoginGuideDialog();
  // The guide as a modal dialog over `context`: "Free Register" and "Account Login" each ask for
  // the sign-in page in their mode and close it.
  static void openLoginGuideDialog(QWidget* context);

  // The shortcut's file name for a display name taken from a record's remark, which the server
  // sends: "/" and NUL become "_", and a name that would name a folder ("", ".", "..") is replaced
  // by the partner ID as displayed. Line breaks stay.
  static QString shortcutFileName(const QString& name, const QString& fastcode);

  static QString _decryptArg(const std::optional<QString>& value);
  static QCoro::Task<QString> _waitForCurrentAccount();
};
