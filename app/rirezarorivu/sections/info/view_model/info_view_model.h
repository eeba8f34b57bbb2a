#pragma once

#include <QtCore/QString>

#include <memory>

#include <qcoro/qcorotask.h>

#include "account_mgr_listeners.h"
#include "coupon_quantity_model.h"
#include "message_owners.h"
#include "order_quantity_model.h"

// The account centre's app-wide state: the order and coupon counts of the signed-in account, and
// the readers of what other owners keep for the page (messenger binding, team-circle tip, plan and
// guide). Made once by the provider registry; follows the account manager from construction to
// dispose() and installs itself as the message pages' information model.
class InfoViewModel final : public InfoViewModelBase, public IAccountMgrStateListener {
  Q_OBJECT

 public:
  explicit InfoViewModel(QObject* parent = nullptr);
  ~InfoViewModel() override;

  // Success reloads both counts (coupons first); sign-out forgets the previous account's counts.
  // Listeners hear of every state.
  void accountMgrStateModify(LoginState state) override;

  // Each starts its manager's fetch and returns at once; the count follows when it lands.
  QCoro::Task<> getOrderQuantityData();
  QCoro::Task<> getCouponQuantityData();
  QCoro::Task<> checkWxHasBindByApptype();
  // Reloads the signed-in account's service information; false signed out or when it failed.
  QCoro::Task<bool> loadServiceInfo();

  bool isBindWechatMp() const override;
  void updateisBindWechatMp(bool value);
  // The configuration model's tip flag; false in an engine without one.
  bool isShowTeamCircleTip() const;
  void setShowTeamCircleTip();

  OrderQuantityModel orderQuantity() const { return _orderQuantity; }
  CouponQuantityModel couponQuantity() const { return _couponQuantity; }
  // The nick, else the account name; "" signed out.
  QString accountName() const;
  // The guide's title in the service language; "" when it has none.
  QString title() const;

  // Stops following the account manager; the counts stay readable.
  void dispose();

 private:
  void storeOrderQuantity(qint64 quantity);
  void storeCouponQuantity(qint64 quantity);

  OrderQuantityModel _orderQuantity;
  CouponQuantityModel _couponQuantity;
  // The handle the account manager holds weakly; owns nothing.
  std::shared_ptr<IAccountMgrBaseListener> _self;
  bool _disposed = false;
};
