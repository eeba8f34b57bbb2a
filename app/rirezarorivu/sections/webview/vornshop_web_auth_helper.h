#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>

class QWidget;
class WebViewController;

// The shop and task-centre pages keep their sign-in in the page's session storage: their address
// is signed in before loading, and after each load the current tokens are handed to the page.
// Tokens go only to the client pages' own "/vornshop.html".
class VornshopWebAuthHelper final {
 public:
  VornshopWebAuthHelper() = delete;

  static bool isVornshopUrl(const QString& url);
  // A shop address with "#/" when it has no fragment, the common parameters and "platform",
  // "userid" and "token" in the fragment's query (the last two only when known and only for the
  // client pages' own shop page).
  static QCoro::Task<QString> buildAuthUrl(QString url);
  // Writes "_token_" and "_refresh_token_" into the page's session storage and, on a bare "#" or
  // "#/", moves the page to `url`'s hash path with the token in the hash's query (no new history
  // entry); a hash that already carries "token=" only gets the storage.
  static QCoro::Task<> syncAuthSession(std::shared_ptr<WebViewController> controller, QString url);
  // The script syncAuthSession runs, for the four values as JSON texts (tests read it).
  static QString syncScript(const QString& accessToken, const QString& refreshToken, const QString& userid,
                            const QString& preferredHash, const QString& shopOrigin);

  static constexpr char16_t kShopMarker[] = u"vornshop.html";
  static constexpr char16_t kMemberMarker[] = u"/client/member";
};

class TaskCenterNavigation final {
 public:
  TaskCenterNavigation() = delete;

  static constexpr char16_t kRoute[] = u"/taskCenter";

  // Pushes "/taskCenter" on the context's router (the root page's without one).
  static void open(QWidget* context = nullptr);
  static bool isTaskCenterUrl(const QString& url);
  // The client pages' "/vornshop.html#/task".
  static QString taskCenterUrl();
  static QCoro::Task<QString> buildAuthUrl();
};
