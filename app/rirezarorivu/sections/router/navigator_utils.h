#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

// Follows the app's own URLs (schemes "vncc" and "vornic", and the blacklist web page) from web
// pages, notices, ads and messages to the main window's destinations. A sub-window hands them to
// the main window, which follows them with its own context. Nothing else is opened: an address
// of another kind is logged and dropped.
class NavigatorUtils final {
 public:
  NavigatorUtils() = delete;

  // What a jump opens besides destinations. Default: nothing.
  struct Services {
    // The blacklist web dialog at a tab (BlacklistDialogManager.showWebviewDialog).
    std::function<void(QWidget* context, const QString& tab)> showBlacklistDialog;
  };
  static Services& services();
  static void resetServices();

  static bool canHandleUrl(const QString& text);
  // Errors are logged and swallowed.
  static QCoro::Task<> handleRouteJump(QString text, QWidget* context = nullptr, int targetSelf = 1);
  // The access-restriction settings, then the blacklist dialog at the URL's "tab".
  static void onJumptoBlacklist(QWidget* context, const QString& text);

 private:
  static bool isBlacklistUri(const QUrl& uri);
  static QCoro::Task<> _handleSubWindowJump(QUrl uri, int targetSelf);
  static void _handleMainWindowJump(const QUrl& uri, QWidget* context, const QString& text);
};
