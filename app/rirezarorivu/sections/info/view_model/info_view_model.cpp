/*
 * Keeps the account centre's two counts in step with the sign-in state. The account manager calls
 * accountMgrStateModify(), which starts the fetches; the order and coupon managers keep the
 * answers, and the store methods copy the wanted number here and emit changed(). The other getters
 * hold nothing of their own and read the owning manager or model at each call. Work that resumes
 * after a wait reaches the model through a QPointer, since the model may be gone by then.
 */
#include "info_view_model.h"

#include <QtCore/QCborValue>
#include <QtCore/QPointer>

#include <exception>
#include <utility>

#include "extension_service_on_vn_account.h"
#include "locale_settings_controller.h"
#include "login_account_mgr.h"
#include "provider_scope.h"
#include "service_guide_model.h"
#include "vn_account.h"
#include "vn_account_mgr.h"
#include "vn_account_view_model_extension.h"
#include "vn_coupon_mgr.h"
#include "vn_logger.h"
#include "vn_notification_mgr.h"
#include "vn_order_mgr.h"
#include "vn_wechat_mgr.h"
#include "vnrc_config_model.h"

using namespace Qt::Literals::StringLiterals;

// The empty deleter lets a shared_ptr point at this object without ever deleting it. The handle is
// a member, so the manager's weak reference expires with the model.
InfoViewModel::InfoViewModel(QObject* parent)
    : InfoViewModelBase(parent), _self(static_cast<IAccountMgrStateListener*>(this), [](IAccountMgrBaseListener*) {}) {
  VNAccountMgr::share().addWeakListener(_self);
  InfoViewModelBase::install(this);
}

InfoViewModel::~InfoViewModel() { dispose(); }

// May be called before destruction; the flag turns the destructor's second call into a no-op.
void InfoViewModel::dispose() {
  if (_disposed) return;
  _disposed = true;
  VNAccountMgr::share().removeWeakListener(_self);
  // Only the model that is still installed clears the slot, so a newer one that took its place
  // stays.
  if (&InfoViewModelBase::current() == this) InfoViewModelBase::install(nullptr);
}

void InfoViewModel::accountMgrStateModify(LoginState state) {
  if (state == LoginState::success) {
    // The task starts running when it is called and goes on after its handle is dropped, so
    // neither fetch holds up the notification below.
    QCoro::Task<> coupons = getCouponQuantityData();
    Q_UNUSED(coupons);
    QCoro::Task<> orders = getOrderQuantityData();
    Q_UNUSED(orders);
  } else if (state == LoginState::logout) {
    // The next account must not see this one's numbers while its own fetch is under way.
    VNOrderMgr::share().reset();
    VNCouponMgr::share().reset();
    VNNotificationMgr::share().reset();
    // The page reads these copies and not the managers, so they are cleared as well.
    _orderQuantity = OrderQuantityModel{};
    _couponQuantity = CouponQuantityModel{};
  }
  Q_EMIT changed();
}

QCoro::Task<> InfoViewModel::getOrderQuantityData() {
  try {
    // The model is handed to the inner coroutine as a parameter, which is copied into the
    // coroutine's frame. A capture would live in the temporary lambda and be gone after the first
    // suspension.
    const QPointer<InfoViewModel> self(this);
    // Not awaited by the caller: the count arrives with its own notification.
    QCoro::Task<> completion = [](QPointer<InfoViewModel> model) -> QCoro::Task<> {
      QCoro::Task<> fetching = VNOrderMgr::share().getOrderQuantity();
      co_await std::move(fetching);
      // The kept answer: the new one, or the previous one when the fetch failed.
      if (model) model->storeOrderQuantity(VNOrderMgr::share().orderQuantity().total);
    }(self);
    Q_UNUSED(completion);
  } catch (const std::exception& error) {
    VnLogger::warning(u"[info_view_model] [getOrderQuantityData] "_s + QString::fromUtf8(error.what()));
    storeOrderQuantity(0);
  }
  co_return;
}

QCoro::Task<> InfoViewModel::getCouponQuantityData() {
  try {
    const QPointer<InfoViewModel> self(this);
    QCoro::Task<> completion = [](QPointer<InfoViewModel> model) -> QCoro::Task<> {
      QCoro::Task<> fetching = VNCouponMgr::share().getCoupons();
      co_await std::move(fetching);
      // Only unused coupons count: with 1 expired, 3 unused and 2 used the page shows 3.
      if (model) model->storeCouponQuantity(VNCouponMgr::share().couponQuantity().unused);
    }(self);
    Q_UNUSED(completion);
  } catch (const std::exception& error) {
    VnLogger::warning(u"[info_view_model] [getCouponQuantityData] "_s + QString::fromUtf8(error.what()));
    storeCouponQuantity(0);
  }
  co_return;
}

// Notifies even when the number is unchanged, so a listener can tell that a fetch has ended.
void InfoViewModel::storeOrderQuantity(qint64 quantity) {
  _orderQuantity = OrderQuantityModel{quantity};
  Q_EMIT changed();
}

void InfoViewModel::storeCouponQuantity(qint64 quantity) {
  _couponQuantity = CouponQuantityModel{quantity};
  Q_EMIT changed();
}

QCoro::Task<> InfoViewModel::checkWxHasBindByApptype() {
  const QPointer<InfoViewModel> self(this);
  QCoro::Task<bool> checking = VNWechatMgr::share().getWxHasBindByApptype();
  // The result is dropped because isBindWechatMp() reads the answer from the manager.
  co_await std::move(checking);
  if (self) Q_EMIT self->changed();
}

QCoro::Task<bool> InfoViewModel::loadServiceInfo() {
  const QPointer<InfoViewModel> self(this);
  bool loaded = false;
  if (std::shared_ptr<VNAccount> account = ILoginAccountMgr::current().currentAccount()) {
    QCoro::Task<bool> loading = ExtensionServiceOnVNAccount::loadExtensionServiceInfo(std::move(account));
    loaded = co_await std::move(loading);
  }
  if (self) Q_EMIT self->changed();
  co_return loaded;
}

bool InfoViewModel::isBindWechatMp() const { return VNWechatMgr::share().isBound(); }

void InfoViewModel::updateisBindWechatMp(bool value) {
  VNWechatMgr::share().setBound(value);
  Q_EMIT changed();
}

bool InfoViewModel::isShowTeamCircleTip() const {
  const VNRcConfigModel* config = ProviderScope::maybeRead<VNRcConfigModel>();
  return config != nullptr && config->teamCircleTip();
}

void InfoViewModel::setShowTeamCircleTip() {
  if (VNRcConfigModel* config = ProviderScope::maybeRead<VNRcConfigModel>()) config->setTeamCircleTip(false);
  Q_EMIT changed();
}

QString InfoViewModel::accountName() const {
  const std::shared_ptr<VNAccount> account = ILoginAccountMgr::current().currentAccount();
  return account ? VNAccountViewModelExtension::displayName(*account) : QString();
}

// A missing title or language gives a value that is neither map nor string, so both cases end in
// "". A guide with only an "en" title yields "" for any other service locale name.
QString InfoViewModel::title() const {
  const QCborValue titles = ServiceGuideModel::serviceGuideMap().value(u"guide_title"_s);
  if (!titles.isMap()) return {};
  const QCborValue text = titles.toMap().value(LocaleSettingsController::instance().getServiceLocaleName());
  return text.isString() ? text.toString() : QString();
}
