#include "extension_w7pro_on_vn_host.h"

#include "exception_text.h"
#include "vn_host.h"
#include "vn_http.h"
#include "vn_logger.h"
#include "wake_up_status_request.h"

using namespace Qt::Literals::StringLiterals;

WakeUpStatusRequest::WakeUpStatusRequest(const QString& remoteId)
    : HostRequest(HttpMethod::get, u"/wakeup/device-status"_s,
                  QCborMap{{u"remote_id"_s, remoteId}}) {}

namespace ExtensionW7proOnVNHost {

std::optional<WakeUpState> wakeUpState(const VNHost& host) {
  const QVariant stored = host.runtimeExtras.value(QString::fromLatin1(WakeUpState::kRuntimeKey));
  if (!stored.canConvert<WakeUpState>()) return std::nullopt;
  return stored.value<WakeUpState>();
}

void setWakeUpState(VNHost& host, const WakeUpState& state) {
  host.runtimeExtras.insert(QString::fromLatin1(WakeUpState::kRuntimeKey),
                            QVariant::fromValue(state));
}

QCoro::Task<bool> loadWakeUpStatusApi(std::shared_ptr<VNHost> host) {
  try {
    auto request = std::make_shared<WakeUpStatusRequest>(host->remoteId());
    QCoro::Task<PHttpResponse> sending = VNHttp::share().fire(std::move(request));
    const PHttpResponse answer = co_await std::move(sending);
    if (!answer.data.isMap()) co_return false;
    setWakeUpState(*host, WakeUpState::fromJson(answer.data.toMap()));
    co_return true;
  } catch (...) {
    VnLogger::warning(u"[extension_w7pro_on_vn_host] [loadWakeUpStatusApi] failed: "_s +
                      vn::tool::exceptionText(std::current_exception()));
  }
  co_return false;
}

}  // namespace ExtensionW7proOnVNHost
