#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "account_base_listener.h"

// The account's contact and messenger details for the account pages, with the WeChat nickname
// fetched at most once a day per user (and at once after a binding the pages announced). One
// instance lives in the main window's provider registry.
class AccountDetailViewModel final : public AccountBaseListener {
  Q_OBJECT

 public:
  explicit AccountDetailViewModel(QObject* parent = nullptr);

  const QString& mobile() const { return _mobile; }
  const QString& email() const { return _email; }
  const QString& bindMobile() const { return _bindMobile; }
  const QString& bindEmail() const { return _bindEmail; }
  bool isAuthorizeWechat() const { return _isAuthorizeWechat; }
  const QString& wechatNick() const { return _wechatNick; }
  bool isInitPw() const { return _isInitPw; }
  const QString& avatar() const { return _avatar; }
  const QString& clientapi() const { return _clientapi; }

  // AccountBaseListener
  void accountMgrInfoModify(VNAccount& account) override;

  void fetchWechatNickIfNeeded();
  // The account pages call it just before they start a WeChat binding or sign-in.
  void markFetchNickOnBind() { _fetchNickOnBind = true; }
  // Done when no nickname request is in flight (tests).
  bool isFetchingNick() const { return _isFetchingNick; }

 private:
  void _doFetchAndRecord(const QString& userId, const QDateTime& time);
  QCoro::Task<> _fetchWechatNick();
  void setNick(const QString& nick);

  QString _mobile;
  QString _email;
  QString _bindMobile;
  QString _bindEmail;
  bool _isAuthorizeWechat = false;
  QString _wechatNick;
  bool _isInitPw = false;
  QString _avatar;
  QString _clientapi;
  bool _isFetchingNick = false;
  bool _fetchNickOnBind = false;
  bool _forceFetchNick = false;
  std::optional<QDateTime> _lastFetchTime;
  QString _lastFetchUserId;
};
