#pragma once

// Shared between the two handshake versions' files; not part of the host manager's interface.

#include <memory>
#include <optional>

#include "extension_express_on_vn_host.h"
#include "p_http_response.h"

class BaseRequest;

namespace express_detail {

// What the answer handling needs to know of the call that sent the request.
struct SendContext {
  QString account;
  QString action;
  bool isFastCode = false;
  bool isSession = false;
  QString macAddr;
  QString feature;
  QString sid;
  QString userid;
  std::optional<QString> creditParams;
  ExpressDelegate delegate;
  bool isCreditPwd = false;
  bool isDesktopWatch = false;
  bool isRefresh = false;
  bool isSecondLogin = false;
  QString session;
  std::optional<QString> sysName;
  std::optional<QString> sysPwd;
  QString version;
};

// The answer, or the error the call failed with (made with type expressFail).
struct Sent {
  std::optional<PHttpResponse> response;
  std::optional<ExpressError> error;
  std::optional<QCborMap> body;  // the JSON object of a 200 answer
};
QCoro::Task<Sent> send(std::shared_ptr<BaseRequest> request);

// Millisecond time as text: the cancel tag, stored on the host for cancelRequest.
void setCancelTag(VNHost& host, BaseRequest& request);

// The host's address: the remote state's, else its own.
QString hostAddress(const VNHost& host);

// Gives the request a client of its own that dials `ip` (IPv4) while naming the URL's host;
// nothing for none or "", an error for text that is no IPv4 address.
std::optional<ExpressError> _handleDirectIp(BaseRequest& request, const std::optional<QString>& ip);

// The full version 1 handshake, the fallback of a full version 2 call.
ExtensionExpressOnVNHost::Result _expressLogon(std::shared_ptr<VNHost> host,
                                               const SendContext& ctx);

}  // namespace express_detail
