/*
 * Mirrors the signed-in account's contact, binding and avatar data for a view, and loads the
 * WeChat nick over HTTP. Account changes arrive through accountMgrInfoModify, which gathers them
 * into one changed() signal. A nick fetch starts either there, right after a binding, or from
 * fetchWechatNickIfNeeded; both go through _doFetchAndRecord, and the answer reaches the view
 * through setNick.
 */
#include "account_detail_view_model.h"

#include <QtCore/QCborMap>
#include <QtCore/QPointer>

#include "account_helper_services.h"
#include "p_http_error.h"
#include "pexa_http.h"
#include "time_source.h"
#include "user_externals_type_request.h"
#include "vn_account.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QDateTime localNow() { return QDateTime::fromMSecsSinceEpoch(vn::toolkit::nowMs()); }

QString currentUserId() {
  const std::shared_ptr<VNAccount> account = AccountHelperServices::instance().currentAccount();
  return account ? account->userid() : QString();
}

// Returns whether the field really changed, so an update with equal values raises no signal.
template <class T>
bool takeOver(T& field, const T& value) {
  if (field == value) return false;
  field = value;
  return true;
}

}  // namespace

AccountDetailViewModel::AccountDetailViewModel(QObject* parent) : AccountBaseListener(parent) {
  if (const std::shared_ptr<VNAccount> account = AccountHelperServices::instance().currentAccount()) {
    accountMgrInfoModify(*account);
  }
}

void AccountDetailViewModel::accountMgrInfoModify(VNAccount& account) {
  bool changed = false;
  // The |= does not short-circuit, so the later fields are still copied once one has changed.
  changed |= takeOver(_mobile, account.mobile());
  changed |= takeOver(_email, account.email());
  changed |= takeOver(_bindMobile, account.bindMobile());
  changed |= takeOver(_bindEmail, account.bindEmail());
  const bool wechat = account.isAuthorizeWechat();
  if (wechat != _isAuthorizeWechat) {
    _isAuthorizeWechat = wechat;
    changed = true;
    if (!wechat) {
      // Cleared directly and not through setNick, since the signal at the end already covers it.
      _wechatNick.clear();
    } else if (_fetchNickOnBind) {
      // The flag serves one binding. Without it, the new binding only sets _forceFetchNick, and
      // the fetch waits for the next fetchWechatNickIfNeeded.
      _fetchNickOnBind = false;
      if (_wechatNick.isEmpty()) _doFetchAndRecord(currentUserId(), localNow());
    } else {
      _forceFetchNick = true;
    }
  }
  changed |= takeOver(_isInitPw, account.isInitPw());
  changed |= takeOver(_avatar, account.avatar());
  changed |= takeOver(_clientapi, account.clientapi());
  if (changed) Q_EMIT this->changed();
}

void AccountDetailViewModel::fetchWechatNickIfNeeded() {
  if (!_isAuthorizeWechat || !_wechatNick.isEmpty()) return;
  const QString userId = currentUserId();
  const QDateTime now = localNow();
  const bool otherUser = !userId.isEmpty() && userId != _lastFetchUserId;
  // Compares local calendar dates, not elapsed time: a fetch at 23:50 counts as another day at
  // 00:10.
  const bool otherDay = !_lastFetchTime || _lastFetchTime->date() != now.date();
  const bool forced = _forceFetchNick;
  _forceFetchNick = false;
  if (otherUser || otherDay || forced) _doFetchAndRecord(userId, now);
}

void AccountDetailViewModel::_doFetchAndRecord(const QString& userId, const QDateTime& time) {
  _fetchWechatNick();
  // Records the attempt, not its success: after a failure the same user is not asked again that
  // day unless a fetch is forced.
  _lastFetchTime = time;
  _lastFetchUserId = userId;
}

void AccountDetailViewModel::setNick(const QString& nick) {
  if (nick == _wechatNick) return;
  _wechatNick = nick;
  Q_EMIT changed();
}

QCoro::Task<> AccountDetailViewModel::_fetchWechatNick() {
  if (_isFetchingNick) co_return;
  _isFetchingNick = true;
  // The view model may be deleted while the request is pending, so self is checked after the wait
  // before any member is touched.
  const QPointer<AccountDetailViewModel> self(this);
  std::optional<PHttpResponse> response;
  std::optional<PHttpError> httpError;
  bool otherFailure = false;
  try {
    auto request = std::make_shared<UserExternalsTypeRequest>(u"wechat"_s);
    auto firing = PexaHttp::share().fire(std::move(request));
    response = co_await std::move(firing);
  } catch (const PHttpError& error) {
    httpError = error;
  } catch (...) {
    otherFailure = true;
  }
  if (self.isNull()) co_return;
  if (response && response->statusCode.value_or(0) == 200) {
    // The account may have been unbound during the wait; a late nick is then dropped.
    if (_isAuthorizeWechat) {
      const QCborValue nick = response->data.toMap().value(u"nick"_s);
      const QString encoded = nick.isString() ? nick.toString() : QString();
      if (!encoded.isEmpty()) {
        // The nick arrives as Base64 of UTF-8 text: "Qm9i" becomes "Bob". Malformed input leaves
        // the current nick as it is.
        const auto decoded = QByteArray::fromBase64Encoding(encoded.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded) setNick(QString::fromUtf8(*decoded));
      }
    }
  } else if (httpError) {
    // Only a 404 clears the nick; after other HTTP errors the one already shown stays.
    if (httpError->code == 404 && !_wechatNick.isEmpty()) setNick(QString());
    const std::optional<QCborMap> body = httpError->jsonData();
    const QString detail = body ? body->value(u"error"_s).toVariant().toString() : QString();
    VnLogger::error(u"[account_detail_view_model] _fetchWechatNick statusCode: "_s + QString::number(httpError->code) +
                    u" "_s + detail + u"]"_s);
  } else if (otherFailure) {
    setNick(QString());
  }
  // Success and failure meet here, so the next fetch can start.
  _isFetchingNick = false;
}
