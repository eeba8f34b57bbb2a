#include "top_bar_view_model.h"

#include <exception>

#include "app_account.h"
#include "time_source.h"
#include "top_bar_services.h"
#include "vn_usage_stats.h"
#include "vn_logger.h"

using namespace Qt::StringLiterals;

TopBarViewModel::TopBarViewModel(QObject* parent) : QObject(parent), _account(&AppAccount::current()) {
  _isLoginSuccess = _account->isSignedIn();
  connect(_account, &AppAccount::loginStateModified, this, &TopBarViewModel::accountMgrStateModify);
  connect(_account, &AppAccount::changed, this, &TopBarViewModel::accountMgrInfoModify);
}

TopBarViewModel::~TopBarViewModel() { dispose(); }

void TopBarViewModel::dispose() {
  if (_disposed) return;
  _disposed = true;
  if (_account) disconnect(_account, nullptr, this, nullptr);
  stopPoller();
}

void TopBarViewModel::accountMgrStateModify(LoginState state) {
  if (state == LoginState::success) {
    _isLoginSuccess = true;
    const QString userId = _account ? _account->userId() : QString();
    if (!userId.isEmpty() && userId != _lastAnalyticsUserId) {
      const auto& hook = TopBarServices::hooks().loginUsageStats;
      try {
        if (hook) {
          hook(userId);
        } else {
          loginUsageStats(userId);
        }
      } catch (const std::exception& error) {
        VnLogger::warning(u"[top_bar_vm] [accountMgrStateModify] usage-analytics sign-in failed: "_s +
                          QString::fromUtf8(error.what()));
      }
      _lastAnalyticsUserId = userId;
    }
    QCoro::Task<> updating = updateNotificationTotal();
    Q_UNUSED(updating);
  } else {
    if (state == LoginState::logout) _hasUnreadNotice = false;
    _isLoginSuccess = false;
  }
  Q_EMIT changed();
}

void TopBarViewModel::accountMgrInfoModify() { Q_EMIT changed(); }

void TopBarViewModel::markUnreadNotice() {
  _hasUnreadNotice = true;
  Q_EMIT changed();
}

QCoro::Task<std::optional<VNNotificationTotal>> TopBarViewModel::getNotificationTotal() {
  try {
    VNNotificationMgr& manager = VNNotificationMgr::share();
    QCoro::Task<> fetching = manager.getNotificationTotal();
    co_await std::move(fetching);
    std::optional<VNNotificationTotal> totals = VNNotificationMgr::share().notificationTotal();
    co_return totals;
  } catch (const std::exception& error) {
    VnLogger::warning(u"[top_bar_vm] [getNotificationTotal] failed: "_s + QString::fromUtf8(error.what()));
  }
  co_return std::nullopt;
}

QCoro::Task<> TopBarViewModel::updateNotificationTotal() {
  const QPointer<TopBarViewModel> self(this);
  QCoro::Task<std::optional<VNNotificationTotal>> fetching = getNotificationTotal();
  const std::optional<VNNotificationTotal> totals = co_await std::move(fetching);
  // A total that arrives after a sign-out belongs to the previous account.
  if (!self || _disposed || !_isLoginSuccess) co_return;
  _hasUnreadNotice = totals.has_value() && totals->hasUnread();
  Q_EMIT changed();
}

QCoro::Task<> TopBarViewModel::checkDateChangeAndRefresh() {
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(vn::toolkit::nowMs());
  const std::optional<QDateTime> previous = _lastFocusCheckTime;
  _lastFocusCheckTime = now;
  if (previous && previous->date() == now.date()) co_return;
  const TopBarServices& hooks = TopBarServices::hooks();
  const QString userId = _account ? _account->userId() : QString();
  const bool calledToday = hooks.hasCalledToday && hooks.hasCalledToday(userId);
  const bool hasAccount = hooks.hasAccount && hooks.hasAccount();
  if (calledToday || !hasAccount || !hooks.loadExtensionServiceInfo) co_return;
  try {
    QCoro::Task<> loading = hooks.loadExtensionServiceInfo();
    co_await std::move(loading);
  } catch (const std::exception& error) {
    VnLogger::warning(u"[top_bar_vm] [checkDateChangeAndRefresh] reload failed: "_s + QString::fromUtf8(error.what()));
  }
}

QCoro::Task<> TopBarViewModel::getAdvertiseInfo(std::optional<bool> logined) {
  if (_disposed) co_return;
  if (logined == true) _isCloseSearchAd = false;
  if (logined == false && _searchAdInfo) {
    _searchAdInfo.reset();
    Q_EMIT changed();
  }
  stopPoller();
  if (_isCloseSearchAd) co_return;
  const QPointer<TopBarViewModel> self(this);
  _searchAdPoller = AdDataTool::instance()->getAdInfoBySchedule([self](std::optional<AdvertisementInfo> ad) {
    if (self) self->onScheduledAd(ad);
  });
}

void TopBarViewModel::onScheduledAd(const std::optional<AdvertisementInfo>& ad) {
  VnLogger::info(u"[top_bar_vm] [getAdvertiseInfo] advertisement data updated from scheduled polling, new ad data: "_s +
                 (ad ? u"AdvertisementInfo(id: "_s + QString::number(ad->advertisementId) + u')' : u"null"_s));
  if (ad == _searchAdInfo) return;
  _searchAdInfo = ad;
  Q_EMIT changed();
}

QCoro::Task<> TopBarViewModel::getTransAdInfo() {
  const QPointer<TopBarViewModel> self(this);
  const std::shared_ptr<AdDataTool> tool = AdDataTool::instance();
  const QString position = kSearchAdPosition;
  QCoro::Task<std::optional<AdvertisementInfo>> taking = tool->getTransAdInfo(position, true, true);
  std::optional<AdvertisementInfo> ad = co_await std::move(taking);
  if (!self || _disposed) co_return;
  _searchAdInfo = std::move(ad);
  Q_EMIT changed();
}

void TopBarViewModel::setIsCloseSearchAd() {
  _isCloseSearchAd = true;
  stopPoller();
  Q_EMIT changed();
}

void TopBarViewModel::stopPoller() {
  if (_searchAdPoller) _searchAdPoller->stop();
  _searchAdPoller.reset();
}
