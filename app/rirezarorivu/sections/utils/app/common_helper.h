#pragma once

#include <QtCore/QString>
#include <QtGui/QFont>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

// Small app-wide actions of the shell: the exit dialog, the app lock, the history log, the
// account's remote-control rules, a text shortener and the system language. The dialogs and
// pages they open belong to other screens, which install themselves here (see Hooks); without
// them an action logs that it is not available and does nothing.
class CommonHelper final {
 public:
  CommonHelper() = delete;

  struct Hooks {
    // Shows the exit dialog with the check box's initial choice; its final choice on confirm,
    // none on cancel.
    std::function<QCoro::Task<std::optional<bool>>(QWidget* context, bool initialChoice)> showExitDialog;
    // Whether a lock password is set.
    std::function<bool()> hasLockPassword;
    // Opens the set-lock-password dialog; true once a password was set.
    std::function<QCoro::Task<bool>(QWidget* context)> showSetLockPasswordDialog;
    // Shows the unlock page over the main window, and tells the tray that the app is locked.
    std::function<void(QWidget* context)> showUnlockPage;
    std::function<void()> lockNowSuccess;
    // Opens the web window with the account's remote-control rules.
    std::function<QCoro::Task<>()> openAccountRcRulesWindow;
  };
  static Hooks& hooks();

  static constexpr qint64 kExitConfirmDelayMs = 500;
  static constexpr qreal kTruncateWidth = 100;

  // One exit dialog at a time. On confirm: the mark clears, Global::isExitApp() turns true and
  // `onConfirm` gets the check box's final value 500 ms later. On cancel: isExitApp() false again.
  static void exitApp(QWidget* context, bool initialChoice, std::function<void(bool checked)> onConfirm);
  static bool isExitDialogOpen();
  // Locks the app when a lock password is set, else asks for one first (one dialog at a time).
  static void lockAppHandler(QWidget* context);
  static bool isSetLockPasswordDialogOpen();
  // "history.log" in the configured log folder, created when missing, opened with the system's
  // default program; false when there is no folder or the file cannot be had.
  static QCoro::Task<bool> openHistoryRules(QWidget* context);
  static QCoro::Task<> openAccountRcRules();

  // `text` when it fits 100 logical pixels in `font`; else its longest prefix that fits with
  // "...", else "..." when that fits, else the empty text.
  static QString truncateStringToWidth(const QString& text, const QFont& font);
  // The operating system's language code (deprecated codes replaced: iw by he, in by id, ...).
  static QString getSystemLanguage();
  static bool isEnglish();
};
