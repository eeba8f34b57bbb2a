#include "rd_session_window_receivers.h"

#include <QtCore/QCborMap>

#include <vector>

#include "app_sub_windows_listener_manager.h"
#include "remote_desktop_vm.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::vector<std::weak_ptr<RemoteDesktopVM>>& receiversList() {
  static std::vector<std::weak_ptr<RemoteDesktopVM>> list;
  return list;
}

std::vector<std::shared_ptr<RemoteDesktopVM>> receiversLive() {
  std::vector<std::shared_ptr<RemoteDesktopVM>> live;
  auto& list = receiversList();
  std::erase_if(list, [](const std::weak_ptr<RemoteDesktopVM>& weak) {
    const auto viewModel = weak.lock();
    return !viewModel || viewModel->isDisposed;
  });
  for (const auto& weak : list) live.push_back(weak.lock());
  return live;
}

QCoro::Task<QCborValue> receiversNetworkChanged(QCborMap payload) {
  const QVariantMap map = payload.toVariantMap();
  for (const auto& viewModel : receiversLive()) viewModel->_runMethodNetworkChangedEvents(map);
  co_return QCborValue(true);
}

QCoro::Task<QCborValue> receiversUpdateService(QCborMap payload) {
  const QVariantMap map = payload.toVariantMap();
  for (const auto& viewModel : receiversLive()) {
    QCoro::Task<> updating = viewModel->_runMethodUpdateServiceEvents(map);
    co_await std::move(updating);
  }
  co_return QCborValue(true);
}

}  // namespace

void RdSessionWindowReceivers::attach(const std::shared_ptr<RemoteDesktopVM>& viewModel) {
  AppSubWindowsListenerManager& table = AppSubWindowsListenerManager::share();
  table.removeMethodListener(u"AppWindowNotifyNetWorkChanged"_s);
  table.addMethodListener(u"AppWindowNotifyNetWorkChanged"_s, receiversNetworkChanged);
  table.removeMethodListener(u"AppWindowNotifyUpdateServiceSub"_s);
  table.addMethodListener(u"AppWindowNotifyUpdateServiceSub"_s, receiversUpdateService);
  auto& list = receiversList();
  for (const auto& weak : list) {
    if (weak.lock() == viewModel) return;
  }
  list.push_back(viewModel);
}

int RdSessionWindowReceivers::liveCount() { return int(receiversLive().size()); }
