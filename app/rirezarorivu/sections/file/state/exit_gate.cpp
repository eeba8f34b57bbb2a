#include "exit_gate.h"

#include <utility>

#include "file_transfer_item.h"
#include "plugin_store_manager.h"
#include "transfer_queue.h"

ExitGate::ExitGate(const TransferQueue* queue, LoadFn load, SaveFn save)
    : _queue(queue), _load(std::move(load)), _save(std::move(save)) {
  if (!_load) _load = &PluginStoreManager::getRemoteControlSettingCloseConfirm;
  if (!_save) _save = &PluginStoreManager::setRemoteControlSettingCloseConfirm;
}

QCoro::Task<> ExitGate::load() {
  QCoro::Task<bool> pending = _load();
  const bool confirm = co_await pending;
  _skipConfirm = !confirm;
}

QCoro::Task<> ExitGate::setSkipConfirm(bool skip) {
  _skipConfirm = skip;
  const bool confirm = !skip;
  QCoro::Task<> pending = _save(confirm);
  co_await pending;
}

bool ExitGate::hasTransferring() const {
  if (!_queue) return false;
  const FileTransferItem::Ptr current = _queue->currentTransferItem();
  return current && current->transferState == FileTransferState::transferring;
}
