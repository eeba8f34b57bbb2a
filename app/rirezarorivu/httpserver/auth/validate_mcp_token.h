#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "http_request_task.h"
#include "http_result.h"

class PHttpError;

// The back end's word on a tool-server API token: POST "/keyguard/v1/tokenverify" with the path
// and method the token is used for.
namespace ValidateMcpToken {

// 200 accepted; any other number is the refusal's status: the back end's, 504 for a time-out,
// 500 for another failure, -1 when no answer came. Never throws.
QCoro::Task<int> verifyMcpToken(QString accessToken, QString apiToken, QString clientId, HttpRequestTask task);
// The answer of POST "/api/v1/test". Never throws.
QCoro::Task<HttpResult> verifyMcpTokenAndReturnResponse(QString accessToken, QString apiToken, QString clientId,
                                                        HttpRequestTask task);

// Whether the client gave up waiting (its connect, receive or whole-call time-out).
bool isTimeout(const PHttpError& error);

}  // namespace ValidateMcpToken
