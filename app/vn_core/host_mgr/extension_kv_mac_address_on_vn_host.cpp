#include "extension_kv_mac_address_on_vn_host.h"

#include <QtCore/QHash>

#include <stdexcept>

#include "exception_text.h"
#include "pexa_map.h"
#include "vn_host.h"
#include "vn_http.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace ExtensionKvMacAddressOnVNHost {

namespace {

// One address per remote id: a single process-wide value made a second KVM host show, check
// against and wake with the first one's address.
QHash<QString, QString>& remembered() {
  static QHash<QString, QString> addresses;
  return addresses;
}

bool hasData(const QCborValue& data) { return !data.isNull() && !data.isUndefined(); }

}  // namespace

QString lastKvmMacAddress(const QString& remoteId) { return remembered().value(remoteId); }

void _clearRememberedAddresses() { remembered().clear(); }

QString getKvmMacAddress(const VNHost& host) {
  const QString last = lastKvmMacAddress(host.remoteId());
  if (!last.isEmpty()) return last;
  return host.info ? PexaMap(*host.info).safeStringValue(u"kvm_mac_address"_s) : QString();
}

bool _shouldSkipApiCall(const VNHost& host, const QString& mac, OperateMethod method) {
  if (host.remoteId().isEmpty()) {
    VnLogger::debug(u"[kvmSkip] remoteId is empty"_s);
    return true;
  }
  const QString known = getKvmMacAddress(host);
  if (method == OperateMethod::kvmPost && mac.compare(known, Qt::CaseInsensitive) == 0) return true;
  return method == OperateMethod::kvmDelete && mac.isEmpty() && known.isEmpty();
}

void _setKvmMacAddress(const std::shared_ptr<VNHost>& host, const QString& mac) {
  remembered().insert(host->remoteId(), mac);
  if (host->info) host->info->insert(u"kvm_mac_address"_s, mac);
  if (const auto cache = host->hostDataSource.lock()) cache->_notifyListenersHostDetailChanged(host);
}

QCoro::Task<bool> handleMacAddressApi(std::shared_ptr<VNHost> host, QString mac,
                                      OperateMethod method) {
  if (_shouldSkipApiCall(*host, mac, method)) co_return true;
  try {
    auto request = std::make_shared<KvmMacAdressRequest>(host->remoteId(), method, mac);
    QCoro::Task<PHttpResponse> sending = VNHttp::share().fire(std::move(request));
    const PHttpResponse answer = co_await std::move(sending);
    if (!hasData(answer.data)) {
      VnLogger::debug(u"[kvmAddress] Response data is null"_s);
      co_return false;
    }
    const QString answered =
        answer.data.isMap() ? PexaMap(answer.data.toMap()).safeStringValue(u"mac"_s) : QString();
    switch (method) {
      case OperateMethod::kvmGet:
        _setKvmMacAddress(host, answered);
        break;
      case OperateMethod::kvmPost:
        if (answered.compare(mac, Qt::CaseInsensitive) != 0) {
          VnLogger::debug(u"error: expected: "_s + mac + u", got: "_s + answered);
          co_return false;
        }
        _setKvmMacAddress(host, answered);
        break;
      case OperateMethod::kvmDelete:
        _setKvmMacAddress(host, QString());
        break;
    }
    co_return true;
  } catch (...) {
    VnLogger::debug(u"[kvmAddress] error: "_s + vn::tool::exceptionText(std::current_exception()));
  }
  co_return false;
}

QCoro::Task<bool> handleKvmSupportWakeUpApi(QString remoteId) {
  if (remoteId.isEmpty()) co_return false;
  try {
    auto request = std::make_shared<KvmSupportWakeUpRequest>(remoteId);
    QCoro::Task<PHttpResponse> sending = VNHttp::share().fire(std::move(request));
    const PHttpResponse answer = co_await std::move(sending);
    if (!hasData(answer.data)) co_return false;
    const QCborValue support =
        answer.data.isMap() ? answer.data.toMap().value(u"trigger_wol_support"_s) : QCborValue();
    if (support.isUndefined() || support.isNull()) co_return false;
    // Only a whole number tells; anything else is a malformed answer.
    if (support.isInteger()) co_return support.toInteger() != 0;
    if (support.isDouble() && support.toDouble() == double(qint64(support.toDouble()))) {
      co_return support.toDouble() != 0.0;
    }
    throw std::runtime_error("trigger_wol_support is no integer: " +
                             QCborValue(support).toDiagnosticNotation().toStdString());
  } catch (...) {
    VnLogger::debug(u"[kvmWakeUp] error: "_s + vn::tool::exceptionText(std::current_exception()));
  }
  co_return false;
}

QCoro::Task<bool> handleKvmOperateWakeUpByMacAddressApi(std::shared_ptr<VNHost> host) {
  const QString remoteId = host->remoteId();
  const QString mac = getKvmMacAddress(*host);
  if (remoteId.isEmpty() || mac.isEmpty()) {
    VnLogger::debug(u"param error, getKvmMacAddress: "_s + mac + u", remoteId: "_s + remoteId);
    co_return false;
  }
  try {
    auto request = std::make_shared<KvmWakeUpByMacAddressRequest>(remoteId, mac);
    QCoro::Task<PHttpResponse> sending = VNHttp::share().fire(std::move(request));
    const PHttpResponse answer = co_await std::move(sending);
    co_return hasData(answer.data);
  } catch (...) {
    VnLogger::debug(u"[kvmOperate] error: "_s + vn::tool::exceptionText(std::current_exception()));
  }
  co_return false;
}

}  // namespace ExtensionKvMacAddressOnVNHost
