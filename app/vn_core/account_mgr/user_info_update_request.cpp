#include "user_info_update_request.h"

using namespace Qt::Literals::StringLiterals;

UserInfoUpdateRequest::UserInfoUpdateRequest(AuthToken token, QString clientId,
                                             UserInfoUpdateParams params)
    : _token(std::move(token)), _clientId(std::move(clientId)), _params(std::move(params)) {}

QString UserInfoUpdateRequest::getPath() const { return u"/users/userinfo/update"_s; }

QCborMap UserInfoUpdateRequest::getHeaders() const { return _createHeaders(_clientId, _token); }

std::optional<QCborMap> UserInfoUpdateRequest::getParams() const { return _params.toJson(); }
