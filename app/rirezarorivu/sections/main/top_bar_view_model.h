#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "ad/ad_engine.h"
#include "login_state.h"
#include "vn_notification_mgr.h"

class AppAccount;

// The top bar's state, shared with the notification button and the host-search results: the
// sign-in flag, the unread-notice dot, the daily refresh on focus and the search-bar ad with its
// polling. It follows the installed account for its whole life. UI thread only.
class TopBarViewModel final : public QObject {
  Q_OBJECT

 public:
  static inline const QString kSearchAdPosition = QStringLiteral("VN_MAC_SEARCH");

  explicit TopBarViewModel(QObject* parent = nullptr);
  ~TopBarViewModel() override;

  bool isLoginSuccess() const { return _isLoginSuccess; }
  bool hasUnreadNotice() const { return _hasUnreadNotice; }
  const QString& lastAnalyticsUserId() const { return _lastAnalyticsUserId; }
  const std::optional<QDateTime>& lastFocusCheckTime() const { return _lastFocusCheckTime; }
  bool isCloseSearchAd() const { return _isCloseSearchAd; }
  const std::optional<AdvertisementInfo>& searchAdInfo() const { return _searchAdInfo; }
  bool isPollingSearchAd() const { return _searchAdPoller != nullptr; }

  // The account manager's listener calls.
  void accountMgrStateModify(LoginState state);
  void accountMgrInfoModify();

  QCoro::Task<> updateNotificationTotal();
  // Fetches and answers the manager's kept totals; none when the call throws.
  QCoro::Task<std::optional<VNNotificationTotal>> getNotificationTotal();
  // The daily refresh on window focus.
  QCoro::Task<> checkDateChangeAndRefresh();
  // (Re)starts the search-ad polling; `logined` is a sign-in event's value, or none.
  QCoro::Task<> getAdvertiseInfo(std::optional<bool> logined = std::nullopt);
  // Takes the search ad again from the engine's cache (after a click on the ad).
  QCoro::Task<> getTransAdInfo();
  void setIsCloseSearchAd();
  // A pushed notice arrived: the unread dot shows until the totals say otherwise.
  Q_INVOKABLE void markUnreadNotice();
  // Stops following the account and the ad engine; the destructor does it too.
  void dispose();

 Q_SIGNALS:
  void changed();

 private:
  void onScheduledAd(const std::optional<AdvertisementInfo>& ad);
  void stopPoller();

  QPointer<AppAccount> _account;
  bool _isLoginSuccess = false;
  bool _hasUnreadNotice = false;
  QString _lastAnalyticsUserId;
  std::optional<QDateTime> _lastFocusCheckTime;
  bool _isCloseSearchAd = false;
  std::optional<AdvertisementInfo> _searchAdInfo;
  std::unique_ptr<AdPoller> _searchAdPoller;
  bool _disposed = false;

  Q_DISABLE_COPY_MOVE(TopBarViewModel)
};
