#include "vn_single_point_mgr.h"

#include <exception>

#include "p_http_error.h"
#include "single_point_status_request.h"
#include "time_source.h"
#include "vn_http.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

VNSinglePointMgr& VNSinglePointMgr::share() {
  static VNSinglePointMgr instance;
  return instance;
}

VNSinglePointMgr::VNSinglePointMgr() = default;
VNSinglePointMgr::~VNSinglePointMgr() = default;

QCoro::Task<> VNSinglePointMgr::getSinglePointStatus(QString clientId, bool forceRefresh) {
  if (forceRefresh) _lastFetchTimeMs = 0;
  const qint64 now = vn::toolkit::nowMs();
  if (_lastFetchTimeMs != 0 && now - _lastFetchTimeMs < kFetchIntervalMs) co_return;
  _lastFetchTimeMs = now;
  _status.reset();
  try {
    auto fetching = VNHttp::share().fire(std::make_shared<SinglePointStatusRequest>(clientId));
    const PHttpResponse response = co_await std::move(fetching);
    if (!response.data.isMap()) co_return;
    _status = VNSinglePointStatus::fromJson(response.data);
    _notifyListenersSingleStatusChanged();
  } catch (const std::exception& error) {
    VnLogger::warning(u"[vn_single_point_mgr] [getSinglePointStatus] status not fetched: "_s +
                      QString::fromUtf8(error.what()));
  }
}

QCoro::Task<int> VNSinglePointMgr::setSinglePointStatus(QString clientId) {
  try {
    auto claiming = VNHttp::share().fire(std::make_shared<SetSinglePointStatusRequest>(clientId));
    const PHttpResponse response = co_await std::move(claiming);
    co_return response.statusCode == 200 ? 0 : -1;
  } catch (const PHttpError& error) {
    const PHttpResponse* response = error.response();
    if (response != nullptr && response->toString().contains(u"authentication/need_authentication_twice"_s)) {
      co_return 1;
    }
    co_return -1;
  }
}

void VNSinglePointMgr::addListener(const std::shared_ptr<ISinglePointMgrListener>& listener) {
  if (!listener) return;
  for (const std::weak_ptr<ISinglePointMgrListener>& held : _listeners) {
    if (held.lock() == listener) return;
  }
  _listeners.append(listener);
}

void VNSinglePointMgr::removeListener(const std::shared_ptr<ISinglePointMgrListener>& listener) {
  for (qsizetype i = 0; i < _listeners.size(); ++i) {
    if (_listeners[i].lock() == listener) {
      _listeners.removeAt(i);
      return;
    }
  }
}

void VNSinglePointMgr::_notifyListenersSingleStatusChanged() {
  // Fired timers are dropped here, so the list holds only those still waiting.
  std::erase_if(_timers, [](const std::unique_ptr<vn::toolkit::Timer>& timer) { return !timer->isActive(); });
  for (qsizetype i = _listeners.size() - 1; i >= 0; --i) {
    std::shared_ptr<ISinglePointMgrListener> listener = _listeners[i].lock();
    if (!listener) {
      _listeners.removeAt(i);
      continue;
    }
    std::weak_ptr<ISinglePointMgrListener> weak = listener;
    _timers.push_back(vn::toolkit::singleShot(kNotifyDelayMs, [weak] {
      if (std::shared_ptr<ISinglePointMgrListener> alive = weak.lock()) alive->singlePointMgrStatusDidChanged();
    }));
  }
}

void VNSinglePointMgr::resetForTest() {
  _listeners.clear();
  _status.reset();
  _lastFetchTimeMs = 0;
  _timers.clear();
}
