#include "ctrl_status_group_vm.h"

#include <exception>

#include "ctrl_status_bar_services.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

CtrlStatusBarServices& vmServices() { return CtrlStatusBarServices::instance(); }

void runVmTask(QCoro::Task<> task) {
  [](QCoro::Task<> inner) -> QCoro::Task<> {
    try {
      co_await std::move(inner);
    } catch (const std::exception& e) {
      VnLogger::debug(u"[ctrl_status_group_vm] "_s + QString::fromUtf8(e.what()));
    }
  }(std::move(task));
}

}  // namespace

CtrlStatusGroupVM::CtrlStatusGroupVM(std::shared_ptr<UbwGroupItemList> list, QObject* parent)
    : QObject(parent), _list(list ? std::move(list) : std::make_shared<UbwGroupItemList>()),
      _clientIdx(vmServices().clientIdx()) {
  _sortDataList();
}

CtrlStatusGroupVM::~CtrlStatusGroupVM() { *_alive = false; }

void CtrlStatusGroupVM::setIsExpanded(bool expanded) {
  _isExpanded = expanded;
  Q_EMIT changed();
}

void CtrlStatusGroupVM::_sortDataList() {
  ControlUtils::sortDataListByTime(*_list);
  Q_EMIT changed();
  runVmTask(startMouseMonitor());
}

void CtrlStatusGroupVM::takeControlUtilsList() { _list = ControlUtils::dataList(); }

void CtrlStatusGroupVM::autoFold() {
  if (_isExpanded && !_isUserExpanded && _list->size() >= 2) setIsExpanded(false);
}

void CtrlStatusGroupVM::autoExpand() {
  if (_list->size() == 1 && !_isExpanded) setIsExpanded(true);
}

bool CtrlStatusGroupVM::hasDesktop() const {
  for (const UbwGroupItemPtr& item : std::as_const(*_list)) {
    if (item && item->cppControlModel.plugin() == u"desktop"_s) return true;
  }
  return false;
}

void CtrlStatusGroupVM::addDataAction(UbwGroupItemPtr item) {
  if (!item) return;
  for (const UbwGroupItemPtr& listed : std::as_const(*_list)) {
    if (listed && listed->newsCppIndex() == item->newsCppIndex()) return;
  }
  _list->append(std::move(item));
  _sortDataList();
  ControlUtils::setControllingDataList(_list);
  autoFold();
}

void CtrlStatusGroupVM::addDataListAction(const UbwGroupItemList& items) {
  _list->append(items);
  _sortDataList();
  ControlUtils::setControllingDataList(_list);
  autoFold();
}

void CtrlStatusGroupVM::removeDataAction(qint64 index) {
  ControlUtils::removeDataAction(index);
  takeControlUtilsList();
  autoExpand();
  Q_EMIT changed();
  runVmTask(stopMouseMonitor());
}

void CtrlStatusGroupVM::closeAllConnectAction(const QString& clientId) {
  ControlUtils::closeAllConnectAction(clientId);
  takeControlUtilsList();
  Q_EMIT changed();
  runVmTask(stopMouseMonitor());
}

void CtrlStatusGroupVM::rpcDisconnectClearData() {
  ControlUtils::rpcDisconnectClearData();
  takeControlUtilsList();
  Q_EMIT changed();
}

QCoro::Task<> CtrlStatusGroupVM::hangUpDisconnectAction(qint64 index) {
  const std::weak_ptr<bool> alive = _alive;
  try {
    co_await ControlUtils::hangUpDisconnectAction(index);
  } catch (const std::exception& e) {
    VnLogger::debug(u"[ctrl_status_group_vm] [hangUpDisconnectAction] "_s + QString::fromUtf8(e.what()));
  }
  if (alive.expired()) co_return;
  takeControlUtilsList();
  autoExpand();
  Q_EMIT changed();
}

void CtrlStatusGroupVM::hangUpVoiceAction(qint64 index) {
  if (!ControlUtils::hangUpVoiceAction(index)) return;
  takeControlUtilsList();
  Q_EMIT changed();
}

QCoro::Task<> CtrlStatusGroupVM::startVoiceAction(qint64 index) {
  const std::weak_ptr<bool> alive = _alive;
  co_await ControlUtils::startVoiceAction(_clientIdx, index);
  if (!alive.expired()) Q_EMIT changed();
}

QCoro::Task<> CtrlStatusGroupVM::chatWithThisConnectAction(qint64 index, QString peerName) {
  co_await ControlUtils::chatWithThisConnectAction(_clientIdx, index, std::move(peerName));
}

QCoro::Task<> CtrlStatusGroupVM::askCloseThisConnectAction(qint64 index, CancelConfirmInterruptType type,
                                                           qsizetype position) {
  const std::weak_ptr<bool> alive = _alive;
  co_await ControlUtils::askCloseThisConnectAction(_clientIdx, index, type, position);
  if (!alive.expired()) Q_EMIT changed();
}

void CtrlStatusGroupVM::publish() {
  ControlUtils::setControllingDataList(_list);
  Q_EMIT changed();
}

QCoro::Task<> CtrlStatusGroupVM::startMouseMonitor() {
  if (!hasDesktop() || _mouseMonitorRunning || _mouseMonitorStarting) co_return;
  const std::weak_ptr<bool> alive = _alive;
  // Two adds in a row start one monitor.
  _mouseMonitorStarting = true;
  try {
    co_await vmServices().startMouseEventMonitor();
    if (!alive.expired()) _mouseMonitorRunning = true;
  } catch (const std::exception& e) {
    VnLogger::debug(u"startMouseMonitor:"_s + QString::fromUtf8(e.what()));
  }
  if (!alive.expired()) _mouseMonitorStarting = false;
}

QCoro::Task<> CtrlStatusGroupVM::stopMouseMonitor() {
  if (hasDesktop()) co_return;
  const std::weak_ptr<bool> alive = _alive;
  try {
    co_await vmServices().stopMouseEventMonitor();
    if (!alive.expired()) _mouseMonitorRunning = false;
  } catch (const std::exception& e) {
    VnLogger::debug(u"stopMouseMonitor:"_s + QString::fromUtf8(e.what()));
  }
}
