// The readers of the account's detail, user and utils maps.

#include "account_map_reader.h"
#include "p_http_error.h"
#include "update_account_request.h"
#include "vn_account_detail_request.h"
#include "vn_http.h"
#include "vn_logger.h"
#include "vn_account.h"

using namespace Qt::Literals::StringLiterals;

namespace amr = account_map_reader;

QString VNAccount::userid() const {
  if (auto fromService = amr::scalarText(_serviceMap, u"userid"_s)) {
    return *fromService;
  }
  if (auto fromDetail = amr::scalarText(_detailMap, u"userid"_s)) {
    return *fromDetail;
  }
  return _token ? _token->uid() : QString();
}

std::optional<QString> VNAccount::userAccount() const { return amr::scalarText(_userMap, u"account"_s); }

QString VNAccount::nick() const { return amr::text(_userMap, u"nick"_s); }

QString VNAccount::email() const { return amr::text(_userMap, u"email"_s); }

QString VNAccount::mobile() const { return amr::text(_userMap, u"mobile"_s); }

QString VNAccount::bindEmail() const { return amr::text(_userMap, u"bindemail"_s); }

QString VNAccount::bindMobile() const { return amr::text(_userMap, u"bindmobile"_s); }

QString VNAccount::avatar() const { return amr::text(_userMap, u"avatar"_s); }

bool VNAccount::isInitPw() const { return amr::flag(_userMap, u"isinitpw"_s); }

bool VNAccount::isAuthorizeWechat() const { return amr::flag(_userMap, u"isauthorizeweixin"_s); }

QString VNAccount::clientapi() const { return amr::text(_utilsMap, u"client_api"_s); }

bool VNAccount::betaInvited() const { return amr::flag(_utilsMap, u"beta_invited"_s); }

QString VNAccount::llmgwBaseUrl() const { return amr::text(_utilsMap, u"llmgw_base_url"_s); }

bool VNAccount::isPersonalService() const { return amr::flag(_detailMap, u"is_personal_service"_s); }

// The detail and nick requests: the server's copy of these maps is the truth, so a failed load
// leaves the maps as they were and only reports false.

QCoro::Task<bool> VNAccount::_loadDetail() {
  const auto self = shared_from_this();
  if (!_token) co_return false;
  try {
    auto request = std::make_shared<VNAccountDetailRequest>(*_token, _clientId.value_or(QString()));
    auto call = VNHttp::share().fire(std::move(request));
    const PHttpResponse response = co_await std::move(call);
    _error.reset();
    std::optional<QCborMap> body;
    try {
      body = response.jsonData();
    } catch (const std::exception&) {
      co_return false;
    }
    if (!body) co_return false;
    const QCborValue code = body->value(u"code"_s);
    const QString codeText = code.isInteger() ? QString::number(code.toInteger()) : code.toString();
    if (codeText == u"1033"_s) {
      _error = LoginError(LoginErrorType::dangerAccount, response);
      co_return false;
    }
    if (codeText == u"0"_s && body->value(u"data"_s).isMap()) {
      _detailMap = body->value(u"data"_s).toMap();
      _notifyListenersInfoModify();
      co_return true;
    }
  } catch (const PHttpError& error) {
    if (error.response()) _error.reset();
  } catch (const std::exception& error) {
    VnLogger::warning(u"[vn_account_detail][_loadDetail] failed: "_s + QString::fromUtf8(error.what()));
  }
  co_return false;
}

QCoro::Task<bool> VNAccount::resetNick(QString nick) {
  const auto self = shared_from_this();
  if (!_token) co_return false;
  // The user id comes from the service and becomes a path segment: refuse one that is not.
  if (!UpdateAccountRequest::isValidUserId(userid())) {
    VnLogger::warning(u"[extension_detail_on_vn_account] [resetNick] unusable user id, nothing sent"_s);
    co_return false;
  }
  try {
    auto request = std::make_shared<UpdateAccountRequest>(*_token, _clientId.value_or(QString()),
                                                          userid(), nick);
    auto call = VNHttp::share().fire(std::move(request));
    co_await std::move(call);
  } catch (const PHttpError&) {
    co_return false;
  }
  if (_userMap) _userMap->insert(u"nick"_s, nick);
  _notifyListenersInfoModify();
  co_return true;
}
