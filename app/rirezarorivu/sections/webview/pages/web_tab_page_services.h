#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

// What the app's own web pages (toolkit, messages, activity, benefits, records, blacklist, grants,
// cloud guide) ask of other areas beyond WebPageServices. The defaults reach the real owners;
// tests replace single entries.
struct WebTabPageServices {
  // This PC's remote id from the local service's sign-in record ("" when none).
  std::function<QString()> remoteId;
  // This PC's device name ("" when it cannot be read).
  std::function<QCoro::Task<QString>()> deviceName;
  // The remote-control configuration's advertising-message switch (off when unset).
  std::function<bool()> advertMessage;
  // The signed-in account is a personal one; none when nobody is signed in.
  std::function<std::optional<bool>()> isPersonal;
  // The top bar reloads its unread count.
  std::function<void()> updateNotificationTotal;
  // The access-restriction settings and the blacklist dialog at the address's tab.
  std::function<void(QWidget* context, const QString& url)> jumpToBlacklist;
  std::function<void(const QUrl& url)> openBrowser;
  // The app's own address handling ("vncc://..." and the like).
  std::function<bool(const QString& url)> canHandleUrl;
  std::function<void(const QString& url, QWidget* context)> handleRouteJump;
  // Closes the host list's about popup when it shows.
  std::function<void()> closeAboutPopup;
  // VNSinglePointMgr.getSinglePointStatus(clientId, forceRefresh true).
  std::function<void(const QString& clientId)> refreshSinglePointStatus;

  static WebTabPageServices& instance();
  static void reset();
};

namespace web_pages {
// Starts a task whose end nobody waits for.
inline void fireAndForget(QCoro::Task<> task) { Q_UNUSED(task); }
// This client's id ("" when none).
QCoro::Task<QString> clientIdNow();
}  // namespace web_pages
