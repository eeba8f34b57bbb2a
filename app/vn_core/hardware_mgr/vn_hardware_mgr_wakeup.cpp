// Powering a host on through the back end, by the hardware bound to it.

#include "p_http_error.h"
#include "vn_hardware_mgr.h"
#include "vn_http.h"
#include "vn_logger.h"
#include "wakdeup_host_request.h"

using namespace Qt::Literals::StringLiterals;

QCoro::Task<bool> VNHardwareMgr::remoteWakeupHost(QString key, QString remoteId,
                                                  std::optional<QString> wakeupPwd) {
  try {
    auto request = std::make_shared<WakdeupHostRequest>(key, remoteId, wakeupPwd);
    QCoro::Task<PHttpResponse> sending = VNHttp::share().fire(std::move(request));
    co_await std::move(sending);
    co_return true;
  } catch (const PHttpError& error) {
    // The description masks the key and the password.
    VnLogger::warning(u"[vn_hardware_mgr] [remoteWakeupHost] failed: "_s + error.description());
  }
  co_return false;
}
