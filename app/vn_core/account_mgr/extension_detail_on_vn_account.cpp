// The readers of the account's detail, user and utils maps.

#include "account_map_reader.h"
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
