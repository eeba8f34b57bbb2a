#pragma once

// The answers and checks the account route families share (defined in account_routes.cpp).

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include "standin_routes.h"

namespace vn::backend {

class AccountStandinState;
struct StandinAccountUser;

namespace account_routes_detail {

StandinAnswer accountAnswer(int status, const QJsonObject& body);
StandinAnswer errorAnswer(int status, const QString& error);
void logVerdict(const StandinRouteCall& call, const QString& route, const QString& verdict);
// The installation's "X-AppID" is present.
bool hasAppId(const StandinRouteCall& call);
// The account whose access token the "Authorization" header carries.
StandinAccountUser* bearerUser(AccountStandinState& state, const StandinRouteCall& call);

}  // namespace account_routes_detail

}  // namespace vn::backend
