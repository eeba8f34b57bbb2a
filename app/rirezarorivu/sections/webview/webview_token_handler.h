#pragma once

#include <QtCore/QJsonObject>

#include <qcoro/qcorotask.h>

#include <memory>

class WebViewController;

// "getClientToken": the signed-in account's access token for the app's own pages. Only the
// client pages' and the web console's hosts are given a token, the page's address checked when
// the request arrives and again just before the answer; every other page gets "". Only the
// newest of overlapping requests is answered.
namespace WebviewTokenHandler {
QCoro::Task<> handleGetClientToken(std::shared_ptr<WebViewController> controller, QJsonObject message);
// Back to no request seen (tests).
void resetForTest();
}  // namespace WebviewTokenHandler
